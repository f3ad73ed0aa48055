#include "Helpers/CGEventHelper.h"

#include "Platform/AppleScript.h"
#include "Platform/Log.h"

namespace dabswell {

int CGEventHelper::keyCode(Direction direction) {
    return direction == Direction::left ? SystemEventsScript::kKeyCodeLeft
                                        : SystemEventsScript::kKeyCodeRight;
}

void CGEventHelper::switchDesktop(AppleScript& scripts, Direction direction) {
    runAppleScript(scripts, SystemEventsScript::keyCodeScript(keyCode(direction)));
}

void CGEventHelper::runAppleScript(AppleScript& scripts, const QString& source) {
    const auto script = scripts.compile(source);
    if (!script) {
        Log::out(QStringLiteral("CGEventHelper: Failed to create AppleScript"));
        return;
    }
    const AppleScriptResult result = scripts.execute(*script);
    if (result.error)
        Log::out(QStringLiteral("CGEventHelper: AppleScript error — ") +
                 describeAppleScriptError(*result.error));
}

} // namespace dabswell
