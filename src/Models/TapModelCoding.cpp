#include "Models/TapModelCoding.h"

#include "Models/StoredProfilesReader.h"
#include "Models/StoredProfilesWriter.h"
#include "Models/Uuid.h"
#include "Platform/BoundedJson.h"
#include "Platform/UserDefaults.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

namespace dabswell::TapModelCoding {

namespace {

const ReadJson* member(const ReadJson& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

std::optional<double> finiteNumber(const ReadJson& v) {
    if (!v.is_number())
        return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<QString> text(const ReadJson& v) {
    if (!v.is_string())
        return std::nullopt;
    return QString::fromStdString(v.get_ref<const std::string&>());
}

// A whole number from 0 to 4294967295; 5.0 is whole, 1.5 and -1 are not.
std::optional<std::uint32_t> windowNumber(const ReadJson& v) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        return u <= kMax ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(u))
                         : std::nullopt;
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        return i >= 0 && static_cast<std::uint64_t>(i) <= kMax
                   ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(i))
                   : std::nullopt;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (std::isfinite(d) && d >= 0.0 && d <= static_cast<double>(kMax) && std::floor(d) == d)
            return static_cast<std::uint32_t>(d);
    }
    return std::nullopt;
}

std::optional<Date> date(const ReadJson& v, DateForm form) {
    if (form == DateForm::referenceSeconds) {
        const auto d = finiteNumber(v);
        return d ? std::optional<Date>(Date{*d}) : std::nullopt;
    }
    const auto t = text(v);
    return t ? Date::fromIso8601(*t) : std::nullopt;
}

std::optional<WrittenJson> encodeDate(Date d, DateForm form) {
    if (!std::isfinite(d.secondsSinceReferenceDate))
        return std::nullopt;
    if (form == DateForm::referenceSeconds)
        return WrittenJson(d.secondsSinceReferenceDate);
    if (!d.hasIso8601Form())
        return std::nullopt;
    return WrittenJson(d.iso8601().toStdString());
}

std::optional<WrittenJson> encodeNumber(double d) {
    if (!std::isfinite(d))
        return std::nullopt;
    return WrittenJson(d);
}

std::vector<TapSample> lenientSamples(const ReadJson* v) {
    std::vector<TapSample> samples;
    if (!v || !v->is_array())
        return samples;
    samples.reserve(v->size());
    for (const ReadJson& e : *v) {
        const auto s = decodeSample(e);
        if (!s)
            return {};
        samples.push_back(*s);
    }
    return samples;
}

// The reading steps every decoder repeats.

// A member that must be there and read; absent when missing, null or not of its kind.
std::optional<QString> requiredText(const ReadJson& object, const char* key) {
    const ReadJson* v = member(object, key);
    return v ? text(*v) : std::nullopt;
}

std::optional<QUuid> requiredId(const ReadJson& object) {
    const auto t = requiredText(object, "id");
    return t ? uuidFromText(*t) : std::nullopt;
}

// A member that may be missing or null (out stays empty); when present it must read.
template <class T, class Read>
bool optionalMember(const ReadJson& object, const char* key, std::optional<T>& out, Read read) {
    const ReadJson* v = member(object, key);
    if (!v)
        return true;
    out = read(*v);
    return out.has_value();
}

// The member as a finite number; absent for anything else.
std::optional<double> numberMember(const ReadJson& object, const char* key) {
    const ReadJson* v = member(object, key);
    return v ? finiteNumber(*v) : std::nullopt;
}

// A lenient number: anything but a finite number takes the default.
double numberOr(const ReadJson& object, const char* key, double fallback) {
    return numberMember(object, key).value_or(fallback);
}

std::optional<QByteArray> dumpCompact(const WrittenJson& json) {
    try {
        return QByteArray::fromStdString(json.dump());
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

} // namespace

ReadJson parse(const QByteArray& bytes) {
    return BoundedJson::parse<ReadJson>(bytes.constData(), bytes.constData() + bytes.size()).value;
}

std::optional<WrittenJson> encode(const TapSample& sample) {
    const auto x = encodeNumber(sample.x);
    const auto y = encodeNumber(sample.y);
    if (!x || !y)
        return std::nullopt;
    WrittenJson j = WrittenJson::object();
    j.get_ref<WrittenJson::object_t&>().reserve(2);
    j["x"] = *x;
    j["y"] = *y;
    return j;
}

std::optional<WrittenJson> encode(const TapPositionMapping& m, DateForm form) {
    WrittenJson j = WrittenJson::object();
    // The ordered object is a vector of pairs with const keys: growing it copies every member.
    j.get_ref<WrittenJson::object_t&>().reserve(13);
    j["id"] = uuidText(m.id).toStdString();
    j["name"] = m.name.toStdString();
    j["action"] = TapActions::rawValue(m.action).toStdString();
    if (m.appName)
        j["appName"] = m.appName->toStdString();
    if (m.windowTitle)
        j["windowTitle"] = m.windowTitle->toStdString();
    if (m.targetWindowID)
        j["targetWindowID"] = static_cast<std::uint64_t>(*m.targetWindowID);
    WrittenJson samples = WrittenJson::array();
    for (const TapSample& s : m.samples) {
        auto e = encode(s);
        if (!e)
            return std::nullopt;
        samples.push_back(std::move(*e));
    }
    j["samples"] = std::move(samples);
    if (m.lastRecordedAt) {
        auto d = encodeDate(*m.lastRecordedAt, form);
        if (!d)
            return std::nullopt;
        j["lastRecordedAt"] = std::move(*d);
    }
    const auto tolerance = encodeNumber(m.matchTolerance);
    if (!tolerance)
        return std::nullopt;
    j["matchTolerance"] = *tolerance;
    if (m.explicitMatchRadius) {
        const auto r = encodeNumber(*m.explicitMatchRadius);
        if (!r)
            return std::nullopt;
        j["explicitMatchRadius"] = *r;
    }
    const auto pressure = encodeNumber(m.minimumPressure);
    const auto force = encodeNumber(m.clickForce);
    if (!pressure || !force)
        return std::nullopt;
    j["minimumPressure"] = *pressure;
    j["requireClick"] = m.requireClick;
    j["clickForce"] = *force;
    return j;
}

std::optional<WrittenJson> encode(const TapProfile& p, DateForm form) {
    WrittenJson bindings = WrittenJson::array();
    for (const TapPositionMapping& m : p.bindings) {
        auto e = encode(m, form);
        if (!e)
            return std::nullopt;
        bindings.push_back(std::move(*e));
    }
    WrittenJson j = WrittenJson::object();
    j.get_ref<WrittenJson::object_t&>().reserve(3);
    j["id"] = uuidText(p.id).toStdString();
    j["name"] = p.name.toStdString();
    j["bindings"] = std::move(bindings);
    return j;
}

bool requireClickFallback(const UserDefaults& defaults) {
    return !defaults.boolForKey(QString::fromLatin1(kTapToClickKey));
}

std::optional<TapSample> decodeSample(const ReadJson& json) {
    if (!json.is_object())
        return std::nullopt;
    const auto xv = numberMember(json, "x");
    const auto yv = numberMember(json, "y");
    if (!xv || !yv)
        return std::nullopt;
    return TapSample{*xv, *yv};
}

std::optional<TapPositionMapping> decodeMapping(const ReadJson& json, DateForm form,
                                                bool requireClickFallback) {
    if (!json.is_object())
        return std::nullopt;
    TapPositionMapping m;
    const auto id = requiredId(json);
    auto name = requiredText(json, "name");
    const auto action = requiredText(json, "action");
    if (!id || !name || !action)
        return std::nullopt;
    m.id = *id;
    m.name = std::move(*name);
    // An action this version does not know reads as none rather than failing the binding.
    m.action = TapActions::fromRawValue(*action).value_or(TapAction::none);

    if (!optionalMember(json, "appName", m.appName, text) ||
        !optionalMember(json, "windowTitle", m.windowTitle, text) ||
        !optionalMember(json, "targetWindowID", m.targetWindowID, windowNumber))
        return std::nullopt;
    m.samples = lenientSamples(member(json, "samples"));
    if (!optionalMember(json, "lastRecordedAt", m.lastRecordedAt,
                        [form](const ReadJson& v) { return date(v, form); }))
        return std::nullopt;
    m.matchTolerance = numberOr(json, "matchTolerance", 1.0);
    m.explicitMatchRadius = numberMember(json, "explicitMatchRadius");
    m.minimumPressure = numberOr(json, "minimumPressure", 0.0);
    const ReadJson* click = member(json, "requireClick");
    m.requireClick = click && click->is_boolean() ? click->get<bool>() : requireClickFallback;
    m.clickForce = numberOr(json, "clickForce", 0.6);
    return m;
}

std::optional<TapProfile> decodeProfile(const ReadJson& json, DateForm form,
                                        bool requireClickFallback) {
    if (!json.is_object())
        return std::nullopt;
    const auto id = requiredId(json);
    auto name = requiredText(json, "name");
    const ReadJson* bindings = member(json, "bindings");
    if (!id || !name || !bindings || !bindings->is_array())
        return std::nullopt;
    TapProfile p{*id, std::move(*name), {}};
    p.bindings.reserve(bindings->size());
    for (const ReadJson& e : *bindings) {
        auto m = decodeMapping(e, form, requireClickFallback);
        if (!m)
            return std::nullopt;
        p.bindings.push_back(std::move(*m));
    }
    return p;
}

std::optional<QByteArray> encodeStoredProfiles(const std::vector<TapProfile>& profiles) {
    return StoredProfilesWriter::write(profiles);
}

std::optional<QByteArray> encodeStoredProfilesThroughTree(const std::vector<TapProfile>& profiles) {
    WrittenJson list = WrittenJson::array();
    for (const TapProfile& p : profiles) {
        auto e = encode(p, DateForm::referenceSeconds);
        if (!e)
            return std::nullopt;
        list.push_back(std::move(*e));
    }
    return dumpCompact(list);
}

namespace {

// A stored list read element by element; absent when any element fails, the bytes are over the
// stored bound or memory runs out.
template <class T, class Decode>
std::optional<std::vector<T>> decodeThroughTree(const QByteArray& bytes, Decode decode) {
    const ReadJson json = parse(bytes);
    if (!json.is_array())
        return std::nullopt;
    std::vector<T> list;
    list.reserve(json.size());
    for (const ReadJson& e : json) {
        auto v = decode(e, DateForm::referenceSeconds);
        if (!v)
            return std::nullopt;
        list.push_back(std::move(*v));
    }
    return list;
}

// The direct reader first; what it leaves, the tree decides.
template <class Read>
auto decodeStoredList(const QByteArray& bytes, bool direct, bool requireClickFallback, Read read)
    -> decltype(read(bytes, true, requireClickFallback)) {
    if (bytes.size() > kMaxStoredBytes)
        return std::nullopt;
    try {
        if (direct) {
            if (auto list = read(bytes, true, requireClickFallback))
                return list;
        }
        return read(bytes, false, requireClickFallback);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<std::vector<TapProfile>> readProfiles(const QByteArray& bytes, bool direct,
                                                    bool requireClickFallback) {
    if (direct)
        return StoredProfilesReader::profiles(bytes, requireClickFallback);
    return decodeThroughTree<TapProfile>(bytes, [=](const ReadJson& j, DateForm form) {
        return decodeProfile(j, form, requireClickFallback);
    });
}

std::optional<std::vector<TapPositionMapping>> readMappings(const QByteArray& bytes, bool direct,
                                                            bool requireClickFallback) {
    if (direct)
        return StoredProfilesReader::mappings(bytes, requireClickFallback);
    return decodeThroughTree<TapPositionMapping>(bytes, [=](const ReadJson& j, DateForm form) {
        return decodeMapping(j, form, requireClickFallback);
    });
}

} // namespace

std::optional<std::vector<TapProfile>> decodeStoredProfiles(const QByteArray& bytes,
                                                            bool requireClickFallback) {
    return decodeStoredList(bytes, true, requireClickFallback, readProfiles);
}

std::optional<std::vector<TapPositionMapping>> decodeStoredMappings(const QByteArray& bytes,
                                                                    bool requireClickFallback) {
    return decodeStoredList(bytes, true, requireClickFallback, readMappings);
}

std::optional<std::vector<TapProfile>> decodeStoredProfilesThroughTree(const QByteArray& bytes,
                                                                       bool requireClickFallback) {
    return decodeStoredList(bytes, false, requireClickFallback, readProfiles);
}

std::optional<std::vector<TapPositionMapping>>
decodeStoredMappingsThroughTree(const QByteArray& bytes, bool requireClickFallback) {
    return decodeStoredList(bytes, false, requireClickFallback, readMappings);
}

} // namespace dabswell::TapModelCoding
