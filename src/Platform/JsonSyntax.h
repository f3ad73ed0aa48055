#pragma once

#include "Platform/JsonObjectMembers.h"

#include <string>
#include <string_view>
#include <vector>

namespace dabswell::JsonSyntax {

enum class Failure { none, notJson, tooDeep };

struct Options {
    // How deep arrays and objects may nest.
    int maxDepth = 64;
    // A UTF-8 byte order mark before the value is passed over, as at the start of a file.
    bool allowByteOrderMark = false;
};

struct Result {
    Failure failure = Failure::none;
    // The text without the white space between its tokens (strings as written).
    std::string compact;
    // When the value is an object: its members, the value texts as written.
    std::vector<JsonObjectMembers::Member> members;
};

// Checks that the text is exactly one JSON value (RFC 8259): white space around it, nothing
// else, strings of well-formed UTF-8 without control characters, nesting at most maxDepth.
// A number of any size and a \u escape of any code unit are valid JSON and pass, though a
// reader may not hold them; a NUL byte, anywhere, does not.
Result check(std::string_view text, Options options);

// The text of a JSON string that check() passed, quotes included, as UTF-16: a lone surrogate
// written as a \u escape stays one.
std::u16string decodeString(std::string_view quoted);

} // namespace dabswell::JsonSyntax
