// The application and window pickers in the running program, with real clicks and typing: an
// "Open App" binding for a test-written desktop entry that a replayed tap launches, and a
// "Focus Specific Window" binding for one of two xterms on another desktop that a replayed tap
// brings to the front.
#include "AppHarness.h"

#include "Managers/InstalledAppsProvider.h"
#include "Views/Pickers/AppPickerListModel.h"
#include "Views/Pickers/AppPickerView.h"
#include "Views/Pickers/FocusWindowPicker.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace dabswell;
using dabswell::test::AppHarness;

namespace {
// A step of a helper that must hold; the helper gives up and says which one failed.
#define STEP(cond)                                                                                 \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            qWarning("step failed: %s", #cond);                                                    \
            return false;                                                                          \
        }                                                                                          \
    } while (false)

const QString kProbeId = QStringLiteral("dabswell-e2e-probe");
const QString kProbeWindow = QStringLiteral("Dabswell Probe Window");
// An application whose name is far wider than the editor.
const QString kLongId = QStringLiteral("dabswell-e2e-long-name");
const QString kLongName =
    QStringLiteral("An Exceedingly Long Application Name For A Test Program That Goes On And On");

// The bindings of the active profile as stored.
QJsonArray storedBindings(AppHarness& h) {
    const QJsonValue profiles = h.storedValue(QStringLiteral("tapProfiles.v1"));
    const QString active = h.storedValue(QStringLiteral("tapActiveProfileId.v1")).toString();
    for (const QJsonValue& p : profiles.toArray())
        if (p.toObject().value(QStringLiteral("id")).toString() == active)
            return p.toObject().value(QStringLiteral("bindings")).toArray();
    return {};
}

QJsonObject storedBinding(AppHarness& h, const QString& name) {
    for (const QJsonValue& b : storedBindings(h))
        if (b.toObject().value(QStringLiteral("name")).toString() == name)
            return b.toObject();
    return {};
}

QStringList windowsNamed(AppHarness& h, const QString& title) {
    const QString out = h.session().run(QStringLiteral("xdotool"),
                                        {QStringLiteral("search"), QStringLiteral("--name"),
                                         QStringLiteral("^") + title + QStringLiteral("$")});
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

std::uint32_t activeWindow(AppHarness& h) {
    const QString out = h.session().run(
        QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
    const qsizetype hash = out.indexOf(QLatin1String("# "));
    return hash < 0 ? 0 : out.mid(hash + 2).trimmed().toUInt(nullptr, 16);
}

AppPickerView* visiblePicker(const char* name) {
    return qobject_cast<AppPickerView*>(AppHarness::findVisible(QString::fromLatin1(name)));
}

// Opens a new binding's editor with this name and action (moves down from the default).
bool openEditor(AppHarness& h, const QString& name, int actionStepsDown) {
    STEP(h.click(QStringLiteral("tap.addBinding")));
    STEP(h.waitFor([] { return AppHarness::findVisible("tap.bindingEditor") != nullptr; }));
    STEP(h.click(QStringLiteral("editor.name")));
    STEP(h.key(QStringLiteral("ctrl+a")));
    STEP(h.typeText(name));
    STEP(h.click(QStringLiteral("editor.action")));
    for (int i = 0; i < actionStepsDown; ++i)
        STEP(h.key(QStringLiteral("Down")));
    STEP(h.key(QStringLiteral("Return")));
    return true;
}

// Back on the settings window's desktop, and staying there: a window binding fired just before
// may still be switching away.
bool backToFirstDesktop(AppHarness& h) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        h.session().run(QStringLiteral("xdotool"), {QStringLiteral("set_desktop"), "0"});
        if (h.waitFor([&] { return h.currentDesktop() == 0; })) {
            AppHarness::sleep(600);
            if (h.currentDesktop() == 0)
                return true;
        }
    }
    return false;
}

// Makes sure the editor's action is this one: when the keys of openEditor() missed the menu,
// opens it with a click and clicks the entry.
bool ensureAction(AppHarness& h, const QString& entry) {
    auto current = [] {
        auto* menu = qobject_cast<QComboBox*>(AppHarness::findVisible("editor.action"));
        return menu && !menu->view()->isVisible() ? menu->currentText() : QString();
    };
    if (h.waitFor([&] { return current() == entry; }, 1500))
        return true;
    STEP(h.click(QStringLiteral("editor.action")));
    QPoint at;
    STEP(h.waitFor([&] {
        auto* menu = qobject_cast<QComboBox*>(AppHarness::findVisible("editor.action"));
        if (!menu || !menu->view()->isVisible() || menu->findText(entry) < 0)
            return false;
        const QModelIndex index = menu->model()->index(menu->findText(entry), 0);
        at = menu->view()->viewport()->mapToGlobal(menu->view()->visualRect(index).center());
        return true;
    }));
    STEP(h.clickAt(at));
    STEP(h.waitFor([&] { return current() == entry; }));
    return true;
}

// Searches the visible app picker and clicks the one row left.
bool chooseApp(AppHarness& h, const char* pickerName, const QString& query, const QString& id) {
    STEP(h.waitFor(
        [&] {
            AppPickerView* p = visiblePicker(pickerName);
            return p && p->provider() && !p->provider()->isLoading();
        },
        20000));
    STEP(h.click(QStringLiteral("appPicker.search")));
    STEP(h.typeText(query));
    QPoint row;
    STEP(h.waitFor([&] {
        auto* list = qobject_cast<QListView*>(AppHarness::findVisible("appPicker.list"));
        if (!list || list->model()->rowCount() != 1 ||
            list->model()->index(0, 0).data(AppPickerListModel::IdRole).toString() != id)
            return false;
        const QRect r = list->visualRect(list->model()->index(0, 0));
        row = list->viewport()->mapToGlobal(r.center());
        return true;
    }));
    STEP(h.screenshot(QStringLiteral("pickers-app-list-") + id));
    STEP(h.clickAt(row));
    STEP(h.waitFor([&] {
        AppPickerView* p = visiblePicker(pickerName);
        return p && p->selectedBundleId() == id && p->showsChip();
    }));
    return true;
}

// Scrolls the editor's form with the mouse wheel until the widget is wholly in view.
bool scrollIntoView(AppHarness& h, const char* name) {
    for (int i = 0; i < 20; ++i) {
        QPoint wheelAt;
        const bool inView = h.onMain([&] {
            QWidget* scroll = AppHarness::findVisible(QStringLiteral("editor.scroll"));
            QWidget* w = AppHarness::findVisible(QString::fromLatin1(name));
            if (!scroll || !w)
                return false;
            const QRect area(scroll->mapToGlobal(QPoint(0, 0)), scroll->size());
            const QRect box(w->mapToGlobal(QPoint(0, 0)), w->size());
            // A point of its own each time: the harness waits for the pointer to move there.
            wheelAt = area.center() + QPoint(i % 2 ? 3 : -3, 0);
            return area.contains(box);
        });
        if (inView)
            return true;
        STEP(!wheelAt.isNull());
        STEP(h.clickAt(wheelAt, 5));
        AppHarness::sleep(100);
    }
    return false;
}

// Records the binding's spot with the editor's countdown and a tap there.
bool recordSpot(AppHarness& h, double x, double y) {
    STEP(scrollIntoView(h, "editor.record"));
    STEP(h.click(QStringLiteral("editor.record")));
    STEP(h.waitFor([] { return AppHarness::findVisible("editor.captureView") != nullptr; }, 8000));
    STEP(h.tap(x, y));
    STEP(h.waitFor([] { return AppHarness::findVisible("editor.recordedRow") != nullptr; }, 8000));
    return true;
}
} // namespace

class PickersE2ETest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        AppHarness& h = AppHarness::current();
        QFile entry(h.dataHome() + QStringLiteral("/applications/") + kProbeId +
                    QStringLiteral(".desktop"));
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Dabswell Probe\n"
                                   "Exec=%1 --window-title \"%2\"\n")
                        .arg(QStringLiteral(DABSWELL_TEST_CLIENT), kProbeWindow)
                        .toUtf8());
        entry.close();
        QFile longEntry(h.dataHome() + QStringLiteral("/applications/") + kLongId +
                        QStringLiteral(".desktop"));
        QVERIFY(longEntry.open(QIODevice::WriteOnly));
        longEntry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n")
                            .arg(kLongName, QStringLiteral(DABSWELL_TEST_CLIENT))
                            .toUtf8());
        longEntry.close();
        QVERIFY(h.launch());
    }

    void openAppBindingMadeOnScreenLaunchesTheProgram() {
        AppHarness& h = AppHarness::current();
        h.run([&] {
            QVERIFY(h.waitFor([] { return AppHarness::findVisible("main-window") != nullptr; }));
            QVERIFY(h.click(QStringLiteral("sidebarRow.Tap")));
            QVERIFY(openEditor(h, QStringLiteral("Probe"), 2)); // Switch Desktop Right → Open App
            QVERIFY(h.waitFor(
                [] { return AppHarness::findVisible("editor.openAppPicker") != nullptr; }));
            QVERIFY(
                chooseApp(h, "editor.openAppPicker", QStringLiteral("Dabswell Probe"), kProbeId));
            QVERIFY(h.screenshot(QStringLiteral("pickers-app-chip")));
            QVERIFY(recordSpot(h, 0.3, 0.7));
            QVERIFY(h.click(QStringLiteral("editor.save")));
            QVERIFY(
                h.waitFor([] { return AppHarness::findVisible("tap.bindingEditor") == nullptr; }));
        });
        const QJsonObject saved = storedBinding(h, QStringLiteral("Probe"));
        QCOMPARE(saved.value(QStringLiteral("action")).toString(), QStringLiteral("openApp"));
        QCOMPARE(saved.value(QStringLiteral("appName")).toString(), kProbeId);

        h.run([&] {
            QVERIFY(windowsNamed(h, kProbeWindow).isEmpty());
            AppHarness::sleep(400);
            QVERIFY(h.tap(0.3, 0.7));
            QVERIFY(h.waitForErrLine(QStringLiteral("AppCoordinator: matched 'Probe' → Open App")));
            QVERIFY(h.waitFor([&] { return !windowsNamed(h, kProbeWindow).isEmpty(); }, 10000));
        });
    }

    void focusWindowBindingMadeOnScreenRaisesThatWindow() {
        AppHarness& h = AppHarness::current();
        // A plain shell that leaves the titles alone, and none of umockdev's preloaded device
        // emulation, which answers the terminal's own ioctls wrongly.
        QProcessEnvironment shell;
        shell.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/sh"));
        shell.insert(QStringLiteral("LD_PRELOAD"), QString());
        for (const char* title : {"Pickers Term A", "Pickers Term B"})
            QVERIFY(h.session().startClient(QStringLiteral("xterm"),
                                            {"-T", title, "-xrm", "XTerm*allowTitleOps: false"},
                                            shell));
        QStringList a;
        QStringList b;
        h.run([&] {
            QVERIFY(h.waitFor(
                [&] {
                    a = windowsNamed(h, QStringLiteral("Pickers Term A"));
                    b = windowsNamed(h, QStringLiteral("Pickers Term B"));
                    return a.size() == 1 && b.size() == 1;
                },
                10000));
            // Both on another desktop than the settings window's.
            for (const QString& id : {a.front(), b.front()})
                h.session().run(
                    QStringLiteral("xdotool"),
                    {QStringLiteral("set_desktop_for_window"), id, QStringLiteral("2")});
            h.session().run(QStringLiteral("xdotool"), {QStringLiteral("set_desktop"), "0"});
            QVERIFY(h.waitFor([&] { return h.currentDesktop() == 0; }));
        });
        const std::uint32_t termB = b.value(0).toUInt();
        const std::uint32_t termA = a.value(0).toUInt();
        QVERIFY(termB != 0 && termA != 0);

        h.run([&] {
            QVERIFY(
                openEditor(h, QStringLiteral("Term B"), 3)); // Switch Desktop Right → Focus Window
            QVERIFY(h.waitFor(
                [] { return AppHarness::findVisible("editor.focusAppPicker") != nullptr; }));
            QVERIFY(chooseApp(h, "editor.focusAppPicker", QStringLiteral("debian-xterm"),
                              QStringLiteral("debian-xterm")));
            QVERIFY(h.click(QStringLiteral("windowPicker.refresh")));
            const QString row = QStringLiteral("windowPicker.row.%1").arg(termB);
            QVERIFY(h.waitFor([&] { return AppHarness::findVisible(row) != nullptr; }));
            QVERIFY(h.waitFor([&] {
                return AppHarness::findVisible(QStringLiteral("windowPicker.row.%1").arg(termA)) !=
                       nullptr;
            }));
            QVERIFY(h.screenshot(QStringLiteral("pickers-window-list")));
            QVERIFY(h.click(row));
            QVERIFY(h.waitFor(
                [] { return AppHarness::findVisible("windowPicker.boundChip") != nullptr; }));
            QVERIFY(h.screenshot(QStringLiteral("pickers-window-bound")));
            QVERIFY(recordSpot(h, 0.7, 0.3));
            QVERIFY(h.click(QStringLiteral("editor.save")));
            QVERIFY(
                h.waitFor([] { return AppHarness::findVisible("tap.bindingEditor") == nullptr; }));
        });
        const QJsonObject saved = storedBinding(h, QStringLiteral("Term B"));
        QCOMPARE(saved.value(QStringLiteral("action")).toString(), QStringLiteral("focusWindow"));
        QCOMPARE(saved.value(QStringLiteral("appName")).toString(), QStringLiteral("debian-xterm"));
        QCOMPARE(saved.value(QStringLiteral("targetWindowID")).toInteger(), qint64(termB));
        QCOMPARE(saved.value(QStringLiteral("windowTitle")).toString(),
                 QStringLiteral("Pickers Term B"));

        h.run([&] {
            QVERIFY(activeWindow(h) != termB);
            AppHarness::sleep(400);
            QVERIFY(h.tap(0.7, 0.3));
            QVERIFY(h.waitFor([&] { return activeWindow(h) == termB; }, 8000));
            QCOMPARE(h.currentDesktop(), 2);
        });
    }

    // A long application name ends in "…" inside the chip: the form stays as wide as the sheet
    // and the chip's buttons stay on screen, where a click reaches them.
    void longApplicationNameStaysInTheSheet() {
        AppHarness& h = AppHarness::current();
        h.run([&] {
            QVERIFY(backToFirstDesktop(h));
            QVERIFY(openEditor(h, QStringLiteral("Long"), 2)); // → Open App
            QVERIFY(ensureAction(h, QStringLiteral("Open App")));
            QVERIFY(h.waitFor(
                [] { return AppHarness::findVisible("editor.openAppPicker") != nullptr; }));
            QVERIFY(chooseApp(h, "editor.openAppPicker", QStringLiteral("Exceedingly"), kLongId));
            QVERIFY(h.screenshot(QStringLiteral("pickers-app-chip-long-name")));
            const bool fits = h.onMain([] {
                auto* scroll = qobject_cast<QScrollArea*>(AppHarness::findVisible("editor.scroll"));
                QWidget* sheet = AppHarness::findVisible(QStringLiteral("tap.bindingEditor"));
                if (!scroll || !sheet)
                    return false;
                const QRect shown(sheet->mapToGlobal(QPoint()), sheet->size());
                for (const char* button : {"appPicker.change", "appPicker.clear"}) {
                    QWidget* b = AppHarness::findVisible(QString::fromLatin1(button));
                    if (!b || !shown.contains(QRect(b->mapToGlobal(QPoint()), b->size())))
                        return false;
                }
                return scroll->widget()->width() <= scroll->viewport()->width() &&
                       scroll->horizontalScrollBar()->maximum() == 0;
            });
            QVERIFY(fits);
            QCOMPARE(h.onMain([] {
                auto* name = qobject_cast<QLabel*>(
                    AppHarness::findVisible(QStringLiteral("appPicker.chipName")));
                return name ? name->toolTip() : QString();
            }),
                     kLongName);
            QVERIFY(h.click(QStringLiteral("appPicker.change")));
            QVERIFY(
                h.waitFor([] { return AppHarness::findVisible("appPicker.cancel") != nullptr; }));
            QVERIFY(h.key(QStringLiteral("Escape")));
            QVERIFY(
                h.waitFor([] { return AppHarness::findVisible("tap.bindingEditor") == nullptr; }));
        });
    }

    // In a list longer than its box, a click binds the row and leaves the list where it was,
    // the clicked row still in view.
    void windowListStaysPutAfterAClick() {
        AppHarness& h = AppHarness::current();
        QProcessEnvironment shell;
        shell.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/sh"));
        shell.insert(QStringLiteral("LD_PRELOAD"), QString());
        for (int i = 1; i <= 8; ++i)
            QVERIFY(h.session().startClient(QStringLiteral("xterm"),
                                            {"-T", QStringLiteral("Pickers Long List %1").arg(i),
                                             "-xrm", "XTerm*allowTitleOps: false"},
                                            shell));
        h.run([&] {
            QStringList ids;
            QVERIFY(h.waitFor(
                [&] {
                    ids.clear();
                    for (int i = 1; i <= 8; ++i)
                        ids << windowsNamed(h, QStringLiteral("Pickers Long List %1").arg(i));
                    return ids.size() == 8;
                },
                15000));
            // Out of the settings window's way, on another desktop.
            for (const QString& id : ids)
                h.session().run(
                    QStringLiteral("xdotool"),
                    {QStringLiteral("set_desktop_for_window"), id, QStringLiteral("2")});
            QVERIFY(backToFirstDesktop(h));
            QVERIFY(openEditor(h, QStringLiteral("List"), 3)); // → Focus Specific Window
            QVERIFY(ensureAction(h, QStringLiteral("Focus Specific Window")));
            QVERIFY(h.waitFor(
                [] { return AppHarness::findVisible("editor.focusAppPicker") != nullptr; }));
            QVERIFY(chooseApp(h, "editor.focusAppPicker", QStringLiteral("debian-xterm"),
                              QStringLiteral("debian-xterm")));
            QVERIFY(scrollIntoView(h, "windowPicker.list"));
            auto listBar = [] {
                auto* list =
                    qobject_cast<QScrollArea*>(AppHarness::findVisible("windowPicker.list"));
                return list ? list->verticalScrollBar() : nullptr;
            };
            QVERIFY(h.waitFor([&] { return listBar() && listBar()->maximum() > 0; }));
            // Two notches down, the pointer over the list.
            for (int i = 0; i < 2; ++i) {
                const QPoint at = h.onMain([&] {
                    QWidget* list = AppHarness::findVisible(QStringLiteral("windowPicker.list"));
                    return list->mapToGlobal(list->rect().center() + QPoint(i * 4, 0));
                });
                QVERIFY(h.clickAt(at, 5));
            }
            QVERIFY(h.waitFor([&] { return listBar()->value() > 0; }));
            // The last row wholly in view.
            QPoint rowAt;
            QString rowName;
            const int place = h.onMain([&] {
                auto* list =
                    qobject_cast<QScrollArea*>(AppHarness::findVisible("windowPicker.list"));
                for (QWidget* row : list->widget()->findChildren<QWidget*>()) {
                    if (!row->objectName().startsWith(QStringLiteral("windowPicker.row.")))
                        continue;
                    const QRect r(row->mapTo(list->viewport(), QPoint()), row->size());
                    if (list->viewport()->rect().contains(r) && r.top() >= 0) {
                        rowAt = row->mapToGlobal(row->rect().center());
                        rowName = row->objectName();
                    }
                }
                return list->verticalScrollBar()->value();
            });
            QVERIFY(!rowName.isEmpty());
            QVERIFY(h.clickAt(rowAt));
            QVERIFY(h.waitFor(
                [] { return AppHarness::findVisible("windowPicker.boundChip") != nullptr; }));
            AppHarness::sleep(300);
            const bool stayed = h.onMain([&] {
                auto* list =
                    qobject_cast<QScrollArea*>(AppHarness::findVisible("windowPicker.list"));
                QWidget* row = AppHarness::findVisible(rowName);
                if (!list || !row)
                    return false;
                const QRect r(row->mapTo(list->viewport(), QPoint()), row->size());
                return list->verticalScrollBar()->value() == place &&
                       list->viewport()->rect().contains(r);
            });
            QVERIFY(h.screenshot(QStringLiteral("pickers-window-list-after-click")));
            QVERIFY(stayed);
            QVERIFY(h.key(QStringLiteral("Escape")));
            QVERIFY(
                h.waitFor([] { return AppHarness::findVisible("tap.bindingEditor") == nullptr; }));
        });
    }
};

DABSWELL_APP_E2E_MAIN(PickersE2ETest)
#include "PickersE2ETest.moc"
