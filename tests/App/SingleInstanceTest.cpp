#include "SingleInstance.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace dabswell;

namespace {

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// A socket file nobody listens on, as a run killed with -9 leaves it.
void leaveStaleSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, QFile::encodeName(path).constData(), sizeof addr.sun_path - 1);
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
}

QString privateFolder(const QTemporaryDir& dir) {
    const QString folder = dir.filePath(QStringLiteral("run"));
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    return folder;
}

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void secondLaunchHandsOverToTheFirst() {
        QTemporaryDir dir;
        const QString folder = privateFolder(dir);
        SingleInstance first(folder);
        QCOMPARE(first.start(200), SingleInstance::Outcome::primary);
        QCOMPARE(modeOf(first.socketPath()) & 0077, 0u); // the owner only
        QCOMPARE(modeOf(first.lockPath()) & 0077, 0u);

        QSignalSpy reopen(&first, &SingleInstance::reopenRequested);
        SingleInstance::Outcome second = SingleInstance::Outcome::primary;
        std::thread launch([&] { second = SingleInstance(folder).start(); });
        QTRY_COMPARE(reopen.count(), 1);
        launch.join();
        QCOMPARE(second, SingleInstance::Outcome::handedOver);
    }

    // A copy that holds the lock but does not answer keeps running alone: its socket is never
    // taken over and no second writer starts.
    void aCopyThatDoesNotAnswerIsNeverTakenOver() {
        QTemporaryDir dir;
        const QString folder = privateFolder(dir);
        SingleInstance running(folder);
        QCOMPARE(running.start(200), SingleInstance::Outcome::primary);
        const QByteArray socket = QFile::encodeName(running.socketPath());
        struct stat before {};
        QCOMPARE(::stat(socket.constData(), &before), 0);

        test::LogCapture log; // this thread runs no event loop, so nobody answers
        QCOMPARE(SingleInstance(folder).start(300), SingleInstance::Outcome::refused);
        QCOMPARE(log.err(), QStringList{QStringLiteral(
                                "Dabswell: another copy is running but did not answer within "
                                "300 ms — not starting a second copy")});
        struct stat after {};
        QCOMPARE(::stat(socket.constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
    }

    void staleSocketFromACrashedRunIsReplaced() {
        QTemporaryDir dir;
        const QString folder = privateFolder(dir);
        leaveStaleSocket(QDir(folder).filePath(QStringLiteral("dabswell.socket")));
        SingleInstance next(folder);
        QCOMPARE(next.start(200), SingleInstance::Outcome::primary);
        QSignalSpy reopen(&next, &SingleInstance::reopenRequested);
        std::thread launch([&] { SingleInstance(folder).start(); });
        QTRY_COMPARE(reopen.count(), 1);
        launch.join();
    }

    // Whatever sits at the socket path, the lock still lets exactly one copy run.
    void aFileAtTheSocketPathDoesNotLetASecondCopyRun() {
        QTemporaryDir dir;
        const QString folder = privateFolder(dir);
        QFile f(QDir(folder).filePath(QStringLiteral("dabswell.socket")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(QDir().mkpath(f.fileName() + "x")); // a folder cannot be removed as a socket
        QVERIFY(QFile::remove(f.fileName()));
        QVERIFY(QDir().rename(f.fileName() + "x", f.fileName()));
        test::LogCapture log;
        SingleInstance first(folder);
        QCOMPARE(first.start(200), SingleInstance::Outcome::primary);
        QCOMPARE(log.err().size(), 1);
        QVERIFY(log.err().first().startsWith("Dabswell: cannot listen on "));
        QCOMPARE(SingleInstance(folder).start(200), SingleInstance::Outcome::refused);
    }

    void aFolderThatIsNotPrivateRefuses() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("theirs"));
        QVERIFY(QDir().mkpath(folder));
        // Owned by another user: when the test runs as root, nobody's; otherwise root's /.
        const QString foreign = ::getuid() == 0 ? folder : QStringLiteral("/");
        if (::getuid() == 0)
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        test::LogCapture log;
        QCOMPARE(SingleInstance(foreign).start(200), SingleInstance::Outcome::refused);
        QCOMPARE(log.err().size(), 1);
        QVERIFY(log.err().first().contains("owned by another user"));
    }

    void ownFallbackFolderIsMadePrivate() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("cache/Dabswell"));
        QVERIFY(QDir().mkpath(folder));
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        SingleInstance instance(folder);
        QCOMPARE(instance.start(200), SingleInstance::Outcome::primary);
        QCOMPARE(modeOf(folder) & 0777, 0700u);
    }

    void defaultFolderIsAPrivateOneOfTheUser() {
        QTemporaryDir dir;
        const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
        const QString runtime = dir.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkpath(runtime));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        ::chmod(QFile::encodeName(runtime).constData(), 0700);
        QCOMPARE(SingleInstance::defaultFolder(), runtime);
        ::chmod(QFile::encodeName(runtime).constData(), 0755); // shared: not used
        QCOMPARE(SingleInstance::defaultFolder(), dir.filePath(QStringLiteral("cache/Dabswell")));
        qputenv("XDG_RUNTIME_DIR", "/tmp");
        QCOMPARE(SingleInstance::defaultFolder(), dir.filePath(QStringLiteral("cache/Dabswell")));
        qunsetenv("XDG_RUNTIME_DIR");
        QCOMPARE(SingleInstance::defaultFolder(), dir.filePath(QStringLiteral("cache/Dabswell")));
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
        qputenv("XDG_CACHE_HOME", oldCache);
    }

    // Ten launches at the same moment, several times over: exactly one runs, every other one
    // hands over to it.
    void simultaneousLaunchesStartOneCopy() {
        constexpr int kLaunches = 10;
        for (int round = 0; round < 4; ++round) {
            QTemporaryDir dir;
            const QString folder = privateFolder(dir);
            std::vector<std::unique_ptr<QProcess>> launches;
            for (int i = 0; i < kLaunches; ++i) {
                auto p = std::make_unique<QProcess>();
                p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
                launches.push_back(std::move(p));
            }
            for (auto& p : launches)
                p->start(QStringLiteral(DABSWELL_PROBE), {folder, QString::number(kLaunches - 1)});
            QStringList outcomes;
            for (auto& p : launches) {
                QVERIFY(p->waitForFinished(20000));
                outcomes << QString::fromLatin1(p->readAllStandardOutput()).trimmed();
            }
            QCOMPARE(outcomes.count(QStringLiteral("primary")), 1);
            QCOMPARE(outcomes.count(QStringLiteral("handedOver")), kLaunches - 1);
        }
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
