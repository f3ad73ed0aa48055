// Running applications matched to desktop entries in a real session: the entry a window names
// itself comes before the class and program rules.
#include "Platform/Workspace.h"
#include "Platform/X11/LinuxPlatform.h"
#include "Platform/X11/XConnection.h"
#include "support/XSession.h"

#include <QtTest>

using namespace dabswell;
using namespace std::chrono_literals;

namespace {
// The entry the client's window class points at, and the one its properties name.
const QString kByClass = QStringLiteral("org.dabswell.ByClass");
const QString kNamed = QStringLiteral("org.dabswell.Named");
} // namespace

class X11DesktopEntryMatchTest : public QObject {
    Q_OBJECT

    test::XSession session_;
    QTemporaryDir dataHome_;
    std::unique_ptr<x11::LinuxPlatform> platform_;
    QProcess* client_ = nullptr;

    QString entryPath(const QString& id) const {
        return dataHome_.filePath(QStringLiteral("applications/%1.desktop").arg(id));
    }
    void writeEntry(const QString& id, const QString& body) {
        QFile f(entryPath(id));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(("[Desktop Entry]\nType=Application\n" + body).toUtf8());
    }

private slots:
    void initTestCase() {
        // GIO reads the application folders once; they must be in place before first use.
        QVERIFY(dataHome_.isValid());
        QVERIFY(QDir(dataHome_.path()).mkpath("applications"));
        qputenv("XDG_DATA_HOME", dataHome_.path().toLocal8Bit());
        const QString client = qEnvironmentVariable("DABSWELL_TEST_CLIENT");
        writeEntry(kByClass, QStringLiteral("Name=By Class\nExec=%1\n"
                                            "StartupWMClass=dabswell-testclient\n")
                                 .arg(client));
        writeEntry(kNamed, QStringLiteral("Name=Named\nExec=/bin/true\n"));
        QVERIFY2(session_.start(), qPrintable(session_.error()));
        platform_ = x11::LinuxPlatform::create(session_.display().toLocal8Bit());
        QVERIFY(platform_);
        client_ = session_.startClient(client, {"--window-title", "Match me"});
        QVERIFY(client_);
        QVERIFY(platform_->connection().waitUntil(
            [&] {
                for (const auto& w : platform_->connection().windows())
                    if (w.title == QLatin1String("Match me"))
                        return true;
                return false;
            },
            10s));
    }

    void windowsAreMatchedByTheEntryTheyName_data() {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("value"); // "@path" stands for the named entry's file
        QTest::addColumn<QString>("expected");
        QTest::newRow("none: window class") << ""
                                            << "" << kByClass;
        QTest::newRow("GTK application id") << "_GTK_APPLICATION_ID" << kNamed << kNamed;
        QTest::newRow("KDE desktop file, id")
            << "_KDE_NET_WM_DESKTOP_FILE" << kNamed + ".desktop" << kNamed;
        QTest::newRow("KDE desktop file, path") << "_KDE_NET_WM_DESKTOP_FILE"
                                                << "@path" << kNamed;
        QTest::newRow("an entry that does not exist: window class")
            << "_GTK_APPLICATION_ID"
            << "org.dabswell.Missing" << kByClass;
    }
    void windowsAreMatchedByTheEntryTheyName() {
        QFETCH(QString, property);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        x11::WindowId window = 0;
        for (const auto& w : platform_->connection().windows())
            if (w.title == QLatin1String("Match me"))
                window = w.id;
        QVERIFY(window);
        const QString id = QString::number(window);
        for (const char* p : {"_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE"})
            session_.run("xprop", {"-id", id, "-remove", p});
        if (!property.isEmpty()) {
            bool ok = false;
            session_.run("xprop",
                         {"-id", id, "-f", property, "8u", "-set", property,
                          value == "@path" ? entryPath(kNamed) : value},
                         &ok);
            QVERIFY(ok);
        }
        const auto app = platform_->services().workspace.runningApplication(
            static_cast<std::int32_t>(client_->processId()));
        QVERIFY(app);
        QCOMPARE(app->bundleIdentifier, expected);
    }
};

QTEST_GUILESS_MAIN(X11DesktopEntryMatchTest)
#include "X11DesktopEntryMatchTest.moc"
