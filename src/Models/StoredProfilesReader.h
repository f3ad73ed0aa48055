#pragma once

#include "Models/TapPositionMapping.h"
#include "Models/TapProfile.h"

#include <QByteArray>
#include <optional>
#include <vector>

namespace dabswell::StoredProfilesReader {

// Reads the stored lists straight from their text, without a JSON tree, when the text has the
// shape the store writes: known members once each, strings without escapes, valid UTF-8,
// numbers in range. Absent for anything else, which the general reader then judges; whatever
// this reads, the general reader reads the same. A binding without "requireClick" reads the
// fallback given.
std::optional<std::vector<TapProfile>> profiles(const QByteArray& bytes, bool requireClickFallback);
std::optional<std::vector<TapPositionMapping>> mappings(const QByteArray& bytes,
                                                        bool requireClickFallback);

} // namespace dabswell::StoredProfilesReader
