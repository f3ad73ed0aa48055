#include "Platform/X11/LinuxPlatform.h"

#include "Platform/X11/X11Accessibility.h"
#include "Platform/X11/X11AppleScript.h"
#include "Platform/X11/X11ApplicationFolders.h"
#include "Platform/X11/X11KeyboardEvents.h"
#include "Platform/X11/X11ScreenCapture.h"
#include "Platform/X11/X11WindowList.h"
#include "Platform/X11/X11Workspace.h"
#include "Platform/X11/XConnection.h"

namespace dabswell::x11 {

std::unique_ptr<LinuxPlatform> LinuxPlatform::create(const QByteArray& displayName) {
    auto connection = XConnection::open(displayName);
    if (!connection)
        return nullptr;
    return create(std::move(connection));
}

std::unique_ptr<LinuxPlatform> LinuxPlatform::create(std::unique_ptr<XConnection> connection) {
    return std::unique_ptr<LinuxPlatform>(new LinuxPlatform(std::move(connection)));
}

LinuxPlatform::LinuxPlatform(std::unique_ptr<XConnection> connection)
    : connection_(std::move(connection)), workspace_(std::make_unique<X11Workspace>(*connection_)),
      folders_(std::make_unique<X11ApplicationFolders>()),
      accessibility_(std::make_unique<X11Accessibility>(*connection_)),
      windowList_(std::make_unique<X11WindowList>(*connection_)),
      keyboard_(std::make_unique<X11KeyboardEvents>(*connection_)),
      appleScript_(std::make_unique<X11AppleScript>(*connection_)),
      screenCapture_(std::make_unique<X11ScreenCapture>()),
      children_(std::make_unique<SystemChildProcesses>()), services_{*workspace_,     *folders_,
                                                                     *accessibility_, *windowList_,
                                                                     *keyboard_,      *appleScript_,
                                                                     *screenCapture_, *children_} {}

LinuxPlatform::~LinuxPlatform() = default;

} // namespace dabswell::x11
