#include "Platform/JsonObjectMembers.h"

#include <cstring>

namespace dabswell::JsonObjectMembers {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

std::size_t skipSpace(std::string_view t, std::size_t i) {
    while (i < t.size() && isSpace(t[i]))
        ++i;
    return i;
}

// Past the string that opens at i; npos when it does not close.
std::size_t stringEnd(std::string_view t, std::size_t i) {
    for (++i; i < t.size(); ++i) {
        const char* quote = static_cast<const char*>(std::memchr(t.data() + i, '"', t.size() - i));
        if (!quote)
            return std::string_view::npos;
        std::size_t q = static_cast<std::size_t>(quote - t.data());
        std::size_t backslashes = 0;
        while (q - backslashes > i && t[q - backslashes - 1] == '\\')
            ++backslashes;
        if (backslashes % 2 == 0)
            return q + 1;
        i = q;
    }
    return std::string_view::npos;
}

// Past the value that starts at i; npos when it does not end.
std::size_t valueEnd(std::string_view t, std::size_t i) {
    if (i >= t.size())
        return std::string_view::npos;
    const char c = t[i];
    if (c == '"')
        return stringEnd(t, i);
    if (c == '{' || c == '[') {
        int depth = 0;
        while (i < t.size()) {
            const char d = t[i];
            if (d == '"') {
                i = stringEnd(t, i);
                if (i == std::string_view::npos)
                    return i;
                continue;
            }
            if (d == '{' || d == '[')
                ++depth;
            else if ((d == '}' || d == ']') && --depth == 0)
                return i + 1;
            ++i;
        }
        return std::string_view::npos;
    }
    while (i < t.size() && t[i] != ',' && t[i] != '}' && !isSpace(t[i]))
        ++i;
    return i;
}

} // namespace

std::optional<std::vector<Member>> split(std::string_view t) {
    std::size_t i = skipSpace(t, 0);
    if (i >= t.size() || t[i] != '{')
        return std::nullopt;
    std::vector<Member> members;
    i = skipSpace(t, i + 1);
    if (i < t.size() && t[i] == '}')
        return skipSpace(t, i + 1) == t.size() ? std::optional(members) : std::nullopt;
    for (;;) {
        if (i >= t.size() || t[i] != '"')
            return std::nullopt;
        const std::size_t keyEnd = stringEnd(t, i);
        if (keyEnd == std::string_view::npos)
            return std::nullopt;
        const std::string_view key = t.substr(i, keyEnd - i);
        i = skipSpace(t, keyEnd);
        if (i >= t.size() || t[i] != ':')
            return std::nullopt;
        i = skipSpace(t, i + 1);
        const std::size_t end = valueEnd(t, i);
        if (end == std::string_view::npos || end == i)
            return std::nullopt;
        members.push_back({key, t.substr(i, end - i)});
        i = skipSpace(t, end);
        if (i < t.size() && t[i] == ',') {
            i = skipSpace(t, i + 1);
            continue;
        }
        if (i < t.size() && t[i] == '}')
            return skipSpace(t, i + 1) == t.size() ? std::optional(members) : std::nullopt;
        return std::nullopt;
    }
}

std::optional<std::string_view> base64Data(std::string_view v) {
    constexpr std::string_view kTag = "\"$data\"";
    std::size_t i = skipSpace(v, 0);
    if (i >= v.size() || v[i] != '{')
        return std::nullopt;
    i = skipSpace(v, i + 1);
    if (v.substr(i, kTag.size()) != kTag)
        return std::nullopt;
    i = skipSpace(v, i + kTag.size());
    if (i >= v.size() || v[i] != ':')
        return std::nullopt;
    i = skipSpace(v, i + 1);
    if (i >= v.size() || v[i] != '"')
        return std::nullopt;
    const std::size_t start = ++i;
    // The first quote ends it: an escaped one is no base64 and fails the decoding.
    const void* quote = std::memchr(v.data() + start, '"', v.size() - start);
    if (!quote)
        return std::nullopt;
    i = static_cast<std::size_t>(static_cast<const char*>(quote) - v.data());
    const std::string_view data = v.substr(start, i - start);
    i = skipSpace(v, i + 1);
    if (i >= v.size() || v[i] != '}' || skipSpace(v, i + 1) != v.size())
        return std::nullopt;
    return data;
}

} // namespace dabswell::JsonObjectMembers
