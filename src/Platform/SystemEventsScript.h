#pragma once

#include <QString>
#include <optional>
#include <variant>

namespace dabswell {

// "key code <n> using control down" sent to System Events.
struct KeyCodeCommand {
    int keyCode = 0;
    friend bool operator==(const KeyCodeCommand&, const KeyCodeCommand&) = default;
};

// The three-pass focus script for one window title of one process.
struct FocusWindowCommand {
    QString processName;
    QString title;
    friend bool operator==(const FocusWindowCommand&, const FocusWindowCommand&) = default;
};

// The listing of every window name of one process, one "  | <name>\n" line each.
struct WindowNamesCommand {
    QString processName;
    friend bool operator==(const WindowNamesCommand&, const WindowNamesCommand&) = default;
};

// The Automation consent probe: counts the windows of one process.
struct AutomationProbeCommand {
    QString processName;
    friend bool operator==(const AutomationProbeCommand&, const AutomationProbeCommand&) = default;
};

using SystemEventsCommand =
    std::variant<KeyCodeCommand, FocusWindowCommand, WindowNamesCommand, AutomationProbeCommand>;

// Builds the System Events scripts this program sends, and recognises them again. Both sides
// share one template, so the recogniser accepts exactly what the builders produce.
namespace SystemEventsScript {

inline constexpr int kKeyCodeLeft = 123;
inline constexpr int kKeyCodeRight = 124;

// A text as the inside of a string literal: backslashes doubled, then quotes escaped.
QString escapeLiteral(const QString& text);

// "tell application "System Events" to key code <n> using control down"
QString keyCodeScript(int keyCode);
// processName and title are raw; they are escaped here.
QString focusWindowScript(const QString& processName, const QString& title);
QString windowNamesScript(const QString& processName);
// The probe against the process "Finder".
QString automationProbeScript();

// The command a source text stands for; absent for any text the builders above do not produce
// (only key codes 123 and 124 are known, literals must use exactly the builder's escapes).
std::optional<SystemEventsCommand> recognize(const QString& source);

} // namespace SystemEventsScript

} // namespace dabswell
