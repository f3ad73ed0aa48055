// The Tap section as a person sees it: at the window's smallest and at a wide size, with marks
// at the pad's corners, on the light and a dark palette; Tab walked with real key presses; the
// tray menu with a very long profile name. Screenshots for a person to look at.
#include "AppHarness.h"
#include "support/Palettes.h"

#include "AppAssembly.h"
#include "DabswellApp.h"
#include "MenuBarMenu.h"
#include "Models/TapPositionMappings.h"
#include "Platform/Clock.h"
#include "Platform/UserDefaults.h"
#include "Views/SettingsWindow/SettingsWindow.h"
#include "Views/Tap/BindingList.h"
#include "Views/Tap/BindingRow.h"
#include "Views/Tap/ProfilePicker.h"
#include "support/Bindings.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSystemTrayIcon>
#include <QTest>

using namespace dabswell;
using dabswell::test::AppHarness;
using dabswell::test::binding;

namespace {
QString focusName() {
    QWidget* f = QApplication::focusWidget();
    if (!f)
        return QStringLiteral("<none>");
    return f->accessibleName().isEmpty() ? f->objectName() : f->accessibleName();
}
} // namespace

class TapLayoutE2ETest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        TapPositionMappings store(10, UserDefaults::standard(), Clock::system());
        auto profiles = store.profiles();
        TapProfile edges = profiles.front();
        edges.name = QStringLiteral("Edges");
        edges.bindings = {
            binding(QStringLiteral("Bottom left"), TapAction::switchDesktopLeft, {{0.0, 0.0}}, 0.1),
            binding(QStringLiteral("Top right"), TapAction::switchDesktopRight, {{1.0, 1.0}}, 0.1),
            binding(QStringLiteral("Top left, a rather long name"), TapAction::hideAll,
                    {{0.0, 1.0}}, 0.388),
            binding(QStringLiteral("Bottom right"), TapAction::openApp, {{1.0, 0.0}}, 0.5),
            binding(QStringLiteral("Middle"), TapAction::none, {{0.5, 0.5}}, 0.08),
        };
        edges.bindings[3].appName = QStringLiteral("org.gnome.Calculator");
        profiles.front() = edges;
        TapProfile other = edges;
        other.id = QUuid::createUuid();
        other.name = QString(10000, QLatin1Char('w')) + QStringLiteral(" 2");
        other.bindings = {binding(QStringLiteral("One"), {{0.5, 0.5}}, 0.1)};
        profiles.push_back(other);
        store.setProfiles(profiles);
        store.switchTo(edges.id);
    }

    void tapSectionAtTwoSizesAndTwoPalettes() {
        AppHarness& h = AppHarness::current();
        QVERIFY(h.launch());
        h.run([&] {
            QVERIFY(h.waitFor([] { return AppHarness::findVisible("main-window") != nullptr; }));
            const QPalette light = h.onMain([] { return QApplication::palette(); });
            for (const bool dark : {false, true}) {
                const QString palette = dark ? QStringLiteral("dark") : QStringLiteral("light");
                h.onMain([dark, &light] {
                    QApplication::setPalette(dark ? test::darkPalette() : light);
                });
                h.onMain([&h] {
                    h.assembly()->app().settingsWindow().resize(SettingsWindow::kMinimumWidth,
                                                                SettingsWindow::kMinimumHeight);
                });
                AppHarness::sleep(800);
                QVERIFY(h.click(QStringLiteral("sidebarRow.Tap")));
                QVERIFY(h.waitFor([] { return AppHarness::findVisible("tap.bindingsMap"); }));
                QVERIFY(h.screenshot(QStringLiteral("tap-minimum-") + palette));
                QVERIFY(h.onMain([] {
                    auto* scroll =
                        qobject_cast<QScrollArea*>(AppHarness::findVisible("tap.scroll"));
                    return scroll && scroll->horizontalScrollBar()->maximum() == 0;
                }));
                h.onMain([] {
                    auto* scroll =
                        qobject_cast<QScrollArea*>(AppHarness::findVisible("tap.scroll"));
                    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                });
                QVERIFY(h.screenshot(QStringLiteral("tap-minimum-bottom-") + palette));
                h.onMain([&h] { h.assembly()->app().settingsWindow().resize(1100, 860); });
                AppHarness::sleep(800);
                h.onMain([] {
                    auto* scroll =
                        qobject_cast<QScrollArea*>(AppHarness::findVisible("tap.scroll"));
                    scroll->verticalScrollBar()->setValue(0);
                });
                QVERIFY(h.screenshot(QStringLiteral("tap-wide-edges-") + palette));
            }
            h.onMain([&light] { QApplication::setPalette(light); });
        });
    }

    // Real Tab presses: from "Add Binding" through each row's Edit, in list order, to the
    // reset row.
    void tabWalksTheRowsInOrder() {
        AppHarness& h = AppHarness::current();
        h.run([&] {
            QVERIFY(h.onMain([] {
                auto* add = AppHarness::findVisible(QStringLiteral("tap.addBinding"));
                if (!add)
                    return false;
                add->activateWindow();
                add->setFocus(Qt::OtherFocusReason);
                return true;
            }));
            AppHarness::sleep(300);
            QStringList walked;
            for (int i = 0; i < 7; ++i) {
                QVERIFY(h.key(QStringLiteral("Tab")));
                walked << h.onMain([] { return focusName(); });
            }
            QCOMPARE(walked, (QStringList{"Edit Bottom left", "Edit Top right",
                                          "Edit Top left, a rather long name", "Edit Bottom right",
                                          "Edit Middle", "tap.resetLayout", "tap.clearAll"}));
        });
    }

    void trayMenuWithALongName() {
        AppHarness& h = AppHarness::current();
        h.run([&] {
            QPoint icon;
            QVERIFY(h.waitFor([&] {
                QSystemTrayIcon* tray = h.assembly()->app().trayIcon();
                if (!tray || tray->geometry().isEmpty())
                    return false;
                icon = tray->geometry().center();
                return true;
            }));
            QVERIFY(h.clickAt(icon));
            QVERIFY(h.waitFor([&] { return h.assembly()->app().menu().isVisible(); }));
            AppHarness::sleep(300);
            QVERIFY(h.screenshot(QStringLiteral("tray-menu-long-name")));
            QVERIFY(h.onMain([&h] {
                const QMenu& menu = h.assembly()->app().menu();
                return menu.width() < 600 && menu.screen() &&
                       menu.geometry().right() <= menu.screen()->geometry().right();
            }));
            QVERIFY(h.key(QStringLiteral("Escape")));

            // The long-named profile in the picker, chosen by its shortcut.
            QVERIFY(h.key(QStringLiteral("ctrl+2")));
            QVERIFY(h.waitFor([] {
                auto* picker = qobject_cast<ProfilePicker*>(
                    AppHarness::findVisible(QStringLiteral("tap.profilePicker")));
                return picker && picker->currentText().endsWith(QStringLiteral(" 2"));
            }));
            QVERIFY(h.onMain([] {
                auto* picker = qobject_cast<ProfilePicker*>(
                    AppHarness::findVisible(QStringLiteral("tap.profilePicker")));
                return picker->width() <= ProfilePicker::kMaxWidth &&
                       picker->shownText().contains(QStringLiteral("…"));
            }));
            QVERIFY(h.screenshot(QStringLiteral("tap-long-profile-name")));
            // Its list, opened by a click: no wider than the picker's cap.
            QVERIFY(h.click(QStringLiteral("tap.profilePicker")));
            QVERIFY(h.waitFor([] {
                auto* picker = qobject_cast<ProfilePicker*>(
                    AppHarness::findVisible(QStringLiteral("tap.profilePicker")));
                return picker && picker->view()->isVisible();
            }));
            AppHarness::sleep(300);
            QVERIFY(h.screenshot(QStringLiteral("tap-profile-picker-open")));
            QVERIFY(h.onMain([] {
                auto* picker = qobject_cast<ProfilePicker*>(
                    AppHarness::findVisible(QStringLiteral("tap.profilePicker")));
                const QWidget* list = picker->view()->window();
                return list->width() <= ProfilePicker::kMaxWidth &&
                       std::abs(list->x() - picker->mapToGlobal(QPoint(0, 0)).x()) <= 8;
            }));
            QVERIFY(h.key(QStringLiteral("Escape")));
        });
    }
};

DABSWELL_APP_E2E_MAIN(TapLayoutE2ETest)
#include "TapLayoutE2ETest.moc"
