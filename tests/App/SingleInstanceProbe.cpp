// One launch as far as the single-instance decision goes: prints its outcome; the copy that runs
// answers handovers until it has taken the given number of reopens (or 10 s pass).
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

using namespace dabswell;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    SingleInstance instance(QString::fromLocal8Bit(argv[1]));
    const int expectedReopens = QByteArray(argv[2]).toInt();
    switch (instance.start()) {
    case SingleInstance::Outcome::handedOver:
        std::puts("handedOver");
        return 0;
    case SingleInstance::Outcome::refused:
        std::puts("refused");
        return 0;
    case SingleInstance::Outcome::primary:
        std::puts("primary");
        std::fflush(stdout);
        break;
    }
    int reopens = 0;
    QObject::connect(&instance, &SingleInstance::reopenRequested, &app, [&] {
        if (++reopens >= expectedReopens)
            QTimer::singleShot(100, &app, &QCoreApplication::quit);
    });
    if (expectedReopens == 0)
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    QTimer::singleShot(10000, &app, &QCoreApplication::quit);
    return QCoreApplication::exec();
}
