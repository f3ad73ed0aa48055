#include "AppDelegate.h"
#include "DabswellApp.h"
#include "Managers/ActionExecutor.h"
#include "Managers/PermissionsManager.h"
#include "Platform/Bundle.h"
#include "Platform/Clock.h"
#include "Platform/Log.h"
#include "Platform/UserDefaults.h"
#include "Platform/X11/LinuxPlatform.h"
#include "Platform/X11/X11EventTap.h"
#include "SingleInstance.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdlib>

using namespace dabswell;

int main(int argc, char* argv[]) {
    Log::makeUnbuffered();
    // The desktop actions are X11's; the window must be an X11 client as well.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dabswell"));
    QApplication::setQuitOnLastWindowClosed(false);

    // Launching Dabswell again while it runs brings the running one's window back.
    SingleInstance instance;
    switch (instance.start()) {
    case SingleInstance::Outcome::primary:
        break;
    case SingleInstance::Outcome::handedOver:
        return 0;
    case SingleInstance::Outcome::refused:
        return 1;
    }

    auto platform = x11::LinuxPlatform::create();
    if (!platform) {
        Log::err(QStringLiteral("Dabswell: cannot open the X display — Dabswell needs an X11 "
                                "session"));
        return 1;
    }
    const Bundle& bundle = Bundle::main();
    Clock& clock = Clock::system();
    UserDefaults& defaults = UserDefaults::standard();
    const QString identifier = bundle.identifier().value_or(
        QString::fromLatin1(PermissionsManager::kDefaultBundleIdentifier));
    const auto makePermissions = [&] {
        return std::make_unique<PermissionsManager>(platform->services(), clock, defaults,
                                                    identifier, bundle.bundlePath());
    };

    AppDelegate::Hooks hooks;
    hooks.bundlePath = [&] { return bundle.bundlePath(); };
    hooks.isProcessTrusted = [&] { return platform->services().accessibility.isProcessTrusted(); };
    hooks.requestTrustWithPrompt = [&] {
        platform->services().accessibility.isProcessTrustedWithPrompt();
    };
    hooks.runWarningAlert = [](const QString& message, const QString& informative,
                               const QString& button) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Dabswell"), message);
        box.setInformativeText(informative);
        box.addButton(button, QMessageBox::AcceptRole);
        box.exec();
    };
    hooks.exitProcess = [](int status) { std::exit(status); };
    hooks.makePermissionsManager = makePermissions;

    ActionExecutor executor(platform->services(), clock, bundle.identifier());
    X11EventTapSource eventTaps;

    DabswellApp::Services services;
    services.bundle = &bundle;
    services.platform = &platform->services();
    services.makePermissionsManager = makePermissions;
    services.coordinator.execute = [&executor](TapAction action, std::optional<QString> appName,
                                               std::optional<QString> windowTitle,
                                               std::optional<std::uint32_t> windowID) {
        return executor.execute(action, appName, windowTitle, windowID);
    };
    services.coordinator.eventTaps = &eventTaps;
    services.coordinator.clock = &clock;
    services.coordinator.defaults = &defaults;

    DabswellApp app(std::move(services));
    AppDelegate delegate(std::move(hooks), clock, defaults);
    QObject::connect(&instance, &SingleInstance::reopenRequested, &delegate, [&delegate] {
        delegate.applicationShouldHandleReopen(AppDelegate::applicationHasVisibleWindows());
    });

    delegate.applicationWillFinishLaunching();
    app.showMainWindow();
    delegate.applicationDidFinishLaunching();
    return QApplication::exec();
}
