#include "AppAssembly.h"
#include "AppDelegate.h"
#include "Platform/Log.h"
#include "SingleInstance.h"

#include <QApplication>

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
    if (instance.handOverToRunningInstance())
        return 0;
    instance.listen();

    auto assembly = AppAssembly::create();
    if (!assembly)
        return 1;
    AppDelegate& delegate = assembly->delegate();
    QObject::connect(&instance, &SingleInstance::reopenRequested, &delegate, [&delegate] {
        delegate.applicationShouldHandleReopen(AppDelegate::applicationHasVisibleWindows());
    });

    assembly->launch();
    return QApplication::exec();
}
