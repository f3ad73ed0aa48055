#pragma once

#include <functional>
#include <memory>

namespace dabswell {

class ActionExecutor;
class AppDelegate;
class DabswellApp;
class X11EventTapSource;
namespace x11 {
class LinuxPlatform;
class XConnection;
class X11WindowActivation;
} // namespace x11

// The running program on the X11 platform: the platform services, the shared action executor,
// the click source, the application object and its delegate, wired together as at launch.
// main() builds one; the whole-application tests build it in their own process.
class AppAssembly {
public:
    struct Options {
        Options();
        ~Options();
        Options(Options&&) noexcept;
        Options& operator=(Options&&) noexcept;

        // Ends the process (the install-location rule); none: std::exit.
        std::function<void(int status)> exitProcess;
        // The X connection the platform services use; none: one is opened on the display.
        std::unique_ptr<x11::XConnection> connection;
    };

    // Absent when the X display cannot be opened (said on standard error).
    static std::unique_ptr<AppAssembly> create(Options options = {});
    ~AppAssembly();
    AppAssembly(const AppAssembly&) = delete;
    AppAssembly& operator=(const AppAssembly&) = delete;

    DabswellApp& app() const { return *app_; }
    AppDelegate& delegate() const { return *delegate_; }
    x11::LinuxPlatform& platform() const { return *platform_; }

    // Finishes launching: the delegate's two steps around showing the settings window.
    void launch();
    // Dabswell launched again while it runs: the delegate's reopen rule, and, as a desktop
    // activates a running application, its windows on screen come to the front.
    void reopen();

private:
    AppAssembly() = default;

    std::unique_ptr<x11::LinuxPlatform> platform_;
    std::unique_ptr<x11::X11WindowActivation> activation_;
    std::unique_ptr<ActionExecutor> executor_;
    std::unique_ptr<X11EventTapSource> eventTaps_;
    std::unique_ptr<DabswellApp> app_;
    std::unique_ptr<AppDelegate> delegate_;
};

} // namespace dabswell
