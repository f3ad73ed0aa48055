// The settings window brought forward by "Show Dabswell" and by launching Dabswell again,
// from wherever it is: minimised, on another desktop, under another window, or closed. And the
// General screen at the window's minimum, with a touchpad and without one.
#include "AppHarness.h"

#include "AppAssembly.h"
#include "DabswellApp.h"
#include "MenuBarMenu.h"
#include "Views/SettingsWindow/SettingsWindow.h"

#include <QAction>
#include <QTest>

using namespace dabswell;
using dabswell::test::AppHarness;

namespace {
enum class Place { minimised, otherDesktop, covered, closed };
enum class Way { showDabswell, launchAgain };

// One property of a window (or of the root) as xprop prints it, after the "=" or ":".
QString xprop(const QStringList& args) {
    const QString out = AppHarness::current().session().run(QStringLiteral("xprop"), args);
    return out.section(QRegularExpression(QStringLiteral("[=:]")), 1).trimmed();
}
quint64 activeWindow() {
    return xprop({"-root", "_NET_ACTIVE_WINDOW"}).section(' ', -1).toULongLong(nullptr, 16);
}
bool iconic(quint64 id) {
    return AppHarness::current()
        .session()
        .run(QStringLiteral("xprop"), {"-id", QString::number(id), "WM_STATE"})
        .contains(QStringLiteral("Iconic"));
}
} // namespace

class WindowForwardE2ETest : public QObject {
    Q_OBJECT

    AppHarness& h = AppHarness::current();
    SettingsWindow& window() { return h.assembly()->app().settingsWindow(); }
    quint64 windowId() {
        return h.onMain([&] { return quint64(window().internalWinId()); });
    }
    void trigger(Way way) {
        h.onMain([&] {
            if (way == Way::launchAgain) {
                h.assembly()->reopen();
                return;
            }
            for (QAction* a : h.assembly()->app().menu().actions())
                if (a->text() == QStringLiteral("Show Dabswell"))
                    a->trigger();
        });
    }

private slots:
    void initTestCase() { QVERIFY(h.launch()); }

    void broughtForward_data() {
        QTest::addColumn<Place>("place");
        QTest::addColumn<Way>("way");
        for (auto [way, wayName] : {std::pair{Way::showDabswell, "Show Dabswell"},
                                    std::pair{Way::launchAgain, "launched again"}}) {
            const QByteArray w(wayName);
            QTest::newRow(("minimised, " + w).constData()) << Place::minimised << way;
            QTest::newRow(("other desktop, " + w).constData()) << Place::otherDesktop << way;
            QTest::newRow(("covered, " + w).constData()) << Place::covered << way;
            QTest::newRow(("closed, " + w).constData()) << Place::closed << way;
        }
    }
    void broughtForward() {
        QFETCH(Place, place);
        QFETCH(Way, way);
        h.run([&] {
            // Start from the window shown and active on desktop 0.
            trigger(Way::showDabswell);
            h.session().run("wmctrl", {"-s", "0"});
            trigger(Way::showDabswell);
            QVERIFY(h.waitFor([&] { return window().isVisible(); }));
            quint64 id = windowId();
            QVERIFY(h.waitFor([&] { return activeWindow() == id; }, 5000));
            QProcess* cover = nullptr;
            switch (place) {
            case Place::minimised:
                h.session().run("xdotool", {"windowminimize", QString::number(id)});
                QVERIFY(h.waitFor([&] { return iconic(id); }));
                break;
            case Place::otherDesktop:
                h.session().run("wmctrl", {"-s", "1"});
                QVERIFY(h.waitFor([&] { return h.currentDesktop() == 1; }));
                break;
            case Place::covered:
                cover = h.session().startClient(
                    "xmessage", {"-geometry", "700x500+0+0", "-title", "cover", "cover"});
                QVERIFY(cover);
                QVERIFY(h.waitFor(
                    [&] {
                        // The window manager need not focus a new window by itself.
                        h.session().run("wmctrl", {"-a", "cover"});
                        return activeWindow() != id && activeWindow() != 0;
                    },
                    8000));
                break;
            case Place::closed:
                h.onMain([&] { window().close(); });
                QVERIFY(h.waitFor([&] { return !window().isVisible(); }));
                break;
            }

            trigger(way);
            QVERIFY(h.waitFor([&] { return window().isVisible(); }));
            id = windowId();
            QVERIFY2(h.waitFor([&] { return activeWindow() == id; }, 5000),
                     qPrintable(QStringLiteral("active 0x%1, ours 0x%2")
                                    .arg(activeWindow(), 0, 16)
                                    .arg(id, 0, 16)));
            QVERIFY(!iconic(id));
            QCOMPARE(h.currentDesktop(), 0);
            if (cover) {
                cover->terminate();
                cover->waitForFinished(3000);
            }
        });
    }

    // Screenshots for a person to look at: the General screen at the window's minimum, then
    // with the touchpad gone.
    void generalScreenAtTheMinimum() {
        h.run([&] {
            trigger(Way::showDabswell);
            h.onMain([&] {
                window().resize(SettingsWindow::kMinimumWidth, SettingsWindow::kMinimumHeight);
                window().move(40, 40);
            });
            QVERIFY(h.waitFor([&] { return window().size() == QSize(600, 400); }));
            QVERIFY(h.waitFor([] { return AppHarness::findVisible("readoutHint") != nullptr; }));
            QVERIFY(h.screenshot(QStringLiteral("general-600x400")));
            QVERIFY(h.unplugTouchpad());
            QVERIFY(h.waitFor(
                [] { return AppHarness::findVisible("readoutTouchpadProblem") != nullptr; }, 8000));
            QVERIFY(AppHarness::findVisible("readoutHint") == nullptr);
            QVERIFY(h.screenshot(QStringLiteral("general-no-touchpad")));
        });
    }
};

DABSWELL_APP_E2E_MAIN(WindowForwardE2ETest)
#include "WindowForwardE2ETest.moc"
