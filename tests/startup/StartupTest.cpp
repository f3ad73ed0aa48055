// The Dabswell executable as a process: what it answers on the command line, what it says
// without an X display, and how SIGTERM and SIGINT end it, alone and under scripts/run.
#include "support/XSession.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <set>
#include <unistd.h>

using namespace dabswell;

namespace {
QString app() {
    return qEnvironmentVariable("DABSWELL_APP");
}

struct Run {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString out;
    QString err;
};

Run runApp(const QStringList& args, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(app(), args);
    Run r;
    if (!p.waitForFinished(15000)) {
        p.kill();
        p.waitForFinished();
    }
    r.exitCode = p.exitCode();
    r.status = p.exitStatus();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QProcessEnvironment baseEnvironment(const QString& scratch) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* key : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(key));
    env.insert("XDG_CONFIG_HOME", scratch + "/config");
    env.insert("XDG_RUNTIME_DIR", scratch + "/runtime");
    QDir().mkpath(scratch + "/runtime");
    QFile::setPermissions(scratch + "/runtime",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return env;
}

// Every process whose parent chain leads to root (root included), from /proc.
std::set<qint64> processTree(qint64 root) {
    std::map<qint64, qint64> parent;
    for (const QString& name : QDir("/proc").entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = name.toLongLong(&ok);
        if (!ok)
            continue;
        QFile stat("/proc/" + name + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromLatin1(stat.readAll());
        const QStringList fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        parent[pid] = fields.value(1).toLongLong();
    }
    std::set<qint64> tree{root};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, ppid] : parent)
            if (tree.count(ppid) && tree.insert(pid).second)
                grew = true;
    }
    return tree;
}

bool alive(qint64 pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == 0 &&
           QFile::exists(QStringLiteral("/proc/%1").arg(pid)) &&
           !QString::fromLatin1([&] {
                QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
                return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            }())
                .contains(QLatin1String(") Z "));
}

bool waitForOutput(QProcess& p, QString& seen, const QString& part, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        p.waitForReadyRead(100);
        seen += QString::fromUtf8(p.readAllStandardOutput());
        seen += QString::fromUtf8(p.readAllStandardError());
        if (seen.contains(part))
            return true;
        if (p.state() == QProcess::NotRunning)
            return false;
    }
    return false;
}
} // namespace

class StartupTest : public QObject {
    Q_OBJECT
    QTemporaryDir scratch_;

private slots:
    void withoutAnX11Display_data() {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QString>("line");
        QTest::newRow("no DISPLAY") << ""
                                    << ""
                                    << "Dabswell needs an X11 session: DISPLAY is not set";
        QTest::newRow("Wayland only")
            << ""
            << "wayland-0"
            << "Dabswell needs an X11 session: a Wayland session without Xwayland is not "
               "supported";
        QTest::newRow("no server there")
            << ":97"
            << ""
            << "Dabswell needs an X11 session: cannot open the X display :97";
    }
    void withoutAnX11Display() {
        QFETCH(QString, display);
        QFETCH(QString, wayland);
        QFETCH(QString, line);
        QProcessEnvironment env = baseEnvironment(scratch_.path());
        if (!display.isEmpty())
            env.insert("DISPLAY", display);
        if (!wayland.isEmpty())
            env.insert("WAYLAND_DISPLAY", wayland);
        const Run r = runApp({}, env);
        QCOMPARE(r.status, QProcess::NormalExit);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, line + "\n");
    }

    void commandLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("outStart");
        QTest::addColumn<QString>("errStart");
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "Usage: "
                                << "";
        QTest::newRow("-h") << QStringList{"-h"} << 0 << "Usage: "
                            << "";
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "Dabswell "
                                   << "";
        QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 1 << ""
                                        << "Dabswell: Unknown option 'frobnicate'.";
        QTest::newRow("argument") << QStringList{"file.json"} << 1 << ""
                                  << "Dabswell: unexpected argument 'file.json'";
        QTest::newRow("Qt-style single-dash option") << QStringList{"-platform", "xcb"} << 1 << ""
                                                     << "Dabswell: Unknown option 'platform'.";
        QTest::newRow("--help-all") << QStringList{"--help-all"} << 1 << ""
                                    << "Dabswell: Unknown option 'help-all'.";
    }
    // Answered without a display, before anything else starts.
    void commandLine() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, outStart);
        QFETCH(QString, errStart);
        const Run r = runApp(args, baseEnvironment(scratch_.path()));
        QCOMPARE(r.status, QProcess::NormalExit);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(outStart.isEmpty() ? r.out.isEmpty() : r.out.startsWith(outStart),
                 qPrintable(r.out));
        QVERIFY2(errStart.isEmpty() ? r.err.isEmpty() : r.err.startsWith(errStart),
                 qPrintable(r.err));
        if (args.first() == "--help") {
            QVERIFY(r.out.contains("--version"));
            QVERIFY(!r.out.contains("--help-all"));
        }
    }

    void signalsQuitCleanly_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("name");
        QTest::newRow("SIGTERM") << int(SIGTERM) << "SIGTERM";
        QTest::newRow("SIGINT") << int(SIGINT) << "SIGINT";
        QTest::newRow("SIGHUP") << int(SIGHUP) << "SIGHUP";
    }
    // As "Quit Dabswell" quits: the event loop ends, the single-instance socket goes.
    void signalsQuitCleanly() {
        QFETCH(int, signal);
        QFETCH(QString, name);
        test::XSession session;
        QVERIFY2(session.start(), qPrintable(session.error()));
        QTemporaryDir home;
        QProcessEnvironment env = baseEnvironment(home.path());
        env.insert("DISPLAY", session.display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(app(), {});
        QString seen;
        QVERIFY2(waitForOutput(p, seen, "tap detection", 15000), qPrintable(seen));
        const QString socket = home.path() + QStringLiteral("/runtime/dabswell.socket");
        QVERIFY(QFile::exists(socket));
        ::kill(static_cast<pid_t>(p.processId()), signal);
        QVERIFY(p.waitForFinished(10000));
        seen += QString::fromUtf8(p.readAllStandardOutput());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(seen.contains("Dabswell: " + name + " — quitting"), qPrintable(seen));
        QVERIFY(!QFile::exists(socket));
    }

    void startsOnX11WhateverTheEnvironment_data() {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("errLine");
        const QString wayland = "Dabswell: this is a Wayland session: only X11 programs "
                                "(Xwayland) are within reach";
        QTest::newRow("QT_QPA_PLATFORM=wayland") << "QT_QPA_PLATFORM"
                                                 << "wayland"
                                                 << "";
        QTest::newRow("QT_QPA_PLATFORM=offscreen") << "QT_QPA_PLATFORM"
                                                   << "offscreen"
                                                   << "";
        QTest::newRow("XDG_SESSION_TYPE=wayland") << "XDG_SESSION_TYPE"
                                                  << "wayland" << wayland;
        QTest::newRow("XDG_SESSION_TYPE=x11") << "XDG_SESSION_TYPE"
                                              << "x11"
                                              << "";
    }
    // The window is an X11 client whatever platform the environment names; in a Wayland
    // session, one line says what is out of reach.
    void startsOnX11WhateverTheEnvironment() {
        QFETCH(QString, variable);
        QFETCH(QString, value);
        QFETCH(QString, errLine);
        test::XSession session;
        QVERIFY2(session.start(), qPrintable(session.error()));
        QTemporaryDir home;
        QProcessEnvironment env = baseEnvironment(home.path());
        env.remove("XDG_SESSION_TYPE");
        env.insert("DISPLAY", session.display());
        env.insert(variable, value);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(app(), {});
        QString seen;
        QVERIFY2(waitForOutput(p, seen, "tap detection", 15000), qPrintable(seen));
        ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        seen += QString::fromUtf8(p.readAllStandardError());
        if (errLine.isEmpty())
            QVERIFY2(!seen.contains("Wayland"), qPrintable(seen));
        else
            QVERIFY2(seen.contains(errLine), qPrintable(seen));
    }

    void runScriptQuitsAndEndsItsSession_data() {
        QTest::addColumn<bool>("wholeGroup");
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("name");
        QTest::newRow("TERM to the script") << false << int(SIGTERM) << "SIGTERM";
        // As a terminal's Ctrl+C: every process of its foreground group gets SIGINT.
        QTest::newRow("Ctrl+C at a terminal") << true << int(SIGINT) << "SIGINT";
    }
    // scripts/run without a display: the signal reaches Dabswell, which quits as Quit does, and
    // the virtual session it started ends with it; the script exits 0.
    void runScriptQuitsAndEndsItsSession() {
        QFETCH(bool, wholeGroup);
        QFETCH(int, signal);
        QFETCH(QString, name);
        QTemporaryDir home;
        QProcessEnvironment env = baseEnvironment(home.path());
        env.insert("DABSWELL_RUN_PREBUILT", "1");
        env.insert("BUILD_DIR", qEnvironmentVariable("DABSWELL_BUILD"));
        QProcess script;
        script.setProcessEnvironment(env);
        // The script leads a process group of its own, as a terminal's foreground job does.
        script.setChildProcessModifier([] { ::setpgid(0, 0); });
        script.start(qEnvironmentVariable("DABSWELL_ROOT") + "/scripts/run", {});
        QString seen;
        QVERIFY2(waitForOutput(script, seen, "tap detection", 30000), qPrintable(seen));
        const std::set<qint64> tree = processTree(script.processId());
        // Whatever the outcome, nothing this test started outlives it.
        const auto killLeftovers = qScopeGuard([&tree] {
            for (qint64 pid : tree)
                if (alive(pid))
                    ::kill(static_cast<pid_t>(pid), SIGKILL);
        });
        QVERIFY2(tree.size() >= 5, qPrintable(QString::number(tree.size()))); // Xvfb, openbox, …
        const pid_t pid = static_cast<pid_t>(script.processId());
        ::kill(wholeGroup ? -pid : pid, signal);
        QVERIFY(script.waitForFinished(15000));
        seen += QString::fromUtf8(script.readAllStandardOutput());
        seen += QString::fromUtf8(script.readAllStandardError());
        QVERIFY2(seen.contains("Dabswell: " + name + " — quitting"), qPrintable(seen));
        QVERIFY2(!seen.contains("X I/O error") && !seen.contains("XIO"), qPrintable(seen));
        QCOMPARE(script.exitStatus(), QProcess::NormalExit);
        QCOMPARE(script.exitCode(), 0);
        QStringList left;
        QDeadlineTimer deadline(5000);
        do {
            left.clear();
            for (qint64 pid : tree)
                if (alive(pid))
                    left << QString::number(pid);
        } while (!left.isEmpty() && !deadline.hasExpired() && (QTest::qWait(100), true));
        QVERIFY2(left.isEmpty(), qPrintable("still running: " + left.join(' ')));
    }
};

QTEST_GUILESS_MAIN(StartupTest)
#include "StartupTest.moc"
