// The install for real: `cmake --install` into a temporary prefix, then the installed program
// started in a virtual session with a tray, on light and dark panels.
#include "Platform/Workspace.h"
#include "Platform/X11/DesktopEntries.h"
#include "Platform/X11/LinuxPlatform.h"
#include "support/XSession.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace dabswell;
using dabswell::test::XSession;

namespace {

const QString kId = QStringLiteral("org.dabswell.Dabswell");

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

Rect geometry(const XSession& session, const QString& window) {
    const QString shell = session.run("xdotool", {"getwindowgeometry", "--shell", window});
    Rect r;
    for (const QString& l : shell.split('\n')) {
        const QString value = l.section('=', 1);
        if (l.startsWith("X="))
            r.x = value.toInt();
        else if (l.startsWith("Y="))
            r.y = value.toInt();
        else if (l.startsWith("WIDTH="))
            r.width = value.toInt();
        else if (l.startsWith("HEIGHT="))
            r.height = value.toInt();
    }
    return r;
}

// Announces tray colours the way a tray manager does: _NET_SYSTEM_TRAY_COLORS on the window
// that owns the tray selection. trayer announces none of its own.
bool announceTrayColours(const QString& display, const std::vector<std::uint32_t>& values) {
    xcb_connection_t* c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    const auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(qstrlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    };
    bool ok = false;
    if (!xcb_connection_has_error(c)) {
        xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
            c, xcb_get_selection_owner(c, atom("_NET_SYSTEM_TRAY_S0")), nullptr);
        if (owner && owner->owner != XCB_WINDOW_NONE) {
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, owner->owner,
                                atom("_NET_SYSTEM_TRAY_COLORS"), XCB_ATOM_CARDINAL, 32,
                                static_cast<std::uint32_t>(values.size()), values.data());
            // A round trip: the change is made before the connection closes.
            std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
            ok = !xcb_connection_has_error(c);
        }
        std::free(owner);
    }
    xcb_disconnect(c);
    return ok;
}

int distance(QColor a, QColor b) {
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
}

} // namespace

class InstallTest : public QObject {
    Q_OBJECT

    QTemporaryDir scratch_;
    QString prefix_;

    QString installed(const QString& relative) const { return QDir(prefix_).filePath(relative); }

    // The screen area as a PNG for a person to look at, and as an image for the test.
    static QImage shoot(const XSession& session, const Rect& r, const QString& name) {
        const QString shots = qEnvironmentVariable("DABSWELL_SCREENSHOTS");
        QDir().mkpath(shots);
        const QString path = QDir(shots).filePath(name);
        bool ok = false;
        session.run("import",
                    {"-window", "root", "-crop",
                     QStringLiteral("%1x%2+%3+%4").arg(r.width).arg(r.height).arg(r.x).arg(r.y),
                     "+repage", path},
                    &ok, 15000);
        return ok ? QImage(path) : QImage();
    }

    // trayer's panel: the widest of its windows.
    static Rect trayPanel(const XSession& session) {
        Rect best;
        for (const QString& id : session.run("xdotool", {"search", "--class", "trayer"})
                                     .split('\n', Qt::SkipEmptyParts)) {
            const Rect r = geometry(session, id);
            if (r.width > best.width)
                best = r;
        }
        return best;
    }

private slots:
    void initTestCase() {
        QVERIFY(scratch_.isValid());
        prefix_ = scratch_.filePath("prefix");
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(qEnvironmentVariable("DABSWELL_CMAKE"),
                      {"--install", qEnvironmentVariable("DABSWELL_BUILD_DIR"), "--prefix", prefix_,
                       "--strip"});
        QVERIFY(install.waitForFinished(60000));
        QVERIFY2(install.exitCode() == 0, install.readAll().constData());
        // The desktop-entry reader of this process sees the prefix's entries as a desktop
        // would that has the prefix among its data folders.
        QDir().mkpath(scratch_.filePath("data-home"));
        qputenv("XDG_DATA_HOME", scratch_.filePath("data-home").toLocal8Bit());
        qputenv("XDG_DATA_DIRS", (installed("share") + ":/usr/share").toLocal8Bit());
    }

    void installsTheProgramsFiles_data() {
        QTest::addColumn<QString>("path");
        for (const char* p :
             {"bin/Dabswell", "lib/dabswell/libMultitouchSupport.so", "share/dabswell/Info.json",
              "share/dabswell/70-dabswell-touchpad.rules",
              "share/applications/org.dabswell.Dabswell.desktop",
              "share/icons/hicolor/scalable/apps/org.dabswell.Dabswell.svg",
              "share/icons/hicolor/symbolic/apps/org.dabswell.Dabswell-symbolic.svg"})
            QTest::newRow(p) << QString::fromLatin1(p);
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
            QTest::addRow("%dx%d png", size, size)
                << QStringLiteral("share/icons/hicolor/%1x%1/apps/org.dabswell.Dabswell.png")
                       .arg(size);
    }
    void installsTheProgramsFiles() {
        QFETCH(QString, path);
        QVERIFY2(QFileInfo(installed(path)).isFile(), qPrintable(path));
        const QRegularExpression png("/(\\d+)x\\1/");
        if (const auto m = png.match(path); m.hasMatch()) {
            const int size = m.captured(1).toInt();
            QCOMPARE(QImage(installed(path)).size(), QSize(size, size));
        }
    }

    // The entry's id is the bundle identifier, so the program's windows are matched to it.
    void desktopEntryIsNamedByTheBundleIdentifier() {
        QFile info(installed("share/dabswell/Info.json"));
        QVERIFY(info.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(info.readAll()).object().value("CFBundleIdentifier"), kId);
        const auto entry = x11::DesktopEntries::byId(kId);
        QVERIFY(entry);
        QCOMPARE(entry->name, QStringLiteral("Dabswell"));
        QCOMPARE(entry->executable, QStringLiteral("Dabswell"));
        // It starts the installed program wherever the prefix is, on the PATH or not.
        QFile desktop(entry->path);
        QVERIFY(desktop.open(QIODevice::ReadOnly));
        QVERIFY(desktop.readAll().contains(
            ("\nExec=\"" + installed("bin/Dabswell") + "\"\n").toUtf8()));
        QCOMPARE(entry->iconName, kId);
        QCOMPARE(entry->startupWMClass, QStringLiteral("Dabswell"));
        QVERIFY(entry->shown);

        QFile rule(installed("share/dabswell/70-dabswell-touchpad.rules"));
        QVERIFY(rule.open(QIODevice::ReadOnly));
        QVERIFY(rule.readAll().contains("ENV{ID_INPUT_TOUCHPAD}==\"1\", TAG+=\"uaccess\""));
    }

    // As the desktop's menus read it: no error, no warning, no hint (two main categories,
    // for one, would list the program twice).
    void desktopEntryValidates() {
        QProcess validate;
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start(QStringLiteral("desktop-file-validate"),
                       {installed("share/applications/org.dabswell.Dabswell.desktop")});
        if (!validate.waitForStarted())
            QFAIL("desktop-file-validate is not installed (scripts/deps installs it)");
        QVERIFY(validate.waitForFinished(15000));
        const QByteArray output = validate.readAll();
        QVERIFY2(validate.exitCode() == 0 && output.isEmpty(), output.constData());
    }

    void installedFilesCarryNoBuildPath_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("program") << "bin/Dabswell";
        QTest::newRow("touchpad library") << "lib/dabswell/libMultitouchSupport.so";
    }
    void installedFilesCarryNoBuildPath() {
#ifdef DABSWELL_SANITIZED
        QSKIP("a sanitizer build keeps its source paths for its reports");
#endif
        QFETCH(QString, path);
        QFile f(installed(path));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        for (const char* var : {"DABSWELL_BUILD_DIR", "DABSWELL_SOURCE_DIR"}) {
            const QByteArray dir = qgetenv(var);
            QVERIFY(!dir.isEmpty());
            QVERIFY2(!bytes.contains(dir), dir.constData());
        }
    }

    // The installed program started from its prefix finds its touchpad library and its icon,
    // is matched to its own desktop entry, and its tray glyph reads on the panel.
    void installedProgramRuns_data() {
        QTest::addColumn<QString>("tint");
        QTest::addColumn<bool>("announced"); // orange as the tray's foreground
        QTest::addColumn<QString>("screenshot");
        QTest::newRow("light panel") << "0xdddddd" << false << "tray-light-panel.png";
        QTest::newRow("dark panel") << "0x202020" << false << "tray-dark-panel.png";
        QTest::newRow("dark panel announcing orange")
            << "0x202020" << true << "tray-announced-colour.png";
    }
    void installedProgramRuns() {
        QFETCH(QString, tint);
        QFETCH(bool, announced);
        QFETCH(QString, screenshot);
        XSession session;
        QVERIFY2(session.start(), qPrintable(session.error()));
        QVERIFY(session.startClient("trayer",
                                    {"--edge", "top", "--align", "right", "--widthtype", "pixel",
                                     "--width", "120", "--height", "28", "--SetDockType", "true",
                                     // An opaque tint: the panel is exactly that colour.
                                     "--transparent", "true", "--alpha", "0", "--tint", tint}));
        QTRY_VERIFY_WITH_TIMEOUT(trayPanel(session).width > 0, 5000);
        QProcessEnvironment env = session.environment();
        const QString runtime = QDir(session.scratchPath()).filePath("runtime");
        QVERIFY(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert("XDG_RUNTIME_DIR", runtime);
        // Only the system's data folders: the icon cannot come from the prefix through them.
        env.insert("XDG_DATA_DIRS", "/usr/share");
        env.insert("XDG_DATA_HOME", QDir(session.scratchPath()).filePath("data"));
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(installed("bin/Dabswell"), {});
        QVERIFY(app.waitForStarted(5000));
        const auto stop = qScopeGuard([&app] {
            app.terminate();
            if (!app.waitForFinished(3000))
                app.kill();
            app.waitForFinished(1000);
        });
        QString out;
        const auto said = [&](const QString& line) {
            out += QString::fromUtf8(app.readAllStandardOutput() + app.readAllStandardError());
            return out.contains(line);
        };
        QTRY_VERIFY2_WITH_TIMEOUT(said("MultitouchManager: framework symbols loaded successfully"),
                                  qPrintable(out), 10000);

        // A fresh user: the settings window and the walkthrough, each with the icon.
        // The widest match: the embedded tray icon's window may carry the same name.
        const auto windowNamed = [&](const QString& title) {
            QString best;
            int width = 0;
            for (const QString& id :
                 session
                     .run("xdotool", {"search", "--pid", QString::number(app.processId()),
                                      "--onlyvisible", "--name", "^" + title + "$"})
                     .split('\n', Qt::SkipEmptyParts))
                if (const int w = geometry(session, id).width; w > width && w > 100) {
                    best = id;
                    width = w;
                }
            return best;
        };
        QString settings, welcome;
        QTRY_VERIFY_WITH_TIMEOUT(!(settings = windowNamed("Dabswell")).isEmpty(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!(welcome = windowNamed("Welcome to Dabswell")).isEmpty(), 10000);
        for (const QString& w : {settings, welcome}) {
            const QString icon = session.run("xprop", {"-id", w, "_NET_WM_ICON"});
            // The largest size Qt offers the window manager, from the installed drawing.
            QVERIFY2(icon.contains("_NET_WM_ICON(CARDINAL) = ") &&
                         icon.contains("Icon (128 x 128)"),
                     qPrintable(icon.left(200)));
        }

        auto platform = x11::LinuxPlatform::create(session.display().toLocal8Bit());
        QVERIFY(platform);
        const auto self = platform->services().workspace.runningApplication(
            static_cast<std::int32_t>(app.processId()));
        QVERIFY(self);
        QCOMPARE(self->bundleIdentifier, kId);

        // The glyph against its panel: the icon sits at the panel's right end. A tray that
        // announces its colours after the icon docked is followed: foreground orange, then
        // the error, warning and success colours.
        if (announced)
            QVERIFY(announceTrayColours(session.display(), {0xFFFF, 0x8000, 0, 0xFFFF, 0, 0, 0xFFFF,
                                                            0xFFFF, 0, 0, 0xFFFF, 0}));
        int standsOut = 0, announcedColour = 0;
        const auto look = [&] {
            const Rect panel = trayPanel(session);
            const QImage shot = shoot(session, panel, screenshot);
            standsOut = announcedColour = 0;
            if (shot.isNull())
                return false;
            const QColor background = shot.pixelColor(4, shot.height() / 2);
            for (int x = shot.width() - panel.height; x < shot.width(); ++x)
                for (int y = 0; y < shot.height(); ++y) {
                    const QColor c = shot.pixelColor(x, y);
                    standsOut += distance(c, background) >= 300;
                    announcedColour += distance(c, QColor(255, 128, 0)) < 60;
                }
            return standsOut >= 20 && (announced ? announcedColour >= 20 : announcedColour == 0);
        };
        QTest::qWait(500);
        QTRY_VERIFY2_WITH_TIMEOUT(look(),
                                  qPrintable(QStringLiteral("%1 pixels stand out, %2 orange")
                                                 .arg(standsOut)
                                                 .arg(announcedColour)),
                                  8000);

        if (tint == QLatin1String("0xdddddd")) {
            // The walkthrough's title bar with the icon openbox shows at its left.
            // The frame's top edge down to the client's: the title bar. The frame is the
            // client's ancestor just below the root window.
            QString frameId = welcome;
            for (int depth = 0; depth < 4; ++depth) {
                const QString tree = session.run("xwininfo", {"-tree", "-id", frameId});
                const auto parent =
                    QRegularExpression("Parent window id: (0x[0-9a-f]+)( \\(the root window\\))?")
                        .match(tree);
                QVERIFY2(parent.hasMatch(), qPrintable(tree));
                if (!parent.captured(2).isEmpty())
                    break;
                frameId = parent.captured(1);
            }
            const QString frame = session.run("xwininfo", {"-id", frameId});
            const auto top = QRegularExpression("Absolute upper-left Y:\\s+(\\d+)").match(frame);
            QVERIFY2(top.hasMatch(), qPrintable(frame));
            const Rect client = geometry(session, welcome);
            const int frameTop = top.captured(1).toInt();
            QVERIFY(client.y > frameTop);
            QVERIFY(!shoot(session, {client.x - 8, frameTop, 360, client.y - frameTop + 4},
                           "window-title-bar.png")
                         .isNull());
        }
    }
};

QTEST_GUILESS_MAIN(InstallTest)
#include "InstallTest.moc"
