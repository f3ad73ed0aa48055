#pragma once

#include "Platform/SystemEventsScript.h"

#include <QString>
#include <QVariantMap>
#include <optional>

namespace dabswell {

// Keys of a script error dictionary.
namespace AppleScriptErrorKey {
inline constexpr const char* message = "NSAppleScriptErrorMessage";
inline constexpr const char* number = "NSAppleScriptErrorNumber";
inline constexpr const char* briefMessage = "NSAppleScriptErrorBriefMessage";
inline constexpr const char* appName = "NSAppleScriptErrorAppName";
} // namespace AppleScriptErrorKey

// What running a script gave back.
struct AppleScriptResult {
    // The result's text; absent when the script returned nothing textual.
    std::optional<QString> text;
    // The error dictionary when the script failed (message, number, brief message, app name).
    std::optional<QVariantMap> error;

    friend bool operator==(const AppleScriptResult&, const AppleScriptResult&) = default;
};

// The error dictionary's message when it is a text.
std::optional<QString> appleScriptErrorMessage(const QVariantMap& error);
// The dictionary's textual description, keys sorted: {Key = value; Key = "text"; }
QString describeAppleScriptError(const QVariantMap& error);

// Script compilation and execution against System Events.
class AppleScript {
public:
    virtual ~AppleScript() = default;

    // Compiles a source text. Absent when it cannot be created. The default recognises exactly
    // the scripts this program builds (SystemEventsScript::recognize); any other text fails.
    // No shell is ever started: titles inside a script are only ever data.
    virtual std::optional<SystemEventsCommand> compile(const QString& source);

    // Runs a compiled script synchronously on the calling thread. Linux backend:
    // - KeyCodeCommand 123 / 124 (control down): move one desktop left / right through
    //   _NET_CURRENT_DESKTOP (no wrap-around at the ends); result text absent.
    // - FocusWindowCommand: the process is the running application whose localizedName equals
    //   processName; over its client windows in _NET_CLIENT_LIST order: pass "exact" (title
    //   equal), "exact-ci" (equal after lower-casing), "substring" (contains after lower-casing);
    //   the first hit is raised and activated and the result is "<tag>|<window title>"; no hit
    //   gives "no_match|". No such process: error {message "Can’t get process \"<name>\".",
    //   number -1728}.
    // - WindowNamesCommand: "  | <title>\n" per client window of the process, in list order.
    // - AutomationProbeCommand: counts the process's windows; result the count in decimal.
    // No X connection: error {message "System Events got an error: Connection is invalid.",
    // number -609}.
    virtual AppleScriptResult execute(const SystemEventsCommand& command) = 0;
};

} // namespace dabswell
