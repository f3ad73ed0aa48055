#include "Models/ProfileExport.h"

#include "Models/TapModelCoding.h"

#include <cmath>
#include <limits>
#include <new>

namespace dabswell {

using TapModelCoding::DateForm;
using TapModelCoding::ReadJson;
using TapModelCoding::WrittenJson;

namespace {

std::optional<qint64> wholeInt64(const ReadJson& v) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return static_cast<qint64>(u);
    }
    if (v.is_number_integer())
        return v.get<qint64>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (std::isfinite(d) && std::floor(d) == d && d >= -9223372036854775808.0 &&
            d < 9223372036854775808.0)
            return static_cast<qint64>(d);
    }
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> ProfileExport::encoded() const {
    if (!exportedAt.hasIso8601Form())
        return std::nullopt;
    auto body = TapModelCoding::encode(profile, DateForm::iso8601);
    if (!body)
        return std::nullopt;
    // The sorted-map flavour orders every object by key, by byte value.
    nlohmann::json file = nlohmann::json::object();
    file["format"] = format.toStdString();
    file["version"] = version;
    file["exportedAt"] = exportedAt.iso8601().toStdString();
    file["profile"] = nlohmann::json(*body);
    try {
        return QByteArray::fromStdString(file.dump(2));
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

std::optional<ProfileExport> ProfileExport::decoded(const QByteArray& bytes,
                                                    bool requireClickFallback) {
    if (bytes.size() > kMaxFileBytes)
        return std::nullopt;
    try {
        return decodedWithinBounds(bytes, requireClickFallback);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<ProfileExport> ProfileExport::decodedWithinBounds(const QByteArray& bytes,
                                                                bool requireClickFallback) {
    const ReadJson json = TapModelCoding::parse(bytes);
    if (!json.is_object())
        return std::nullopt;
    const auto format = json.find("format");
    const auto version = json.find("version");
    const auto exportedAt = json.find("exportedAt");
    const auto profile = json.find("profile");
    if (format == json.end() || version == json.end() || exportedAt == json.end() ||
        profile == json.end())
        return std::nullopt;
    if (!format->is_string() || !exportedAt->is_string())
        return std::nullopt;
    ProfileExport e;
    e.format = QString::fromStdString(format->get_ref<const std::string&>());
    const auto v = wholeInt64(*version);
    if (!v)
        return std::nullopt;
    e.version = *v;
    const auto at =
        Date::fromIso8601(QString::fromStdString(exportedAt->get_ref<const std::string&>()));
    if (!at)
        return std::nullopt;
    e.exportedAt = *at;
    auto p = TapModelCoding::decodeProfile(*profile, DateForm::iso8601, requireClickFallback);
    if (!p)
        return std::nullopt;
    e.profile = std::move(*p);
    return e;
}

} // namespace dabswell
