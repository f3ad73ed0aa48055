// Every screen, sheet, picker and the tray menu on Fusion's light look and on a dark one,
// reached by real clicks and typing, with a screenshot of each for a person to look at:
// screenshots/look-<screen>-light.png and -dark.png.
#include "AppHarness.h"

#include "AppAssembly.h"
#include "AppDelegate.h"
#include "DabswellApp.h"
#include "Managers/InstalledAppsProvider.h"
#include "MenuBarMenu.h"
#include "Models/AppSettings.h"
#include "Platform/UserDefaults.h"
#include "Views/Onboarding/OnboardingView.h"
#include "Views/Pickers/AppPickerListModel.h"
#include "Views/Pickers/AppPickerView.h"
#include "Views/SettingsWindow/SettingsWindow.h"
#include "support/Palettes.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QMenu>
#include <QScrollArea>
#include <QSystemTrayIcon>
#include <QTest>

using namespace dabswell;
using dabswell::test::AppHarness;

#define STEP(x)                                                                                    \
    do {                                                                                           \
        if (!(x)) {                                                                                \
            qWarning("step failed: %s", #x);                                                       \
            return false;                                                                          \
        }                                                                                          \
    } while (false)

namespace {
const QString kNotesId = QStringLiteral("org.example.Notes");

bool visible(const char* name) {
    return AppHarness::findVisible(QString::fromLatin1(name)) != nullptr;
}

bool scrollTo(AppHarness& h, const char* scrollName, const char* objectName) {
    return h.onMain([&] {
        QWidget* target = AppHarness::findVisible(QString::fromLatin1(objectName));
        auto* scroll =
            qobject_cast<QScrollArea*>(AppHarness::findVisible(QString::fromLatin1(scrollName)));
        if (!target || !scroll)
            return false;
        scroll->ensureWidgetVisible(target);
        return true;
    });
}

// The walkthrough's three steps, then Get Started.
bool walkthrough(AppHarness& h, const QString& look) {
    const auto step = [&h] {
        OnboardingView* view = h.assembly()->delegate().onboardingView();
        return view ? view->currentStep() : -1;
    };
    STEP(h.waitFor([] { return visible("onboarding.welcomeStep"); }));
    STEP(h.screenshot(QStringLiteral("look-walkthrough-1-welcome-") + look));
    for (int next = 1; next <= 2; ++next) {
        STEP(h.click(QStringLiteral("onboarding.next")));
        STEP(h.waitFor([&] { return step() == next; }));
        AppHarness::sleep(300);
        STEP(h.screenshot(
            QStringLiteral("look-walkthrough-%1-%2-")
                .arg(next + 1)
                .arg(next == 1 ? QStringLiteral("permissions") : QStringLiteral("done")) +
            look));
    }
    STEP(h.click(QStringLiteral("onboarding.next")));
    STEP(h.waitFor([] { return !visible("onboarding-window"); }));
    return true;
}

bool settingsSections(AppHarness& h, const QString& look) {
    STEP(h.waitFor([] { return visible("main-window"); }));
    STEP(h.onMain([] {
        AppHarness::current().assembly()->app().settingsWindow().resize(760, 760);
        return true;
    }));
    AppHarness::sleep(800);
    STEP(h.click(QStringLiteral("sidebarRow.General")));
    STEP(h.waitFor([] { return visible("generalScroll"); }));
    STEP(h.screenshot(QStringLiteral("look-general-") + look));
    STEP(h.click(QStringLiteral("sidebarRow.Permissions")));
    STEP(h.waitFor([] { return visible("perm.row.accessibility"); }));
    AppHarness::sleep(300);
    STEP(h.screenshot(QStringLiteral("look-permissions-") + look));
    STEP(h.click(QStringLiteral("sidebarRow.Tap")));
    STEP(h.waitFor([] { return visible("tap.bindingsMap"); }));
    STEP(h.screenshot(QStringLiteral("look-tap-") + look));
    return true;
}

bool profileSheets(AppHarness& h, const QString& look) {
    STEP(scrollTo(h, "tap.scroll", "tap.newProfile"));
    STEP(h.click(QStringLiteral("tap.newProfile")));
    STEP(h.waitFor([] { return visible("tap.newProfileSheet"); }));
    STEP(h.typeText(QStringLiteral("Work & Play")));
    STEP(h.screenshot(QStringLiteral("look-new-profile-sheet-") + look));
    STEP(h.key(QStringLiteral("Return")));
    STEP(h.waitFor([] { return !visible("tap.newProfileSheet"); }));
    STEP(h.click(QStringLiteral("tap.renameProfile")));
    STEP(h.waitFor([] { return visible("tap.renameProfileSheet"); }));
    STEP(h.screenshot(QStringLiteral("look-rename-profile-sheet-") + look));
    STEP(h.key(QStringLiteral("Escape")));
    STEP(h.waitFor([] { return !visible("tap.renameProfileSheet"); }));
    STEP(h.click(QStringLiteral("tap.deleteProfile")));
    STEP(h.waitFor([] { return visible("tap.deleteProfileDialog"); }));
    STEP(h.screenshot(QStringLiteral("look-delete-profile-dialog-") + look));
    STEP(h.clickButton(QStringLiteral("Cancel")));
    STEP(h.waitFor([] { return !visible("tap.deleteProfileDialog"); }));
    return true;
}

bool chooseAction(AppHarness& h, int stepsDown) {
    STEP(h.click(QStringLiteral("editor.action")));
    for (int i = 0; i < stepsDown; ++i)
        STEP(h.key(QStringLiteral("Down")));
    STEP(h.key(QStringLiteral("Return")));
    return true;
}

bool scanDone(const char* pickerName) {
    auto* p =
        qobject_cast<AppPickerView*>(AppHarness::findVisible(QString::fromLatin1(pickerName)));
    return p && p->provider() && !p->provider()->isLoading();
}

bool editorAndPickers(AppHarness& h, const QString& look) {
    STEP(scrollTo(h, "tap.scroll", "tap.addBinding"));
    STEP(h.click(QStringLiteral("tap.addBinding")));
    STEP(h.waitFor([] { return visible("tap.bindingEditor"); }));
    AppHarness::sleep(300);
    STEP(h.screenshot(QStringLiteral("look-editor-new-") + look));
    // Its lower part: the radius and pressure sliders (pressure at 0), the click check box.
    STEP(scrollTo(h, "editor.scroll", "editor.pressureSlider"));
    AppHarness::sleep(300);
    STEP(h.screenshot(QStringLiteral("look-editor-settings-") + look));
    STEP(scrollTo(h, "editor.scroll", "editor.action"));
    STEP(chooseAction(h, 2)); // Switch Desktop Right → Open App
    STEP(h.waitFor([] { return scanDone("editor.openAppPicker"); }, 20000));
    AppHarness::sleep(300);
    STEP(h.screenshot(QStringLiteral("look-picker-app-") + look));
    STEP(chooseAction(h, 1)); // → Focus Window
    STEP(h.waitFor([] { return scanDone("editor.focusAppPicker"); }, 20000));
    // The one application listed, chosen: its chip, then the window list, which finds it is
    // not running.
    QPoint row;
    STEP(h.waitFor([&] {
        auto* list = qobject_cast<QListView*>(AppHarness::findVisible("appPicker.list"));
        if (!list || list->model()->rowCount() < 1)
            return false;
        for (int r = 0; r < list->model()->rowCount(); ++r) {
            const QModelIndex i = list->model()->index(r, 0);
            if (i.data(AppPickerListModel::IdRole).toString() == kNotesId) {
                list->scrollTo(i);
                row = list->viewport()->mapToGlobal(list->visualRect(i).center());
                return true;
            }
        }
        return false;
    }));
    STEP(h.clickAt(row));
    STEP(h.waitFor([] { return visible("windowPicker.refresh"); }));
    STEP(h.click(QStringLiteral("windowPicker.refresh")));
    STEP(h.waitFor([] { return visible("windowPicker.error"); }));
    STEP(scrollTo(h, "editor.scroll", "windowPicker.error"));
    AppHarness::sleep(300);
    STEP(h.screenshot(QStringLiteral("look-picker-window-") + look));
    STEP(h.click(QStringLiteral("editor.cancel")));
    STEP(h.waitFor([] { return !visible("tap.bindingEditor"); }));
    return true;
}

bool trayMenu(AppHarness& h, const QString& look) {
    QPoint icon;
    STEP(h.waitFor([&] {
        QSystemTrayIcon* tray = h.assembly()->app().trayIcon();
        if (!tray || tray->geometry().isEmpty())
            return false;
        icon = tray->geometry().center();
        return true;
    }));
    STEP(h.clickAt(icon));
    STEP(h.waitFor([&] { return h.assembly()->app().menu().isVisible(); }));
    STEP(h.screenshot(QStringLiteral("look-tray-menu-") + look));
    STEP(h.key(QStringLiteral("Escape")));
    STEP(h.waitFor([&] { return !h.assembly()->app().menu().isVisible(); }));
    return true;
}
} // namespace

class LookE2ETest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // One installed application, with an "&" in its name.
        AppHarness& h = AppHarness::current();
        QFile entry(h.dataHome() + QStringLiteral("/applications/") + kNotesId +
                    QStringLiteral(".desktop"));
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Notes & Ideas\nExec=/bin/true\n");
    }

    void everyScreenOnTheLook_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void everyScreenOnTheLook() {
        QFETCH(bool, dark);
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
        AppHarness& h = AppHarness::current();
        h.shutDown();
        dabswell::test::useFusion(dark);
        AppSettings(UserDefaults::standard()).setHasCompletedOnboarding(false);
        QVERIFY(h.launch(false));
        h.run([&] {
            QVERIFY(walkthrough(h, look));
            QVERIFY(settingsSections(h, look));
            QVERIFY(profileSheets(h, look));
            QVERIFY(editorAndPickers(h, look));
            QVERIFY(trayMenu(h, look));
        });
    }
};

DABSWELL_APP_E2E_MAIN(LookE2ETest)
#include "LookE2ETest.moc"
