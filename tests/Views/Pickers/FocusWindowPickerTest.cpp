#include "Views/Pickers/FocusWindowPicker.h"

#include "Views/Look/ElidingLabel.h"
#include "Views/Pickers/WindowPickerRow.h"
#include "support/SimulatedDesktop.h"
#include "support/WidgetLookup.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace dabswell;
using dabswell::test::SimulatedDesktop;

namespace {
const QString kTerm = QStringLiteral("org.example.Term");

struct Picker {
    SimulatedDesktop desktop;
    std::unique_ptr<FocusWindowPicker> view;

    Picker() {
        desktop.addApp(100, kTerm, QStringLiteral("Term"));
        desktop.addApp(200, QStringLiteral("org.example.Other"), QStringLiteral("Other"));
        desktop.addApp(300, kTerm + ".helper", QStringLiteral("Term Helper"));
    }
    void make(std::optional<QString> bundleId = kTerm, std::optional<std::uint32_t> bound = {},
              bool hideAlreadyBound = false, QString title = {}) {
        view = std::make_unique<FocusWindowPicker>(&desktop.services(), std::move(bundleId),
                                                   std::move(title), bound, hideAlreadyBound);
        view->resize(480, 400);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    template <typename T = QWidget> T* get(const QString& name) {
        return test::child<T>(view.get(), name);
    }
    bool shown(const QString& name) { return test::shownIn(view.get(), name); }
    QString text(const QString& name) { return get<QLabel>(name)->text(); }
    QString error() { return view->refreshError().value_or(QStringLiteral("<none>")); }
    std::vector<std::uint32_t> visibleIds() {
        std::vector<std::uint32_t> out;
        for (const auto& w : view->visibleWindows())
            out.push_back(w.id);
        return out;
    }
};
} // namespace

class FocusWindowPickerTest : public QObject {
    Q_OBJECT
private slots:
    void listsTheTitledWindowsOfTheApplication() {
        Picker p;
        p.desktop.addWindow(11, 100, "~ — zsh");
        p.desktop.addWindow(12, 200, "Other window");
        p.desktop.addWindow(13, 300, "Helper panel"); // a helper's id extends the app's
        p.desktop.addWindow(14, 100, "");             // untitled: never offered
        p.make();
        QVERIFY(!p.view->refreshError());
        QCOMPARE(p.visibleIds(), (std::vector<std::uint32_t>{11, 13}));
        QCOMPARE(p.text("windowPicker.count"), QStringLiteral("2 windows"));
        QVERIFY(p.shown("windowPicker.listHint"));
        QVERIFY(p.shown("windowPicker.list"));
        QVERIFY(!p.shown("windowPicker.emptyHint"));
        QVERIFY(p.shown("windowPicker.hint"));
        QVERIFY(!p.shown("windowPicker.boundChip"));
        QVERIFY(p.view->findChild<WindowPickerRow*>("windowPicker.row.11"));
        QVERIFY(!p.view->findChild<WindowPickerRow*>("windowPicker.row.14"));
    }

    void countIsSingularForOneAndHiddenForNone() {
        Picker p;
        p.desktop.addWindow(11, 100, "One");
        p.make();
        QCOMPARE(p.text("windowPicker.count"), QStringLiteral("1 window"));
        QVERIFY(p.shown("windowPicker.count"));
        p.desktop.windowsList.clear();
        QTest::mouseClick(p.get<QToolButton>("windowPicker.refresh"), Qt::LeftButton);
        QVERIFY(!p.shown("windowPicker.count"));
    }

    void messages_data() {
        QTest::addColumn<int>("setup");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("button");
        QTest::newRow("not running") << 1
                                     << "App is not running. Launch it first, then click "
                                        "Refresh."
                                     << false;
        QTest::newRow("no windows") << 2
                                    << "Term is running but has 0 visible windows. Make sure a "
                                       "window is actually open (not just the dock icon)."
                                    << false;
        QTest::newRow("untitled, access granted")
            << 3
            << "Found 2 Term window(s) but titles came back empty. Screen Recording IS granted "
               "but didn't apply — try fully quitting Dabswell (Ctrl+Q from the menu bar Quit) "
               "and relaunching."
            << true;
        QTest::newRow("untitled, no access")
            << 4
            << "Found 2 Term window(s) but can't read their titles. Screen Recording permission "
               "needed.\n\n1) Click the button below\n2) Toggle Dabswell ON\n3) **QUIT DABSWELL "
               "COMPLETELY** (Ctrl+Q from menu bar — not just close window)\n4) Relaunch Dabswell"
            << true;
        QTest::newRow("no window list") << 5 << "Couldn't enumerate windows." << false;
    }
    void messages() {
        QFETCH(int, setup);
        QFETCH(QString, message);
        QFETCH(bool, button);
        Picker p;
        std::optional<QString> bundleId = kTerm;
        if (setup == 1)
            bundleId = QStringLiteral("org.example.Absent");
        if (setup == 3 || setup == 4) {
            p.desktop.addWindow(11, 100, "Titled").titleInList = false;
            p.desktop.addWindow(12, 100, "");
        }
        if (setup == 4)
            p.desktop.screenCaptureGranted = false;
        if (setup == 5)
            p.desktop.windowListAvailable = false;
        p.make(bundleId);
        QCOMPARE(p.error(), message);
        QVERIFY(p.shown("windowPicker.error"));
        QCOMPARE(p.text("windowPicker.errorText"), message);
        QVERIFY(!p.shown("windowPicker.emptyHint"));
        QCOMPARE(p.shown("windowPicker.openScreenRecording"), button);
        // Access missing at scan time is asked for once, and the scan goes on.
        QCOMPARE(p.desktop.callsMatching({"requestAccess"}).size(), setup == 4 ? 1 : 0);
        if (button) {
            p.desktop.clearCalls();
            QTest::mouseClick(p.get<QPushButton>("windowPicker.openScreenRecording"),
                              Qt::LeftButton);
            QCOMPARE(p.desktop.callsMatching({"openUrl"}),
                     QStringList({"openUrl x-apple.systempreferences:com.apple.preference."
                                  "security?Privacy_ScreenCapture"}));
            QVERIFY(!p.view->findChild<QMessageBox*>("openFailedAlert"));
            // A desktop without that pane says so on screen.
            p.desktop.urlOpening = {OpenResult::Outcome::noSettingsPanel, QString()};
            QTest::mouseClick(p.get<QPushButton>("windowPicker.openScreenRecording"),
                              Qt::LeftButton);
            auto* alert = p.view->findChild<QMessageBox*>("openFailedAlert");
            QVERIFY(alert);
            QCOMPARE(alert->text(), QStringLiteral("This desktop has no such settings panel: on "
                                                   "X11 Dabswell needs no permission here."));
            delete alert;
        }
    }

    void refreshWithoutAnAppThenChoosingOne() {
        Picker p;
        p.desktop.addWindow(11, 100, "One");
        p.make(std::nullopt);
        QVERIFY(!p.view->refreshError());
        QVERIFY(p.shown("windowPicker.emptyHint"));
        QCOMPARE(p.text("windowPicker.emptyHint"),
                 QStringLiteral("Click the refresh icon to list this app's currently-open "
                                "windows."));
        QTest::mouseClick(p.get<QToolButton>("windowPicker.refresh"), Qt::LeftButton);
        QCOMPARE(p.error(), QStringLiteral("Pick an app first."));
        p.view->setBundleId(kTerm);
        QVERIFY(!p.view->refreshError());
        QCOMPARE(p.visibleIds(), (std::vector<std::uint32_t>{11}));
        // Cleared to nothing: the list empties and nothing is scanned.
        p.desktop.clearCalls();
        p.view->setBundleId(std::nullopt);
        QVERIFY(p.view->windows().empty());
        QVERIFY(!p.view->refreshError());
        QVERIFY(p.desktop.callsMatching({"windows"}).isEmpty());
    }

    void clickingARowBindsItsNumberAndStableTitle() {
        Picker p;
        p.desktop.addWindow(11, 100, "notes.txt — Projects");
        p.desktop.addWindow(12, 100, "Inbox — Mail");
        p.make();
        QSignalSpy ids(p.view.get(), &FocusWindowPicker::targetWindowIDChanged);
        QSignalSpy titles(p.view.get(), &FocusWindowPicker::windowTitleChanged);
        QTest::mouseClick(p.get<WindowPickerRow>("windowPicker.row.12"), Qt::LeftButton);
        QCOMPARE(ids.count(), 1);
        QCOMPARE(p.view->targetWindowID(), std::optional<std::uint32_t>(12));
        QCOMPARE(p.view->windowTitle(), QStringLiteral("Mail"));
        QCOMPARE(titles.at(0).at(0).toString(), QStringLiteral("Mail"));
        QVERIFY(p.shown("windowPicker.boundChip"));
        QVERIFY(!p.shown("windowPicker.hint"));
        QCOMPARE(p.text("windowPicker.boundText"), QStringLiteral("Bound to window ID 12"));
        QCOMPARE(p.text("windowPicker.fallback"), QStringLiteral("fallback: Mail"));
        // Create mode: the bound row stays, highlighted; nothing was rescanned.
        QTRY_VERIFY(p.get<WindowPickerRow>("windowPicker.row.12")->isBound());
        QVERIFY(!p.get<WindowPickerRow>("windowPicker.row.11")->isBound());

        // Cleared from the keyboard: the focus goes up to Refresh, not down the list.
        p.view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.view.get()));
        auto* clear = p.get<QToolButton>("windowPicker.clear");
        clear->setFocus();
        QTest::keyClick(clear, Qt::Key_Space);
        QCOMPARE(p.view->targetWindowID(), std::nullopt);
        QCOMPARE(p.view->windowTitle(), QString());
        QVERIFY(p.shown("windowPicker.hint"));
        QCOMPARE(QApplication::focusWidget(), p.get("windowPicker.refresh"));
    }

    void boundChipWithoutFallbackTitle() {
        Picker p;
        p.make(kTerm, 77, false, QStringLiteral(" \t"));
        QCOMPARE(p.text("windowPicker.boundText"), QStringLiteral("Bound to window ID 77"));
        QVERIFY(!p.shown("windowPicker.fallback"));
    }

    void editModeHidesTheBoundWindow() {
        Picker p;
        p.desktop.addWindow(11, 100, "Only");
        p.make(kTerm, 11, true, QStringLiteral("Only"));
        QCOMPARE(p.view->windows().size(), size_t(1));
        QVERIFY(p.view->visibleWindows().empty());
        QVERIFY(!p.shown("windowPicker.count"));
        QVERIFY(p.shown("windowPicker.alreadyBound"));
        QCOMPARE(p.text("windowPicker.alreadyBound"),
                 QStringLiteral("This window is already bound. Use Refresh to scan again."));
        QVERIFY(!p.shown("windowPicker.list"));
        // Binding another window hides that one instead, without a rescan.
        p.desktop.addWindow(12, 100, "Second");
        QTest::mouseClick(p.get<QToolButton>("windowPicker.refresh"), Qt::LeftButton);
        p.desktop.clearCalls();
        QTest::mouseClick(p.get<WindowPickerRow>("windowPicker.row.12"), Qt::LeftButton);
        QCOMPARE(p.visibleIds(), (std::vector<std::uint32_t>{11}));
        QVERIFY(p.desktop.callsMatching({"windows"}).isEmpty());
    }

    // A click on a row keeps the list where it is, the clicked row in view under the pointer;
    // when editing, the clicked row leaves and the focus goes to its neighbour.
    void aClickKeepsTheListInPlace_data() {
        QTest::addColumn<bool>("editing");
        QTest::newRow("create") << false;
        QTest::newRow("edit") << true;
    }
    void aClickKeepsTheListInPlace() {
        QFETCH(bool, editing);
        Picker p;
        for (std::uint32_t i = 1; i <= 12; ++i)
            p.desktop.addWindow(i, 100, QStringLiteral("Window %1").arg(i));
        p.make(kTerm, std::nullopt, editing);
        p.view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.view.get()));
        auto* list = p.get<QScrollArea>("windowPicker.list");
        QScrollBar* bar = list->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum() / 2);
        const int place = bar->value();
        // A row wholly in view, in the middle of the list.
        WindowPickerRow* clicked = nullptr;
        for (std::uint32_t i = 1; i <= 12 && !clicked; ++i) {
            auto* row = p.get<WindowPickerRow>(QStringLiteral("windowPicker.row.%1").arg(i));
            const QRect inView(row->mapTo(list->viewport(), QPoint()), row->size());
            if (list->viewport()->rect().contains(inView) && i > 1)
                clicked = row;
        }
        QVERIFY(clicked);
        const std::uint32_t id = clicked->windowID();
        QTest::mouseClick(clicked, Qt::LeftButton);
        QCOMPARE(p.view->targetWindowID(), std::optional<std::uint32_t>(id));
        QCoreApplication::processEvents();
        QCOMPARE(bar->value(), place);
        if (!editing) {
            auto* row = p.get<WindowPickerRow>(QStringLiteral("windowPicker.row.%1").arg(id));
            QCOMPARE(row, clicked);
            QVERIFY(row->isBound());
            QVERIFY(row->hasFocus());
            const QRect inView(row->mapTo(list->viewport(), QPoint()), row->size());
            QVERIFY(list->viewport()->rect().contains(inView));
        } else {
            QVERIFY(!p.view->findChild<WindowPickerRow*>(
                QStringLiteral("windowPicker.row.%1").arg(id)));
            auto* next = qobject_cast<WindowPickerRow*>(QApplication::focusWidget());
            QVERIFY(next);
            QCOMPARE(next->windowID(), id + 1);
        }
    }

    // A title longer than the row ends in "…", whole in the tooltip and the accessible name; a
    // line break in it shows as a blank. The bound chip's fallback title does the same.
    void longTitlesElideOnOneLine() {
        Picker p;
        const QString lengthy =
            QStringLiteral("report-") + QString(QStringLiteral("x")).repeated(200);
        p.desktop.addWindow(11, 100, lengthy);
        p.desktop.addWindow(12, 100, "first line\nsecond line");
        p.make(kTerm, 11, false, lengthy);
        auto title = [&](std::uint32_t id) {
            return p.get<WindowPickerRow>(QStringLiteral("windowPicker.row.%1").arg(id))
                ->findChild<ElidingLabel*>(QStringLiteral("windowPicker.rowTitle"));
        };
        QCOMPARE(title(11)->text(), QStringLiteral("current: ") + lengthy);
        QVERIFY(title(11)->isElided());
        QVERIFY(title(11)->shownText().endsWith(QStringLiteral("…")));
        auto* row = p.get<WindowPickerRow>("windowPicker.row.11");
        QCOMPARE(row->toolTip(), QStringLiteral("current: ") + lengthy);
        QCOMPARE(QAccessible::queryAccessibleInterface(row)->text(QAccessible::Name),
                 QStringLiteral("Window ID 11, current: ") + lengthy);
        QCOMPARE(title(12)->text(), QStringLiteral("current: first line second line"));
        QVERIFY(!title(12)->isElided());
        QCOMPARE(title(12)->height(), title(11)->height());

        auto* fallback = p.get<ElidingLabel>("windowPicker.fallback");
        QVERIFY(fallback->isElided());
        QCOMPARE(fallback->toolTip(), QStringLiteral("fallback: ") + lengthy);
        QVERIFY(p.view->minimumSizeHint().width() <= 480);
    }

    void accessibleNames() {
        Picker p;
        p.desktop.addWindow(11, 100, "One");
        p.make(kTerm, 11);
        auto name = [&](const char* object) {
            return QAccessible::queryAccessibleInterface(p.get(object))->text(QAccessible::Name);
        };
        QCOMPARE(name("windowPicker.clear"),
                 QStringLiteral("Clear — fall back to launching / focusing the app"));
        QCOMPARE(name("windowPicker.refresh"), QStringLiteral("Refresh"));
        QCOMPARE(name("windowPicker.row.11"), QStringLiteral("Window ID 11, current: One"));
    }

    void stableTitle_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("stable");
        QTest::newRow("canary before chrome") << "Docs - Google Chrome Canary - Work"
                                              << "Work";
        QTest::newRow("chrome at the end") << "New Tab - Google Chrome"
                                           << "Google Chrome";
        QTest::newRow("profile after dash") << "Inbox - Google Chrome - Personal \n"
                                            << "Personal";
        QTest::newRow("brave profile") << "Page - Brave Browser - Me"
                                       << "Me";
        QTest::newRow("edge") << "Page - Microsoft Edge"
                              << "Microsoft Edge";
        QTest::newRow("case-sensitive browser") << "Page - google chrome"
                                                << "Page - google chrome";
        QTest::newRow("one word-like part") << "main.cpp — Dabswell — Visual Studio Code"
                                            << "Dabswell";
        QTest::newRow("two word-like parts") << "alpha — beta — last one"
                                             << "last one";
        QTest::newRow("none word-like") << "a b — c.d — e f"
                                        << "e f";
        QTest::newRow("no em dash") << "  plain title "
                                    << "  plain title ";
        QTest::newRow("one non-empty part") << " — Solo — "
                                            << " — Solo — ";
        QTest::newRow("61 characters is too long") << QString(61, QLatin1Char('x')) + " — a b"
                                                   << "a b";
        QTest::newRow("60 characters")
            << QString(60, QLatin1Char('x')) + " — a b" << QString(60, QLatin1Char('x'));
        // Counted as a person sees them: e + combining acute is one character.
        QTest::newRow("grapheme clusters")
            << QString(30, QLatin1Char('x')) +
                   QString(30, QChar(0x0065))
                       .replace(QLatin1String("e"), QString::fromUtf8("e\u0301")) +
                   " — a b"
            << QString(30, QLatin1Char('x')) +
                   QString(30, QChar(0x0065))
                       .replace(QLatin1String("e"), QString::fromUtf8("e\u0301"));
        QTest::newRow("tabs trimmed") << "\tfoo\t — bar baz"
                                      << "foo";
    }
    void stableTitle() {
        QFETCH(QString, title);
        QFETCH(QString, stable);
        QCOMPARE(FocusWindowPicker::extractStableTitle(title), stable);
    }

    void withoutAPlatformTheAppIsNotRunning() {
        FocusWindowPicker view(nullptr, kTerm, {}, std::nullopt, false);
        view.refreshWindowList();
        QCOMPARE(view.refreshError(),
                 std::optional<QString>("App is not running. Launch it first, then click "
                                        "Refresh."));
    }
};

QTEST_MAIN(FocusWindowPickerTest)
#include "FocusWindowPickerTest.moc"
