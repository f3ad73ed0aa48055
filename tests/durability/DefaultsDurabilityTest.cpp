#include "Models/TapPositionMappings.h"
#include "Platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

const QString kTool = QStringLiteral(DABSWELL_DEFAULTS_TOOL);

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A complete version of the file: a JSON object (an absent file counts, nothing was written yet).
bool isWhole(const QString& path, QString* why) {
    if (!QFile::exists(path))
        return true;
    const QByteArray bytes = readFile(path);
    const auto json =
        nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (json.is_object())
        return true;
    *why =
        QStringLiteral("%1 bytes: %2").arg(bytes.size()).arg(QString::fromLatin1(bytes.left(80)));
    return false;
}

std::unique_ptr<QProcess> startWriter(const QString& path, const QString& name) {
    auto p = std::make_unique<QProcess>();
    p->start(kTool, {QStringLiteral("write"), path, name});
    if (!p->waitForStarted() || !p->waitForReadyRead(5000))
        return nullptr;
    return p;
}

void killNow(QProcess& p) {
    ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    p.waitForFinished();
}

int randomMs(int from, int to) {
    return from + int(QRandomGenerator::global()->bounded(to - from));
}

// Runs the probe as a user who is not the owner of the test's files: when the test runs as
// root, as nobody (uid 65534) through setpriv, since root reads every file whatever its mode.
QString probe(const QString& path, QString* err) {
    QProcess p;
    if (::getuid() == 0)
        p.start(QStringLiteral("setpriv"),
                {"--reuid=65534", "--regid=65534", "--clear-groups", kTool, "probe", path});
    else
        p.start(kTool, {QStringLiteral("probe"), path});
    p.waitForFinished(10000);
    *err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
}

} // namespace

class DefaultsDurabilityTest : public QObject {
    Q_OBJECT
private slots:
    void aWriterKilledAtAnyMomentLeavesAWholeFile();
    void aStartDuringAWriteLeavesThatWriteAlone();
    void twoWritersAtOnceNeitherTearNorFail();
    void theLastEditBeforeASignalIsInTheFile_data();
    void theLastEditBeforeASignalIsInTheFile();
    void aFullDiskKeepsTheOldFileAndSaysSo();
    void unreadableFileIsKeptAsideWhereTheFolderAllows();
    void unreadableFileInAFolderThatCannotChangeIsLeftAlone();
};

void DefaultsDurabilityTest::aWriterKilledAtAnyMomentLeavesAWholeFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    for (int round = 0; round < 40; ++round) {
        auto writer = startWriter(path, QStringLiteral("a"));
        QVERIFY(writer);
        QThread::msleep(static_cast<unsigned long>(randomMs(1, 25)));
        killNow(*writer);
        QString why;
        QVERIFY2(isWhole(path, &why),
                 qPrintable(QStringLiteral("round %1: %2").arg(round).arg(why)));
    }
    QVERIFY(QDir(dir.path()).entryList({QStringLiteral("*.corrupt-*")}).isEmpty());
    // The next start removes what the killed writers left; the file itself stays.
    dabswell::UserDefaults next(path);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("defaults.json")});
}

// Starting while another process writes leaves its temporary file alone: no write of it fails.
void DefaultsDurabilityTest::aStartDuringAWriteLeavesThatWriteAlone() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    auto writer = startWriter(path, QStringLiteral("a"));
    QVERIFY(writer);
    QElapsedTimer timer;
    timer.start();
    int starts = 0;
    while (timer.elapsed() < 300) {
        dabswell::UserDefaults reader(path);
        ++starts;
    }
    killNow(*writer);
    QVERIFY(starts > 10);
    QCOMPARE(QString::fromLocal8Bit(writer->readAllStandardError()), QString());
}

void DefaultsDurabilityTest::theLastEditBeforeASignalIsInTheFile_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void DefaultsDurabilityTest::theLastEditBeforeASignalIsInTheFile() {
    QFETCH(int, signal);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    for (int round = 0; round < 5; ++round) {
        QProcess p;
        p.start(kTool, {QStringLiteral("edit"), path});
        QVERIFY(p.waitForStarted());
        QVERIFY(p.waitForReadyRead(5000));
        QThread::msleep(static_cast<unsigned long>(randomMs(5, 60)));
        ::kill(static_cast<pid_t>(p.processId()), signal);
        QVERIFY(p.waitForFinished(5000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QByteArray last; // the quit line comes after the edits
        for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
            if (line.startsWith("edit "))
                last = line;
        QVERIFY(!last.isEmpty());
        dabswell::UserDefaults defaults(path);
        dabswell::TapPositionMappings store(10, defaults, dabswell::Clock::system());
        QCOMPARE(store.activeProfile()->bindings.front().name, QString::fromUtf8(last));
    }
}

void DefaultsDurabilityTest::twoWritersAtOnceNeitherTearNorFail() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    int samples = 0;
    for (int round = 0; round < 12; ++round) {
        auto first = startWriter(path, QStringLiteral("a"));
        auto second = startWriter(path, QStringLiteral("b"));
        QVERIFY(first && second);
        // Every version a reader sees while both write is whole.
        const qint64 until = randomMs(20, 60);
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < until) {
            QString why;
            QVERIFY2(isWhole(path, &why), qPrintable(why));
            ++samples;
        }
        killNow(*first);
        QThread::msleep(static_cast<unsigned long>(randomMs(0, 10)));
        killNow(*second);
        QString why;
        QVERIFY2(isWhole(path, &why), qPrintable(why));
        // Each writer has its own temporary file, so no write of either one failed (at start
        // each may remove what the writers killed in the round before left behind).
        for (QProcess* p : {first.get(), second.get()}) {
            const QString err = QString::fromLocal8Bit(p->readAllStandardError());
            QVERIFY2(!err.contains(QStringLiteral("write failed")) &&
                         !err.contains(QStringLiteral("cannot write")),
                     qPrintable(err));
        }
    }
    QVERIFY(samples > 0);
}

// A real full disk: a 4 MiB tmpfs where the new file does not fit beside the old one. Needs the
// right to mount (root); skipped otherwise.
void DefaultsDurabilityTest::aFullDiskKeepsTheOldFileAndSaysSo() {
    QTemporaryDir dir;
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    if (::getuid() != 0 ||
        QProcess::execute(QStringLiteral("mount"),
                          {"-t", "tmpfs", "-o", "size=4m", "tmpfs", dir.path()}) != 0)
        QSKIP("cannot mount a small tmpfs here");
    const auto unmount =
        qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {dir.path()}); });
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    dabswell::UserDefaults defaults(path);
    QVERIFY(defaults.set(QStringLiteral("pad"), QByteArray(1024 * 1024, 'p')));
    dabswell::TapPositionMappings store(10, defaults, dabswell::Clock::system());
    defaults.flush();
    QVERIFY(!defaults.writeError());
    const QByteArray before = readFile(path);
    // The disk fills up: a second copy of the file no longer fits.
    const QString ballast = dir.filePath(QStringLiteral("ballast"));
    {
        struct statvfs fs {};
        QCOMPARE(::statvfs(mountPoint.constData(), &fs), 0);
        const qint64 free = qint64(fs.f_bavail) * qint64(fs.f_frsize);
        QFile f(ballast);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(free - before.size() / 2, 'b'));
    }

    store.renameProfile(store.activeProfileId(), QStringLiteral("Renamed"));
    defaults.flush();
    QVERIFY(defaults.writeError());
    QCOMPARE(*defaults.writeError(), QString::fromLocal8Bit(std::strerror(ENOSPC)));
    QCOMPARE(readFile(path), before);
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.tmp-*")}), QStringList());

    // Room again: the next edit writes every change.
    QVERIFY(QFile::remove(ballast));
    store.renameProfile(store.activeProfileId(), QStringLiteral("Renamed again"));
    defaults.flush();
    QVERIFY(!defaults.writeError());
    dabswell::UserDefaults reread(path);
    dabswell::TapPositionMappings again(10, reread, dabswell::Clock::system());
    QCOMPARE(again.activeProfile()->name, QStringLiteral("Renamed again"));
}

// A file the user cannot read (left root-owned by one sudo run): moved aside beside itself,
// the store starts empty and writes a new file.
void DefaultsDurabilityTest::unreadableFileIsKeptAsideWhereTheFolderAllows() {
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const QString folder = dir.filePath(QStringLiteral("config"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/defaults.json");
    const QByteArray content = R"({"tapProfiles.v1": {"$data": "W10="}})";
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    ::chmod(QFile::encodeName(path).constData(), 0);
    if (::getuid() == 0)
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
    QString err;
    QCOMPARE(probe(path, &err), QStringLiteral("writes=1 set=1"));
    // The system's reason, in the user's language.
    const QString reason = QString::fromLocal8Bit(std::strerror(EACCES));
    QVERIFY2(err.contains(QStringLiteral("cannot be read (") + reason +
                          QStringLiteral("); moved it to ")),
             qPrintable(err));
    const QStringList aside =
        QDir(folder).entryList({QStringLiteral("defaults.json.unreadable-*")});
    QCOMPARE(aside.size(), 1);
    ::chmod(QFile::encodeName(QDir(folder).filePath(aside.first())).constData(), 0600);
    QCOMPARE(readFile(QDir(folder).filePath(aside.first())), content);
}

// When it cannot even be moved, nothing is written at all: the file stays exactly as it was.
void DefaultsDurabilityTest::unreadableFileInAFolderThatCannotChangeIsLeftAlone() {
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const QString folder = dir.filePath(QStringLiteral("config"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/defaults.json");
    const QByteArray content = R"({"tapProfiles.v1": {"$data": "W10="}})";
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    ::chmod(QFile::encodeName(path).constData(), 0);
    if (::getuid() != 0)
        ::chmod(QFile::encodeName(folder).constData(), 0555); // as root: root's 0755 folder
    QString err;
    QCOMPARE(probe(path, &err), QStringLiteral("writes=0 set=0"));
    QVERIFY2(err.contains(path) && err.contains(QStringLiteral("cannot be moved aside")) &&
                 err.contains(QStringLiteral("writing nothing")),
             qPrintable(err));
    QCOMPARE(err.count(QLatin1Char('\n')), 0); // one line
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    ::chmod(QFile::encodeName(path).constData(), 0600);
    QCOMPARE(readFile(path), content);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"defaults.json"});
}

QTEST_GUILESS_MAIN(DefaultsDurabilityTest)
#include "DefaultsDurabilityTest.moc"
