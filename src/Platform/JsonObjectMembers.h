#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace dabswell::JsonObjectMembers {

// One member of a JSON object as text: the key with its quotes, the value as written.
struct Member {
    std::string_view key;
    std::string_view value;
};

// The members of the object the text holds, found by their brackets and quotes without reading
// the values, so a large value is passed over once. Absent when the text is not shaped as an
// object; the values themselves are not checked.
std::optional<std::vector<Member>> split(std::string_view text);

// The string of a value written as {"$data":"…"}, up to its first quote; absent for any other
// value. Its characters are not checked.
std::optional<std::string_view> base64Data(std::string_view value);

} // namespace dabswell::JsonObjectMembers
