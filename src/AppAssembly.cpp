#include "AppAssembly.h"

#include "AppDelegate.h"
#include "DabswellApp.h"
#include "Managers/ActionExecutor.h"
#include "Managers/MultitouchLibrary.h"
#include "Managers/PermissionsManager.h"
#include "Platform/Bundle.h"
#include "Platform/Clock.h"
#include "Platform/Log.h"
#include "Platform/UserDefaults.h"
#include "Platform/X11/LinuxPlatform.h"
#include "Platform/X11/X11EventTap.h"
#include "Platform/X11/X11WindowActivation.h"
#include "Platform/X11/XConnection.h"
#include "Views/Look/AppIcon.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

namespace dabswell {

AppAssembly::Options::Options() = default;
AppAssembly::Options::~Options() = default;
AppAssembly::Options::Options(Options&&) noexcept = default;
AppAssembly::Options& AppAssembly::Options::operator=(Options&&) noexcept = default;

std::unique_ptr<AppAssembly> AppAssembly::create(Options options) {
    std::unique_ptr<AppAssembly> self(new AppAssembly);
    self->platform_ = options.connection ? x11::LinuxPlatform::create(std::move(options.connection))
                                         : x11::LinuxPlatform::create();
    if (!self->platform_) {
        Log::err(QStringLiteral("Dabswell: cannot open the X display — Dabswell needs an X11 "
                                "session"));
        return nullptr;
    }
    x11::LinuxPlatform& platform = *self->platform_;
    const Bundle& bundle = Bundle::main();
    Clock& clock = Clock::system();
    UserDefaults& defaults = UserDefaults::standard();
    const QString identifier = bundle.identifier().value_or(
        QString::fromLatin1(PermissionsManager::kDefaultBundleIdentifier));
    // Every window (settings, walkthrough, alerts) carries the application icon: the installed
    // one at once, the theme's (a user's theme may replace it) once the event loop runs, so the
    // theme's index is not read before the first window shows.
    QApplication::setWindowIcon(AppIcon::installedIcon(identifier));
    QTimer::singleShot(0, qApp, [identifier] {
        const QIcon themed = AppIcon::themeIcon(identifier);
        if (!themed.isNull())
            QApplication::setWindowIcon(themed);
    });
    const auto makePermissions = [&platform, &clock, &defaults, identifier, &bundle] {
        return std::make_unique<PermissionsManager>(platform.services(), clock, defaults,
                                                    identifier, bundle.bundlePath());
    };

    AppDelegate::Hooks hooks;
    hooks.bundlePath = [&bundle] { return bundle.bundlePath(); };
    hooks.isProcessTrusted = [&platform] {
        return platform.services().accessibility.isProcessTrusted();
    };
    hooks.requestTrustWithPrompt = [&platform] {
        platform.services().accessibility.isProcessTrustedWithPrompt();
    };
    hooks.runWarningAlert = [](const QString& message, const QString& informative,
                               const QString& button) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Dabswell"), message);
        box.setInformativeText(informative);
        box.addButton(button, QMessageBox::AcceptRole);
        box.exec();
    };
    hooks.exitProcess =
        options.exitProcess ? options.exitProcess : [](int status) { std::exit(status); };
    hooks.makePermissionsManager = makePermissions;
    self->activation_ = std::make_unique<x11::X11WindowActivation>(platform.connection());
    x11::X11WindowActivation* activation = self->activation_.get();
    const auto bringForward = [activation](QWidget* w) {
        if (w && w->internalWinId())
            activation->bringForward(static_cast<x11::WindowId>(w->internalWinId()));
    };
    hooks.bringForward = bringForward;
    hooks.isOnScreen = [activation](QWidget* w) {
        return w->internalWinId() &&
               activation->isOnScreen(static_cast<x11::WindowId>(w->internalWinId()));
    };

    self->executor_ =
        std::make_unique<ActionExecutor>(platform.services(), clock, bundle.identifier());
    self->eventTaps_ = std::make_unique<X11EventTapSource>();

    DabswellApp::Services services{
        .bundle = bundle,
        .makePermissionsManager = makePermissions,
        .coordinator = {.clock = clock,
                        .defaults = defaults,
                        .multitouchLibrary = MultitouchLibrary::shared()},
        .platform = &platform.services(),
        .bringForward = bringForward,
    };
    ActionExecutor* executor = self->executor_.get();
    services.coordinator.execute = [executor](TapAction action, std::optional<QString> appName,
                                              std::optional<QString> windowTitle,
                                              std::optional<std::uint32_t> windowID) {
        return executor->execute(action, appName, windowTitle, windowID);
    };
    services.coordinator.eventTaps = self->eventTaps_.get();

    self->app_ = std::make_unique<DabswellApp>(std::move(services));
    hooks.trackpad = &self->app_->coordinator().trackpad();
    self->delegate_ = std::make_unique<AppDelegate>(std::move(hooks), clock, defaults);
    return self;
}

AppAssembly::~AppAssembly() {
    // The delegate's windows and the application go before the services they act through.
    delegate_.reset();
    app_.reset();
    eventTaps_.reset();
    executor_.reset();
    activation_.reset();
}

void AppAssembly::launch() {
    delegate_->applicationWillFinishLaunching();
    app_->showMainWindow();
    delegate_->applicationDidFinishLaunching();
}

void AppAssembly::reopen() {
    const QList<QWidget*> shown = delegate_->visibleWindows();
    delegate_->applicationShouldHandleReopen(!shown.isEmpty());
    for (QWidget* w : shown)
        if (w->internalWinId())
            activation_->bringForward(static_cast<x11::WindowId>(w->internalWinId()));
}

} // namespace dabswell
