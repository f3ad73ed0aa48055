#include "Platform/DefaultsFileReader.h"

#include "Platform/Base64.h"
#include "Platform/BoundedJson.h"
#include "Platform/JsonObjectMembers.h"
#include "Platform/JsonSyntax.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <new>

namespace dabswell::DefaultsFileReader {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kDataTag = "$data";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::optional<QByteArray> dataValue(const Json& j) {
    if (j.size() != 1 || !j.contains(kDataTag) || !j[kDataTag].is_string())
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(
        QByteArray::fromStdString(j[kDataTag].get_ref<const std::string&>()),
        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded.decoded);
}

// Depth is bounded by the check before, so the recursion is too.
QVariant fromJson(const Json& j) {
    if (j.is_boolean())
        return j.get<bool>();
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            return QVariant::fromValue<quint64>(u);
        return QVariant::fromValue<qint64>(static_cast<qint64>(u));
    }
    if (j.is_number_integer())
        return QVariant::fromValue<qint64>(j.get<qint64>());
    if (j.is_number())
        return j.get<double>();
    if (j.is_string())
        return QString::fromStdString(j.get<std::string>());
    if (j.is_array()) {
        QVariantList list;
        for (const Json& e : j)
            list.push_back(fromJson(e));
        return list;
    }
    if (j.is_object()) {
        if (auto data = dataValue(j))
            return std::move(*data);
        QVariantMap m;
        for (auto it = j.begin(); it != j.end(); ++it)
            m.insert(QString::fromStdString(it.key()), fromJson(it.value()));
        return m;
    }
    return {};
}

QString keyText(std::string_view quoted) {
    const std::u16string key = JsonSyntax::decodeString(quoted);
    return QString(reinterpret_cast<const QChar*>(key.data()), static_cast<qsizetype>(key.size()));
}

// One member whose key is a checked string. False when its value is not JSON.
bool readMember(const JsonObjectMembers::Member& m, Values& out) {
    const QString key = keyText(m.key);
    out.values.erase(key);
    out.texts.erase(key);
    out.data.erase(key);
    if (const auto base64 = JsonObjectMembers::base64Data(m.value)) {
        if (auto decoded = Base64::decodeCanonical(*base64)) {
            out.data[key] = *decoded;
            out.values[key] = std::move(*decoded);
            return true;
        }
    }
    // One level less than the whole document allows: the object around it is one.
    auto checked = JsonSyntax::check(m.value, {BoundedJson::kMaxDepth - 1, false});
    if (checked.failure != JsonSyntax::Failure::none)
        return false;
    const std::string& text = checked.compact;
    auto parsed = BoundedJson::parse<Json>(text.data(), text.data() + text.size());
    if (parsed.failure == BoundedJson::Failure::outOfMemory)
        throw std::bad_alloc();
    if (parsed.failure == BoundedJson::Failure::none)
        out.values[key] = fromJson(parsed.value);
    else if (text.front() == '"') // a lone surrogate: QString holds it
        out.values[key] = keyText(text);
    else // a number too large for any number type, or such a value inside
        out.values[key] = QVariant();
    out.texts[key] = std::move(checked.compact);
    return true;
}

bool isStringKey(std::string_view key) {
    return !key.empty() && key.front() == '"' &&
           JsonSyntax::check(key, {0, false}).failure == JsonSyntax::Failure::none;
}

} // namespace

std::optional<Values> byMembers(std::string_view text) {
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    const auto members = JsonObjectMembers::split(text);
    if (!members)
        return std::nullopt;
    Values out;
    for (const JsonObjectMembers::Member& m : *members) {
        if (!isStringKey(m.key) || !readMember(m, out))
            return std::nullopt;
    }
    return out;
}

Read wholeDocument(std::string_view text) {
    // Depth is judged on the brackets alone, as every reader of the program does.
    if (!BoundedJson::withinDepth(text.data(), text.data() + text.size()))
        return {std::nullopt, Failure::tooDeep};
    const auto checked = JsonSyntax::check(text, {BoundedJson::kMaxDepth, true});
    switch (checked.failure) {
    case JsonSyntax::Failure::none:
        break;
    case JsonSyntax::Failure::notJson:
        return {std::nullopt, Failure::notJson};
    case JsonSyntax::Failure::tooDeep:
        return {std::nullopt, Failure::tooDeep};
    }
    if (checked.compact.front() != '{')
        return {std::nullopt, Failure::notAnObject};
    Values out;
    for (const JsonObjectMembers::Member& m : checked.members)
        readMember(m, out); // checked with the document
    return {std::move(out), Failure::none};
}

} // namespace dabswell::DefaultsFileReader
