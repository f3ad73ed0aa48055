#include "Models/AppSettings.h"
#include "Models/TapPositionMappings.h"
#include "Platform/UserDefaults.h"
#include "support/Bindings.h"
#include "support/EvemuTap.h"
#include "support/XSession.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

using namespace dabswell;
using dabswell::test::ElanPad;
using dabswell::test::evemuPalm;
using dabswell::test::evemuStart;
using dabswell::test::evemuTap;
using dabswell::test::XSession;

class AppE2ETest : public QObject {
    Q_OBJECT
private slots:
    void tapOnABoundSpotSwitchesTheDesktop() {
        XSession session;
        QVERIFY2(session.start(), qPrintable(session.error()));
        QVERIFY(session.startClient("trayer",
                                    {"--edge", "top", "--align", "right", "--widthtype", "pixel",
                                     "--width", "120", "--height", "28", "--SetDockType", "true",
                                     "--transparent", "false", "--tint", "0xdddddd"}));

        // A profile whose one binding, at the spot the recording taps, switches right.
        const QString config = QDir(session.scratchPath()).filePath("config");
        const QString runtime = QDir(session.scratchPath()).filePath("runtime");
        QVERIFY(QDir().mkpath(config + "/Dabswell") && QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        {
            UserDefaults defaults(config + "/Dabswell/defaults.json");
            TapPositionMappings store(10, defaults, Clock::system());
            const TapPositionMapping right = dabswell::test::binding(
                "Right", TapAction::switchDesktopRight, {{0.75, 0.75}}, 0.05);
            auto profiles = store.profiles();
            profiles.front().bindings = {right};
            store.setProfiles(profiles);
            AppSettings(defaults).setHasCompletedOnboarding(true);
        }

        // Taps on the bound spot at 6 s and elsewhere at 9 s after the replay starts, then a palm
        // on the bound spot at 12 s.
        const QString events = QDir(session.scratchPath()).filePath("taps.events");
        {
            QFile f(events);
            QVERIFY(f.open(QIODevice::WriteOnly));
            const int right = ElanPad::kMaxX * 3 / 4;
            const int top = ElanPad::kMaxY / 4;
            f.write(evemuStart().toUtf8());
            f.write(evemuTap(6.0, right, top, 100).toUtf8());
            f.write(evemuTap(9.0, ElanPad::kMaxX / 4, ElanPad::kMaxY * 3 / 4, 101).toUtf8());
            f.write(evemuPalm(12.0, right, top, 102).toUtf8());
        }

        const QString data = qEnvironmentVariable("DABSWELL_TOUCHPAD_DATA");
        QProcessEnvironment env = session.environment();
        env.insert("XDG_CONFIG_HOME", config);
        env.insert("XDG_RUNTIME_DIR", runtime);
        env.insert("QT_QPA_PLATFORM", "xcb");
        QProcess process;
        QProcess* app = &process;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(qEnvironmentVariable("DABSWELL_UMOCKDEV_RUN"),
                      {"-d", data + "/elan-i2c.umockdev", "-i",
                       "/dev/input/event7=" + data + "/elan-i2c.ioctl", "-e",
                       "/dev/input/event7=" + events, "--", qEnvironmentVariable("DABSWELL_APP")});
        QVERIFY(process.waitForStarted(5000));
        const auto stopApp = qScopeGuard([&process] {
            process.terminate();
            if (!process.waitForFinished(3000))
                process.kill();
            process.waitForFinished(1000);
        });
        QVERIFY(app);
        QString err;
        const auto stderrHas = [&](const QString& line) {
            err += QString::fromUtf8(app->readAllStandardError());
            return err.contains(line);
        };
        QTRY_VERIFY_WITH_TIMEOUT(stderrHas("AppCoordinator: tap detection ENABLED"), 10000);
        QCOMPARE(currentDesktop(session), 0);

        // The settings window (General), before the tap moves us away from its desktop.
        const QString shots = qEnvironmentVariable("DABSWELL_SCREENSHOTS");
        QDir().mkpath(shots);
        QTest::qWait(1500);
        screenshot(session, shots + "/settings-general.png");

        QTRY_VERIFY_WITH_TIMEOUT(
            stderrHas("AppCoordinator: matched 'Right' → Switch Desktop Right"), 15000);
        QVERIFY(stderrHas("AppCoordinator: TAP x=0.7500 y=0.7500"));
        QVERIFY(stderrHas("AppCoordinator:   ▸ binding 'Right': [MATCH]"));
        QTRY_COMPARE_WITH_TIMEOUT(currentDesktop(session), 1, 3000);

        QTRY_VERIFY_WITH_TIMEOUT(stderrHas("AppCoordinator: → no binding matched — tap ignored"),
                                 15000);
        QVERIFY(stderrHas("AppCoordinator: TAP x=0.2500 y=0.2500"));
        QTest::qWait(300);
        QCOMPARE(currentDesktop(session), 1);

        // A palm on the bound spot (palm rejection is on by default) changes nothing.
        QTRY_VERIFY_WITH_TIMEOUT(stderrHas("AppCoordinator: REJECT (palm): major=30.97 > 14.00"),
                                 15000);
        QVERIFY2(stderrHas("AppCoordinator: TAP x=0.7500 y=0.7500 size=1.294 major=30.97"),
                 qPrintable(err));
        QTest::qWait(300);
        QCOMPARE(err.count("AppCoordinator: matched 'Right'"), 1);
        QCOMPARE(currentDesktop(session), 1);

        // The tray menu, opened by a click on the icon.
        // trayer has small helper windows too; its panel is the widest one.
        int x = 0, y = 0, width = 0, height = 0;
        for (const QString& id : session.run("xdotool", {"search", "--class", "trayer"})
                                     .split('\n', Qt::SkipEmptyParts)) {
            const QString shell = session.run("xdotool", {"getwindowgeometry", "--shell", id});
            const auto value = [&](const char* key) {
                for (const QString& l : shell.split('\n'))
                    if (l.startsWith(QLatin1String(key) + '='))
                        return l.mid(int(qstrlen(key)) + 1).toInt();
                return 0;
            };
            if (value("WIDTH") > width) {
                x = value("X");
                y = value("Y");
                width = value("WIDTH");
                height = value("HEIGHT");
            }
        }
        QVERIFY(width > 0);
        // The one icon sits at the panel's right end.
        session.run("xdotool", {"mousemove", QString::number(x + width - 12),
                                QString::number(y + height / 2), "click", "1"});
        QTest::qWait(1000);
        screenshot(session, shots + "/tray-menu.png");
        session.run("xdotool", {"key", "Escape"});
        QVERIFY2(!err.contains("AppCoordinator: WARN"), qPrintable(err));
    }

private:
    static int currentDesktop(const XSession& session) {
        // "0  * DG: ..." marks the current desktop.
        const QString out = session.run("wmctrl", {"-d"});
        for (const QString& l : out.split('\n'))
            if (l.contains(" * "))
                return l.section(' ', 0, 0).toInt();
        return -1;
    }
    static void screenshot(const XSession& session, const QString& path) {
        bool ok = false;
        session.run("import", {"-window", "root", path}, &ok, 15000);
        QVERIFY2(ok, qPrintable(path));
    }
};

QTEST_GUILESS_MAIN(AppE2ETest)
#include "AppE2ETest.moc"
