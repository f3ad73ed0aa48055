// The Tap section driven by real input: profiles created, renamed, switched by shortcut,
// exported through the save dialog, imported back through the open dialog and deleted; the
// layout reset and cleared. The defaults file is read after each step.
#include "AppHarness.h"

#include "AppAssembly.h"
#include "DabswellApp.h"
#include "Managers/AppCoordinator.h"
#include "Models/TapPositionMappings.h"
#include "Models/Uuid.h"
#include "Views/SettingsWindow/MainWindowView.h"
#include "Views/SettingsWindow/SettingsWindow.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollArea>
#include <QTest>

using namespace dabswell;
using dabswell::test::AppHarness;

namespace {
TapPositionMappings& store() {
    return AppHarness::current().assembly()->app().coordinator().positionMappings();
}

// Profile names and binding counts as the defaults file holds them now.
struct Stored {
    QStringList names;
    std::vector<int> bindingCounts;
    QString activeId;
    QString activeName;
};
Stored stored() {
    AppHarness& h = AppHarness::current();
    Stored s;
    s.activeId = h.storedValue(QStringLiteral("tapActiveProfileId.v1")).toString();
    for (const QJsonValue& v : h.storedValue(QStringLiteral("tapProfiles.v1")).toArray()) {
        const QJsonObject p = v.toObject();
        s.names << p.value(QStringLiteral("name")).toString();
        s.bindingCounts.push_back(
            static_cast<int>(p.value(QStringLiteral("bindings")).toArray().size()));
        if (p.value(QStringLiteral("id")).toString() == s.activeId)
            s.activeName = s.names.back();
    }
    return s;
}

// Brings the widget into the visible part of the Tap section's scroll view (the window is
// shorter than the section), so the click after it lands on it.
bool scrollTo(const QString& objectName) {
    return AppHarness::current().onMain([&] {
        QWidget* target = AppHarness::findVisible(objectName);
        auto* scroll = qobject_cast<QScrollArea*>(AppHarness::findVisible("tap.scroll"));
        if (!target || !scroll)
            return false;
        scroll->ensureWidgetVisible(target);
        return true;
    });
}

QString pickerText() {
    auto* picker =
        qobject_cast<QComboBox*>(AppHarness::findVisible(QStringLiteral("tap.profilePicker")));
    return picker ? picker->currentText() : QString();
}
} // namespace

class TapScreenE2ETest : public QObject {
    Q_OBJECT
private slots:
    void profilesAndFilesByRealInput() {
        AppHarness& h = AppHarness::current();
        QVERIFY(h.launch());
        const QString exportPath =
            QDir(h.dataHome()).filePath(QStringLiteral("Office-export.json"));
        h.run([&] {
            QVERIFY(h.waitFor([] { return AppHarness::findVisible("main-window") != nullptr; }));
            QVERIFY(h.onMain([] {
                AppHarness::current().assembly()->app().settingsWindow().resize(760, 760);
                return true;
            }));
            AppHarness::sleep(800); // the window manager places the resized window
            QVERIFY(h.click(QStringLiteral("sidebarRow.Tap")));
            QVERIFY(
                h.waitFor([] { return AppHarness::findVisible("tap.bindingsMap") != nullptr; }));
            QVERIFY(h.screenshot(QStringLiteral("tap-default-rows")));
            QCOMPARE(stored().bindingCounts, std::vector<int>{10});

            // Clear all, after its dialog; then the reset row's button refills at once.
            QVERIFY(scrollTo(QStringLiteral("tap.clearAll")));
            QVERIFY(h.click(QStringLiteral("tap.clearAll")));
            QVERIFY(h.waitFor([] { return AppHarness::findVisible("tap.clearAllDialog"); }));
            QVERIFY(h.clickButton(QStringLiteral("Delete All")));
            QVERIFY(h.waitFor([] { return AppHarness::findVisible("tap.emptyState") != nullptr; }));
            QCOMPARE(stored().bindingCounts, std::vector<int>{0});
            QVERIFY(h.screenshot(QStringLiteral("tap-empty-state")));
            QVERIFY(scrollTo(QStringLiteral("tap.resetLayout")));
            QVERIFY(h.click(QStringLiteral("tap.resetLayout")));
            QVERIFY(
                h.waitFor([] { return AppHarness::findVisible("tap.bindingsMap") != nullptr; }));
            QCOMPARE(stored().bindingCounts, std::vector<int>{10});

            // A new profile with a typed name.
            QVERIFY(scrollTo(QStringLiteral("tap.newProfile")));
            QVERIFY(h.click(QStringLiteral("tap.newProfile")));
            QVERIFY(h.waitFor([] { return AppHarness::findVisible("tap.newProfileSheet"); }));
            QVERIFY(h.typeText(QStringLiteral("Work")));
            QVERIFY(h.screenshot(QStringLiteral("tap-new-profile-sheet")));
            QVERIFY(h.key(QStringLiteral("Return")));
            QVERIFY(h.waitFor([] { return pickerText() == QStringLiteral("Work"); }));
            QCOMPARE(stored().names, (QStringList{"Default", "Work"}));
            QCOMPARE(stored().activeName, QStringLiteral("Work"));
            QCOMPARE(stored().bindingCounts, (std::vector<int>{10, 10}));

            // Renamed.
            QVERIFY(h.click(QStringLiteral("tap.renameProfile")));
            QVERIFY(h.waitFor([] { return AppHarness::findVisible("tap.renameProfileSheet"); }));
            QVERIFY(h.key(QStringLiteral("ctrl+a")));
            QVERIFY(h.typeText(QStringLiteral("Office")));
            QVERIFY(h.clickButton(QStringLiteral("Save")));
            QVERIFY(h.waitFor([] { return pickerText() == QStringLiteral("Office"); }));
            QCOMPARE(stored().names, (QStringList{"Default", "Office"}));

            // The menu's shortcuts switch; the picker follows.
            QVERIFY(h.key(QStringLiteral("ctrl+1")));
            QVERIFY(h.waitFor([] { return pickerText() == QStringLiteral("Default"); }));
            QCOMPARE(stored().activeName, QStringLiteral("Default"));
            QVERIFY(h.key(QStringLiteral("ctrl+2")));
            QVERIFY(h.waitFor([] { return pickerText() == QStringLiteral("Office"); }));
            QCOMPARE(stored().activeName, QStringLiteral("Office"));
            // And from the tray menu, clicked open on its icon.
            QVERIFY(h.clickTrayMenuItem(QStringLiteral("Default")));
            QVERIFY(h.waitFor([] { return pickerText() == QStringLiteral("Default"); }));
            QCOMPARE(stored().activeName, QStringLiteral("Default"));
            QVERIFY(h.clickTrayMenuItem(QStringLiteral("Office")));
            QVERIFY(h.waitFor([] { return pickerText() == QStringLiteral("Office"); }));
            QCOMPARE(stored().activeName, QStringLiteral("Office"));

            // Exported through the save dialog, a path typed into its name field.
            QVERIFY(h.click(QStringLiteral("tap.exportProfile")));
            QVERIFY(h.waitFor([] { return AppHarness::findVisible("tap.exportPanel"); }));
            AppHarness::sleep(500);
            QVERIFY(h.key(QStringLiteral("ctrl+a")));
            QVERIFY(h.typeText(exportPath));
            QVERIFY(h.key(QStringLiteral("Return")));
            QVERIFY(h.waitFor([&] { return QFile::exists(exportPath); }));
            QVERIFY(h.waitFor([] { return !AppHarness::findVisible("tap.exportPanel"); }));
            QFile file(exportPath);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QJsonObject exported = QJsonDocument::fromJson(file.readAll()).object();
            QCOMPARE(exported.value(QStringLiteral("format")).toString(),
                     QStringLiteral("dabswell.profile"));
            QCOMPARE(exported.value(QStringLiteral("profile")).toObject().value("name").toString(),
                     QStringLiteral("Office"));

            // Imported back through the open dialog: a second "Office 2", made active.
            QVERIFY(h.click(QStringLiteral("tap.importProfile")));
            QVERIFY(h.waitFor([] { return AppHarness::findVisible("tap.importPanel"); }));
            AppHarness::sleep(500);
            QVERIFY(h.key(QStringLiteral("ctrl+a")));
            QVERIFY(h.typeText(exportPath));
            QVERIFY(h.key(QStringLiteral("Return")));
            QVERIFY(h.waitFor([] { return pickerText() == QStringLiteral("Office 2"); }));
            QCOMPARE(stored().names, (QStringList{"Default", "Office", "Office 2"}));
            QCOMPARE(stored().activeName, QStringLiteral("Office 2"));
            QCOMPARE(stored().bindingCounts, (std::vector<int>{10, 10, 10}));

            // Deleted after its dialog.
            QVERIFY(h.click(QStringLiteral("tap.deleteProfile")));
            QVERIFY(h.waitFor([] { return AppHarness::findVisible("tap.deleteProfileDialog"); }));
            QVERIFY(h.screenshot(QStringLiteral("tap-delete-dialog")));
            QVERIFY(h.clickButton(QStringLiteral("Delete Profile")));
            QVERIFY(h.waitFor([] { return pickerText() == QStringLiteral("Default"); }));
            QCOMPARE(stored().names, (QStringList{"Default", "Office"}));
            QCOMPARE(stored().activeName, QStringLiteral("Default"));
        });
        QCOMPARE(store().profiles().size(), std::size_t(2));
    }
};

DABSWELL_APP_E2E_MAIN(TapScreenE2ETest)
#include "TapScreenE2ETest.moc"
