#pragma once

#include "Models/TapPositionMapping.h"
#include "Models/TapProfile.h"
#include "Models/TapSample.h"

#include <QByteArray>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace dabswell {
class UserDefaults;
}

namespace dabswell::TapModelCoding {

// Written form keeps members in the order they are written; the export file re-sorts them.
using WrittenJson = nlohmann::ordered_json;
using ReadJson = nlohmann::json;

// How dates are written: the stored profiles use seconds since 2001 as a number, the profile
// file ISO 8601 text. A reader expects the form its writer uses.
enum class DateForm { referenceSeconds, iso8601 };

// Encoding fails (absent) on a value JSON cannot hold, such as a non-finite number.
std::optional<WrittenJson> encode(const TapSample& sample);
std::optional<WrittenJson> encode(const TapPositionMapping& mapping, DateForm form);
std::optional<WrittenJson> encode(const TapProfile& profile, DateForm form);

// The older system-wide flag a binding without its own "requireClick" falls back on.
constexpr const char* kTapToClickKey = "tapToClick";
// What such a binding reads as: the negation of "tapToClick" in these defaults. The decoders
// below are handed it and read no defaults themselves.
bool requireClickFallback(const UserDefaults& defaults);

// Absent when the value does not read; lenient members take their defaults instead, a missing
// "requireClick" the fallback given.
std::optional<TapSample> decodeSample(const ReadJson& json);
std::optional<TapPositionMapping> decodeMapping(const ReadJson& json, DateForm form,
                                                bool requireClickFallback);
std::optional<TapProfile> decodeProfile(const ReadJson& json, DateForm form,
                                        bool requireClickFallback);

// The most the stored profile list (or the older list) may take; a larger stored value does not
// read, and the store does not write one.
constexpr qsizetype kMaxStoredBytes = qsizetype(4) * 1024 * 1024;

// The stored forms: compact JSON arrays, dates as numbers.
std::optional<QByteArray> encodeStoredProfiles(const std::vector<TapProfile>& profiles);
std::optional<std::vector<TapProfile>> decodeStoredProfiles(const QByteArray& bytes,
                                                            bool requireClickFallback);
std::optional<std::vector<TapPositionMapping>> decodeStoredMappings(const QByteArray& bytes,
                                                                    bool requireClickFallback);

// The same through a JSON tree: the reference the direct forms above must agree with.
std::optional<QByteArray> encodeStoredProfilesThroughTree(const std::vector<TapProfile>& profiles);
std::optional<std::vector<TapProfile>> decodeStoredProfilesThroughTree(const QByteArray& bytes,
                                                                       bool requireClickFallback);
std::optional<std::vector<TapPositionMapping>>
decodeStoredMappingsThroughTree(const QByteArray& bytes, bool requireClickFallback);

// Parses bytes without throwing; a discarded value when they are not JSON, nest deeper than
// BoundedJson::kMaxDepth or exhaust memory.
ReadJson parse(const QByteArray& bytes);

} // namespace dabswell::TapModelCoding
