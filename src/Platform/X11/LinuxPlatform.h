#pragma once

#include "Platform/PlatformServices.h"

#include <QByteArray>
#include <memory>

namespace dabswell::x11 {

class XConnection;
class X11Workspace;
class X11ApplicationFolders;
class X11Accessibility;
class X11WindowList;
class X11KeyboardEvents;
class X11AppleScript;
class X11ScreenCapture;

// The real platform layer on an X11 session: one X connection shared by every service.
class LinuxPlatform {
public:
    // Absent when the display cannot be opened.
    static std::unique_ptr<LinuxPlatform> create(const QByteArray& displayName = {});
    // On a connection already open (not null).
    static std::unique_ptr<LinuxPlatform> create(std::unique_ptr<XConnection> connection);
    ~LinuxPlatform();
    LinuxPlatform(const LinuxPlatform&) = delete;
    LinuxPlatform& operator=(const LinuxPlatform&) = delete;

    PlatformServices& services() { return services_; }
    XConnection& connection() { return *connection_; }

private:
    explicit LinuxPlatform(std::unique_ptr<XConnection> connection);

    std::unique_ptr<XConnection> connection_;
    std::unique_ptr<X11Workspace> workspace_;
    std::unique_ptr<X11ApplicationFolders> folders_;
    std::unique_ptr<X11Accessibility> accessibility_;
    std::unique_ptr<X11WindowList> windowList_;
    std::unique_ptr<X11KeyboardEvents> keyboard_;
    std::unique_ptr<X11AppleScript> appleScript_;
    std::unique_ptr<X11ScreenCapture> screenCapture_;
    std::unique_ptr<SystemChildProcesses> children_;
    PlatformServices services_;
};

} // namespace dabswell::x11
