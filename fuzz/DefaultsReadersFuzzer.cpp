// Feeds arbitrary bytes to the two readers of the defaults file: the member-by-member one the
// store uses and the whole-document one. They must accept the same texts with the same result,
// and every text the JSON library accepts must pass the syntax check they share.
#include "Platform/BoundedJson.h"
#include "Platform/DefaultsFileReader.h"
#include "Platform/JsonSyntax.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

using namespace dabswell;

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto members = DefaultsFileReader::byMembers(text);
    const auto whole = DefaultsFileReader::wholeDocument(text);
    check(members.has_value() == whole.values.has_value(), "both readers accept the same texts");
    if (members)
        check(*members == *whole.values, "both readers read the same values");

    const auto syntax = JsonSyntax::check(text, {BoundedJson::kMaxDepth, true});
    if (syntax.failure == JsonSyntax::Failure::none) {
        const auto again = JsonSyntax::check(syntax.compact, {BoundedJson::kMaxDepth, false});
        check(again.failure == JsonSyntax::Failure::none && again.compact == syntax.compact,
              "the compact text is valid and compact");
    }
    // The library stops at a NUL and takes the text before it; otherwise whatever it accepts
    // within the depth bound is JSON by the check too.
    if (!std::memchr(text.data(), '\0', text.size()) &&
        BoundedJson::withinDepth(text.data(), text.data() + text.size()) &&
        nlohmann::json::accept(text.begin(), text.end()))
        check(syntax.failure == JsonSyntax::Failure::none, "what the library accepts passes");
    return 0;
}
