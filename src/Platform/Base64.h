#pragma once

#include <QByteArray>

#include <cstddef>
#include <optional>
#include <string_view>

namespace dabswell::Base64 {

// Standard base64 with padding, as QByteArray::toBase64 writes it.
constexpr std::size_t encodedSize(std::size_t bytes) {
    return (bytes + 2) / 3 * 4;
}
// Writes encodedSize(size) characters at out; returns the end of them.
char* encode(const char* data, std::size_t size, char* out);

// Standard base64 in its one canonical form: whole groups of four, padding only at the end and
// unused bits zero, so encode() gives back the same text. Absent for anything else.
std::optional<QByteArray> decodeCanonical(std::string_view text);

} // namespace dabswell::Base64
