// The running program on a bare desktop: openbox with no tray and no touchpad. Nothing it
// cannot do is silent: the window says that no tray runs (and the icon docks once one comes),
// the walkthrough and the Permissions section explain the missing touchpad and claim no
// readiness, and a settings button opens the desktop's own panel where there is one and says
// on screen that none is needed where there is not.
#include "AppHarness.h"
#include "support/Palettes.h"

#include "AppAssembly.h"
#include "AppDelegate.h"
#include "DabswellApp.h"
#include "Models/AppSettings.h"
#include "Platform/UserDefaults.h"
#include "Views/Onboarding/OnboardingView.h"
#include "Views/SettingsWindow/SettingsWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QScrollArea>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTest>

using namespace dabswell;
using dabswell::test::AppHarness;

namespace {
AppHarness::Options bareDesktop() {
    AppHarness::Options o;
    o.tray = false;
    o.touchpad = false;
    return o;
}

// GUI thread only.
bool visible(const char* name) {
    return AppHarness::findVisible(QString::fromLatin1(name)) != nullptr;
}
QString labelText(const char* name) {
    auto* l = qobject_cast<QLabel*>(AppHarness::findVisible(QString::fromLatin1(name)));
    return l ? l->text() : QString();
}
QString alertText(const char* name) {
    auto* box = qobject_cast<QMessageBox*>(AppHarness::findVisible(QString::fromLatin1(name)));
    return box ? box->text() : QString();
}

// Each click lands a few pixels beside the last (see PermissionsE2ETest).
QPoint nextSpot() {
    static int k = 0;
    return QPoint(12 + 6 * (k++ % 6), 10);
}

// The palette the program starts with: the screens take their colours when they are built.
void usePalette(const QString& palette) {
    QApplication::setPalette(palette == QLatin1String("dark")
                                 ? test::darkPalette()
                                 : QApplication::style()->standardPalette());
}

void paletteRows() {
    QTest::addColumn<QString>("palette");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
}

const QString kNoPanel = QStringLiteral(
    "This desktop has no such settings panel: on X11 Dabswell needs no permission here.");
const QString kNoKeyboardPanel =
    QStringLiteral("This desktop has no keyboard shortcuts panel: on X11 Dabswell switches "
                   "desktops itself, so no shortcut is needed.");
} // namespace

class BareDesktopE2ETest : public QObject {
    Q_OBJECT
private slots:
    // No tray when the program starts: after a grace period the window says so, with how to
    // bring it back and quit; a tray that starts later still gets the icon.
    void noTrayIsToldAndTheIconDocksWhenATrayComes() {
        AppHarness& h = AppHarness::current();
        for (const QString& palette : {QStringLiteral("light"), QStringLiteral("dark")}) {
            usePalette(palette);
            QVERIFY(h.launch());
            h.run([&] {
                QVERIFY(h.waitFor([] { return visible("main-window"); }));
                AppHarness::sleep(1000);
                QVERIFY(!h.onMain([] { return visible("noTrayAlert"); })); // may be starting
                QVERIFY(h.waitFor([] { return visible("noTrayAlert"); },
                                  int(DabswellApp::kTrayGracePeriod * 1000) + 4000));
                QCOMPARE(h.onMain([] { return alertText("noTrayAlert"); }),
                         QStringLiteral("No system tray is running"));
                AppHarness::sleep(300);
                QVERIFY(h.screenshot(QStringLiteral("no-tray-notice-") + palette));
                QVERIFY(h.clickButton(QStringLiteral("OK")));
                QVERIFY(h.waitFor([] { return !visible("noTrayAlert"); }));
            });
        }
        h.run([&] {
            QVERIFY(h.startTray());
            QVERIFY(h.waitFor(
                [&h] {
                    QSystemTrayIcon* tray = h.assembly()->app().trayIcon();
                    return tray && !tray->geometry().isEmpty();
                },
                15000));
            QVERIFY(h.screenshot(QStringLiteral("no-tray-then-docked")));
            // Told once only.
            AppHarness::sleep(500);
            QVERIFY(!h.onMain([] { return visible("noTrayAlert"); }));
        });
        usePalette(QStringLiteral("light"));
    }

    // No readable touchpad: both later walkthrough steps say why and how to fix it, and the
    // last one does not call Dabswell ready.
    void walkthroughExplainsTheMissingTouchpad_data() { paletteRows(); }
    void walkthroughExplainsTheMissingTouchpad() {
        QFETCH(QString, palette);
        AppHarness& h = AppHarness::current();
        h.shutDown();
        usePalette(palette);
        // A first launch again: the walkthrough comes up.
        AppSettings(UserDefaults::standard()).setHasCompletedOnboarding(false);
        QVERIFY(h.launch(false));
        const auto step = [&h] {
            OnboardingView* view = h.assembly()->delegate().onboardingView();
            return view ? view->currentStep() : -1;
        };
        h.run([&] {
            QVERIFY(h.waitFor([] { return visible("onboarding.welcomeStep"); }));
            QVERIFY(h.click(QStringLiteral("onboarding.next"), nextSpot()));
            QVERIFY(h.waitFor([&] { return step() == 1; }));
            QVERIFY(h.waitFor([] { return visible("touchpadNotice"); }));
            QCOMPARE(h.onMain([] { return labelText("touchpadNoticeReason"); }),
                     QStringLiteral("No touchpad found — taps cannot be detected."));
            QVERIFY(h.onMain([] {
                         return labelText("touchpadNoticeFix");
                     }).contains(QStringLiteral("70-dabswell-touchpad.rules")));
            AppHarness::sleep(200);
            QVERIFY(h.screenshot("no-touchpad-walkthrough-permissions-" + palette));

            QVERIFY(h.click(QStringLiteral("onboarding.next"), nextSpot()));
            QVERIFY(h.waitFor([&] { return step() == 2; }));
            QVERIFY(h.waitFor([] { return visible("onboarding.doneStep"); }));
            QVERIFY(h.waitFor([] { return visible("touchpadNotice"); }));
            QCOMPARE(h.onMain([] { return labelText("onboarding.doneHeading"); }),
                     QStringLiteral("Almost Set"));
            const QString subtitle = h.onMain([] { return labelText("onboarding.doneSubtitle"); });
            QVERIFY2(!subtitle.contains(QStringLiteral("ready")), qPrintable(subtitle));
            AppHarness::sleep(200);
            QVERIFY(h.screenshot("no-touchpad-walkthrough-done-" + palette));
            QVERIFY(h.click(QStringLiteral("onboarding.next"), nextSpot()));
            QVERIFY(h.waitFor([] { return !visible("onboarding-window"); }));
        });
    }

    // The Permissions section: the touchpad notice; "Open Keyboard Shortcuts" and "Grant + Open
    // Settings" say on screen that this desktop has no such panel; once a keyboard shortcuts
    // panel is installed (a desktop entry in the user's application folder), it is opened.
    void settingsButtonsOpenThePanelOrSaySo_data() { paletteRows(); }
    void settingsButtonsOpenThePanelOrSaySo() {
        QFETCH(QString, palette);
        AppHarness& h = AppHarness::current();
        usePalette(palette);
        QVERIFY(h.launch());
        const QString opened = h.session().scratchPath() + QStringLiteral("/panel-opened");
        h.run([&] {
            QVERIFY(h.click(QStringLiteral("sidebarRow.Permissions")));
            QVERIFY(h.waitFor([] { return visible("perm.row.accessibility"); }));
            QVERIFY(h.waitFor([] { return visible("touchpadNotice"); }));
            AppHarness::sleep(200);
            QVERIFY(h.screenshot("no-touchpad-permissions-" + palette));

            h.onMain([] {
                auto* scroll = qobject_cast<QScrollArea*>(AppHarness::findVisible("perm.scroll"));
                scroll->ensureWidgetVisible(AppHarness::findVisible("perm.openKeyboardShortcuts"));
            });
            QVERIFY(h.click(QStringLiteral("perm.openKeyboardShortcuts")));
            QVERIFY(h.waitFor([] { return visible("openFailedAlert"); }));
            QCOMPARE(h.onMain([] { return alertText("openFailedAlert"); }), kNoKeyboardPanel);
            QVERIFY(h.screenshot("no-settings-panel-keyboard-" + palette));
            QVERIFY(h.clickButton(QStringLiteral("OK")));
            QVERIFY(h.waitFor([] { return !visible("openFailedAlert"); }));

            h.onMain([] {
                auto* scroll = qobject_cast<QScrollArea*>(AppHarness::findVisible("perm.scroll"));
                scroll->ensureWidgetVisible(AppHarness::findVisible("perm.grant.accessibility"));
            });
            QVERIFY(h.click(QStringLiteral("perm.grant.accessibility")));
            QVERIFY(h.waitFor([] { return visible("openFailedAlert"); }));
            QCOMPARE(h.onMain([] { return alertText("openFailedAlert"); }), kNoPanel);
            QVERIFY(h.screenshot("no-settings-panel-privacy-" + palette));
            QVERIFY(h.clickButton(QStringLiteral("OK")));
            QVERIFY(h.waitFor([] { return !visible("openFailedAlert"); }));
        });

        if (palette != QLatin1String("dark"))
            return;
        // GNOME's keyboard panel, as its desktop entry names it; here it leaves a file.
        QFile entry(h.dataHome() + QStringLiteral("/applications/gnome-keyboard-panel.desktop"));
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Keyboard\nNoDisplay=true\n"
                    "Exec=/usr/bin/touch " +
                    opened.toUtf8() + "\n");
        entry.close();
        QTest::qWait(500); // GIO sees the new entry through its folder monitor
        h.run([&] {
            h.onMain([] {
                auto* scroll = qobject_cast<QScrollArea*>(AppHarness::findVisible("perm.scroll"));
                scroll->ensureWidgetVisible(AppHarness::findVisible("perm.openKeyboardShortcuts"));
            });
            QVERIFY(h.click(QStringLiteral("perm.openKeyboardShortcuts")));
            QVERIFY(h.waitFor([&] { return QFile::exists(opened); }, 8000));
            AppHarness::sleep(500);
            QVERIFY(!h.onMain([] { return visible("openFailedAlert"); }));
        });
        usePalette(QStringLiteral("light"));
    }
};

DABSWELL_APP_E2E_MAIN_WITH(BareDesktopE2ETest, bareDesktop())
#include "BareDesktopE2ETest.moc"
