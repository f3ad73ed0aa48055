#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace dabswell::DefaultsFileReader {

// What a defaults file holds: each member's value, and how it is written back. A data value
// whose base64 is canonical is kept as its bytes; every other value as the text that was read,
// without the white space between its tokens, so a value the program does not own goes back
// as it came, also one no number type holds (1e400, 18446744073709551616) or a string with a
// lone surrogate, which read as null and as the string with that code unit. Of two members
// with one key, the later one counts, as in the whole document.
struct Values {
    std::map<QString, QVariant> values;
    std::map<QString, std::string> texts;
    std::map<QString, QByteArray> data;
    friend bool operator==(const Values&, const Values&) = default;
};

enum class Failure { none, notJson, tooDeep, notAnObject };

struct Read {
    std::optional<Values> values;
    Failure failure = Failure::none;
};

// Member by member: the object split by its brackets and quotes, each data value decoded
// straight from its base64 without a pass over its text, each other member checked alone.
// Absent (no reason given) when the text does not read so; wholeDocument() then says why.
std::optional<Values> byMembers(std::string_view text);

// The whole text checked as one JSON document first. It accepts exactly the texts
// byMembers() accepts, with the same result; it is slower on large data values.
Read wholeDocument(std::string_view text);

} // namespace dabswell::DefaultsFileReader
