#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

namespace dabswell::BoundedJson {

// How deep arrays and objects may nest in anything Dabswell reads. Its own documents use fewer
// than ten levels; deeper text is refused before parsing, so no reader recurses without bound.
constexpr int kMaxDepth = 64;

// True when no array or object in the text lies deeper than maxDepth. Text that is not JSON may
// pass; the parser judges it.
bool withinDepth(const char* begin, const char* end, int maxDepth = kMaxDepth);

enum class Failure { none, notJson, tooDeep, outOfMemory };

template <class Json> struct Parsed {
    Json value;
    Failure failure = Failure::none;
};

// Parses without throwing: a failure when the text is not JSON, nests too deep, or memory runs
// out while building the value. A NUL byte is never JSON; the parser would take it for the
// end of the text and ignore what follows.
template <class Json> Parsed<Json> parse(const char* begin, const char* end) {
    if (!withinDepth(begin, end))
        return {Json(Json::value_t::discarded), Failure::tooDeep};
    if (std::memchr(begin, '\0', static_cast<std::size_t>(end - begin)))
        return {Json(Json::value_t::discarded), Failure::notJson};
    try {
        Json value = Json::parse(begin, end, nullptr, /*allow_exceptions=*/false);
        const bool bad = value.is_discarded();
        return {std::move(value), bad ? Failure::notJson : Failure::none};
    } catch (const std::bad_alloc&) {
        return {Json(Json::value_t::discarded), Failure::outOfMemory};
    }
}

} // namespace dabswell::BoundedJson
