#pragma once

#include "Platform/Accessibility.h"
#include "Platform/AppleScript.h"
#include "Platform/ApplicationFolders.h"
#include "Platform/ChildProcesses.h"
#include "Platform/KeyboardEvents.h"
#include "Platform/ScreenCapture.h"
#include "Platform/WindowList.h"
#include "Platform/Workspace.h"

namespace dabswell {

// Every platform interface the services call, handed over as one object. The referenced
// objects outlive every service built on them. The X11 backend provides a full set; the
// simulated desktop in the tests provides another.
struct PlatformServices {
    Workspace& workspace;
    ApplicationFolders& applicationFolders;
    Accessibility& accessibility;
    WindowList& windowList;
    KeyboardEvents& keyboardEvents;
    AppleScript& appleScript;
    ScreenCapture& screenCapture;
    ChildProcesses& childProcesses;
};

} // namespace dabswell
