// Drives the defaults store from a process of its own, so tests can kill it mid-write or run it
// as another user.
//   defaults-tool write <file> <name>  writes for ever: its own counter and a shared payload
//   defaults-tool probe <file>         loads, then tries one write; prints what happened
//   defaults-tool edit <file>          renames a binding of the profile store over and over,
//                                      printing each name once it is set, until SIGTERM,
//                                      SIGINT or SIGHUP quits it through the event loop
#include "Models/TapPositionMappings.h"
#include "Platform/UserDefaults.h"
#include "QuitOnSignals.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

using namespace dabswell;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QByteArray mode = argv[1];
    UserDefaults defaults(QString::fromLocal8Bit(argv[2]));
    if (mode == "probe") {
        const bool writes = defaults.writesToFile();
        const bool set = defaults.set(QStringLiteral("tapEnabled"), false);
        std::printf("writes=%d set=%d\n", writes ? 1 : 0, set ? 1 : 0);
        return 0;
    }
    if (mode == "edit") {
        TapPositionMappings store(10, defaults, Clock::system());
        QuitOnSignals quitOnSignals([] { QCoreApplication::quit(); });
        const QUuid id = store.activeProfile()->bindings.front().id;
        qint64 i = 0;
        QTimer edits;
        QObject::connect(&edits, &QTimer::timeout, [&] {
            auto binding = store.activeProfile()->bindings.front();
            binding.name = QStringLiteral("edit %1").arg(++i);
            if (binding.id == id)
                store.update(binding);
            std::printf("%s\n", qPrintable(binding.name));
            std::fflush(stdout);
        });
        edits.start(1);
        return QCoreApplication::exec();
    }
    if (mode != "write" || argc < 4)
        return 2;
    const QString counter = QStringLiteral("counter.") + QString::fromLocal8Bit(argv[3]);
    std::puts("ready");
    std::fflush(stdout);
    for (qint64 i = 0;; ++i) {
        // A payload of some size, so a kill often lands inside a write.
        const QByteArray payload(64 * 1024 + int(i % 4096), char('a' + i % 26));
        // The payload through the worker, the counter directly: both kinds of write at once.
        if (!defaults.setCoalesced(QStringLiteral("payload"), payload) ||
            !defaults.set(counter, QVariant::fromValue<qint64>(i)))
            std::fputs("write failed\n", stderr);
    }
}
