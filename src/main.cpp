#include "AppAssembly.h"
#include "AppDelegate.h"
#include "CommandLine.h"
#include "Platform/Bundle.h"
#include "Platform/Log.h"
#include "Platform/UserDefaults.h"
#include "Platform/X11/XConnection.h"
#include "QuitOnSignals.h"
#include "SingleInstance.h"
#include "Views/Look/FontWarmUp.h"

#include <QApplication>
#include <QCoreApplication>

using namespace dabswell;

int main(int argc, char* argv[]) {
    Log::makeUnbuffered();
    // The display's answer to the check below is the connection the desktop actions use.
    std::unique_ptr<x11::XConnection> connection;
    {
        // The command line and the display, before Qt's GUI connects and aborts without one.
        const QCoreApplication early(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Dabswell"));
        if (const auto status =
                CommandLine::handle(QCoreApplication::arguments(), Bundle::main().version()))
            return *status;
        const auto missing = missingX11Session(
            qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"),
            [&connection](const QString& display) {
                connection = x11::XConnection::open(display.toLocal8Bit());
                return connection != nullptr;
            });
        if (missing) {
            Log::err(*missing);
            return 1;
        }
    }
    // The fonts start loading now, beside the GUI set-up below.
    FontWarmUp fonts;
    // The desktop actions are X11's; the window must be an X11 client as well, whatever
    // platform the environment names (another one would abort inside Qt).
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (const auto warning = waylandSessionWarning(qEnvironmentVariable("XDG_SESSION_TYPE")))
        Log::err(*warning);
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
    // The first window needs the fonts; they load meanwhile.
    fonts.loadDatabase();

    AppAssembly::Options options;
    options.connection = std::move(connection);
    auto assembly = AppAssembly::create(std::move(options));
    if (!assembly)
        return 1;
    QObject::connect(&instance, &SingleInstance::reopenRequested, &assembly->delegate(),
                     [&assembly] { assembly->reopen(); });

    // A TERM from the session or Ctrl+C in a terminal quits as the menu's Quit does.
    const QuitOnSignals quitOnSignals([] { QApplication::quit(); });
    assembly->launch();
    const int status = QApplication::exec();
    // Pending writes reach the file before the process ends, whatever the quit came from.
    UserDefaults::standard().flush();
    return status;
}
