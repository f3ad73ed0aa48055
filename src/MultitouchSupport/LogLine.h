#pragma once

#include <string>
#include <string_view>

namespace dabswell::mt {

// The text as the library's lines write it, as the program's own log does: line feed and tab as
// \n and \t, every other control character (C0, DEL, C1) as \xNN, and so is each byte that is
// not part of valid UTF-8. Device names and paths come from outside; escaped, none can start a
// line of its own or drive the terminal.
std::string escapedLogText(std::string_view text);

// "MultitouchSupport: <text>", escaped, to standard error in one write, so lines from threads
// do not interleave.
void logLine(std::string_view text);

} // namespace dabswell::mt
