#pragma once

#include <QString>

namespace dabswell {

class AppleScript;

// System Events scripting for desktop switching. No instances.
class CGEventHelper {
public:
    enum class Direction { left, right };

    CGEventHelper() = delete;

    // System Events key code of a direction: 123 left, 124 right.
    static int keyCode(Direction direction);
    // Builds and runs "key code <n> using control down"; failures are only logged.
    static void switchDesktop(AppleScript& scripts, Direction direction);

private:
    static void runAppleScript(AppleScript& scripts, const QString& source);
};

} // namespace dabswell
