#include "Views/Editor/BindingEditorSheet.h"

#include "Managers/InstalledAppsProvider.h"
#include "Managers/PositionRecorder.h"
#include "Models/TapPositionMappings.h"
#include "Views/Editor/BindingRecordingSection.h"
#include "Views/Pad/TrackpadMapView.h"
#include "Views/Pickers/AppPickerView.h"
#include "Views/Pickers/FocusWindowPicker.h"
#include "support/Bindings.h"
#include "support/CoordinatorFixture.h"
#include "support/FakeTouchpadLibrary.h"
#include "support/LogCapture.h"
#include "support/WidgetLookup.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

using namespace dabswell;
using dabswell::test::binding;
using dabswell::test::CoordinatorFixture;
using dabswell::test::LogCapture;
using Mode = BindingEditorSheet::Mode;

Q_DECLARE_METATYPE(TapAction)

namespace {

MultitouchManager::TapInfo tapAt(double x, double y) {
    return {x, y, 0.1, 0.5, 8.0};
}

// An editor over a coordinator on virtual time; the active profile holds the given bindings.
struct Editor {
    LogCapture log;
    CoordinatorFixture f;
    int dismissed = 0;
    // An owner that drops the sheet from its dismissal, as a screen may.
    bool dismissDeletes = false;
    std::unique_ptr<BindingEditorSheet> sheet;

    explicit Editor(Mode mode = Mode::create(), std::vector<TapPositionMapping> bindings = {}) {
        if (mode.isEdit() && bindings.empty())
            bindings.push_back(*mode.editing);
        f.setBindings(std::move(bindings));
        f.clock.advance(5.0);
        sheet = std::make_unique<BindingEditorSheet>(mode, store(), recorder(),
                                                     f.coordinator->trackpad(), f.clock, [this] {
                                                         ++dismissed;
                                                         if (dismissDeletes)
                                                             sheet.reset();
                                                     });
    }

    const BindingEditorSheet::EditingState& editingState() { return sheet->editingState(); }
    TapPositionMappings& store() { return f.coordinator->positionMappings(); }
    PositionRecorder& recorder() { return f.coordinator->recorder(); }
    std::vector<TapPositionMapping> stored() { return store().activeProfile()->bindings; }

    template <typename T> T* get(const char* name) { return test::child<T>(sheet.get(), name); }
    template <typename T> T* find(const char* name) {
        return sheet->findChild<T*>(QString::fromLatin1(name));
    }
    QString text(const char* name) { return get<QLabel>(name)->text(); }
    bool shown(const char* name) { return test::shownIn(sheet.get(), name); }
    QPushButton* button(const char* name) { return get<QPushButton>(name); }
    TrackpadMapView* map() { return get<TrackpadMapView>("editor.trackpadMap"); }

    // As a person picks an entry of the action menu.
    void choose(TapAction action) {
        auto* menu = get<QComboBox>("editor.action");
        const int index = menu->findData(TapActions::rawValue(action));
        QVERIFY(index >= 0);
        menu->setCurrentIndex(index);
        emit menu->activated(index);
    }
    void setName(const QString& name) { get<QLineEdit>("editor.name")->setText(name); }
    void save() { button("editor.save")->click(); }
    // The one binding Save wrote, found by the sheet's id.
    std::optional<TapPositionMapping> saved() {
        for (const auto& b : stored())
            if (b.id == sheet->mappingId())
                return b;
        return std::nullopt;
    }
    void pressRecord() { button("editor.record")->click(); }
    void tap(double x, double y) {
        f.clock.advance(1.0);
        f.tap(tapAt(x, y));
    }
    // Shown and active, so keys and the focus work as on screen.
    void showActive() {
        sheet->show();
        sheet->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(sheet.get()));
    }
    QScrollBar* formBar() { return get<QScrollArea>("editor.scroll")->verticalScrollBar(); }
    QString focused() {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QStringLiteral("<none>");
    }
    bool recorderIdle() {
        return !recorder().isCountingDown() && !recorder().isRecording() &&
               !recorder().isComplete() && recorder().capturedSamples().empty();
    }
};

} // namespace

class BindingEditorSheetTest : public QObject {
    Q_OBJECT
private slots:
    void newSheetShowsItsDefaults() {
        Editor e;
        QCOMPARE(e.sheet->size(), QSize(520, 680));
        QCOMPARE(e.sheet->windowModality(), Qt::WindowModal);
        QCOMPARE(e.text("editor.title"), QStringLiteral("New Tap Binding"));
        QCOMPARE(e.get<QLineEdit>("editor.name")->text(), QStringLiteral("New Binding"));
        QCOMPARE(e.get<QLineEdit>("editor.name")->placeholderText(),
                 QStringLiteral("e.g. Right Palm Rest"));
        QCOMPARE(e.get<QComboBox>("editor.action")->currentText(),
                 QStringLiteral("Switch Desktop Right"));
        QVERIFY(!e.find<QPushButton>("editor.delete"));
        QCOMPARE(e.text("editor.recordingStatus"), QStringLiteral("Not recorded"));
        QCOMPARE(e.text("editor.radiusValue"), QStringLiteral("0.100  (≈ 10% of trackpad)"));
        QCOMPARE(e.map()->matchRadius(), std::optional<double>(0.1));
        QVERIFY(!e.get<QCheckBox>("editor.requireClick")->isChecked());
        QVERIFY(e.shown("editor.pressureCard"));
        QCOMPARE(e.text("editor.pressureValue"), QStringLiteral("0.00  (any touch)"));
        QVERIFY(!e.shown("editor.headsUp"));
        QVERIFY(!e.find<QWidget>("editor.openAppBlock"));
        QVERIFY(!e.find<QWidget>("editor.focusWindowBlock"));
        QVERIFY(e.button("editor.save")->isEnabled());
        QVERIFY(e.button("editor.save")->isDefault());
        QCOMPARE(e.editingState().clickForce, 0.6);
        QVERIFY(!e.sheet->mappingId().isNull());
    }

    // The menu offers the eight actions in their order, each with its symbol; no custom command.
    void actionMenuEntries() {
        Editor e;
        auto* menu = e.get<QComboBox>("editor.action");
        QCOMPARE(menu->count(), 8);
        for (int i = 0; i < menu->count(); ++i) {
            const TapAction action = TapActions::allCases[static_cast<std::size_t>(i)];
            QCOMPARE(menu->itemText(i), TapActions::displayName(action));
            QVERIFY2(!menu->itemIcon(i).isNull(), qPrintable(menu->itemText(i)));
        }
        QCOMPARE(menu->findData(TapActions::rawValue(TapAction::customCommand)), -1);
    }

    void editSheetStartsAtTheEffectiveRadius_data() {
        QTest::addColumn<std::optional<double>>("explicitRadius");
        QTest::addColumn<double>("tolerance");
        QTest::addColumn<double>("effective");
        QTest::addColumn<QString>("text");
        QTest::newRow("derived from one sample") << std::optional<double>() << 1.0 << 0.03
                                                 << QStringLiteral("0.030  (≈ 3% of trackpad)");
        QTest::newRow("explicit times tolerance") << std::optional<double>(0.1) << 1.5 << 0.1 * 1.5
                                                  << QStringLiteral("0.150  (≈ 15% of trackpad)");
    }
    void editSheetStartsAtTheEffectiveRadius() {
        QFETCH(std::optional<double>, explicitRadius);
        QFETCH(double, tolerance);
        QFETCH(double, effective);
        QFETCH(QString, text);
        auto b = binding("Desk", TapAction::closeWindow, {{0.4, 0.6}}, explicitRadius, tolerance);
        b.lastRecordedAt = Date{700000000.0};
        b.minimumPressure = 0.3;
        Editor e(Mode::edit(b));
        QCOMPARE(e.text("editor.title"), QStringLiteral("Edit Tap Binding"));
        QVERIFY(e.shown("editor.delete"));
        QCOMPARE(e.get<QLineEdit>("editor.name")->text(), QStringLiteral("Desk"));
        QCOMPARE(e.get<QComboBox>("editor.action")->currentText(), QStringLiteral("Close Window"));
        QCOMPARE(e.text("editor.radiusValue"), text);
        QCOMPARE(e.text("editor.pressureValue"), QStringLiteral("0.30  (medium)"));
        QCOMPARE(e.sheet->mappingId(), b.id);
        e.save();
        auto expected = b;
        expected.explicitMatchRadius = effective;
        expected.matchTolerance = 1.0;
        QCOMPARE(e.stored(), std::vector<TapPositionMapping>{expected});
        QCOMPARE(e.dismissed, 1);
    }

    void saveDisabledRules_data() {
        QTest::addColumn<TapAction>("action");
        QTest::addColumn<std::optional<QString>>("app");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabled");
        const std::optional<QString> none;
        const std::optional<QString> empty = QString();
        const std::optional<QString> calc = QStringLiteral("org.gnome.Calculator");
        QTest::newRow("name of blanks") << TapAction::closeWindow << none << " \t\u00a0" << false;
        QTest::newRow("open app, none") << TapAction::openApp << none << "A" << false;
        QTest::newRow("open app, empty") << TapAction::openApp << empty << "A" << false;
        QTest::newRow("focus window, none") << TapAction::focusWindow << none << "A" << false;
        QTest::newRow("focus window, empty") << TapAction::focusWindow << empty << "A" << false;
        QTest::newRow("open app, chosen") << TapAction::openApp << calc << "A" << true;
        QTest::newRow("no app needed") << TapAction::hideAll << none << "A" << true;
    }
    void saveDisabledRules() {
        QFETCH(TapAction, action);
        QFETCH(std::optional<QString>, app);
        QFETCH(QString, name);
        QFETCH(bool, enabled);
        auto b = binding("Old", action, {});
        b.appName = app;
        Editor e(Mode::edit(b));
        e.setName(name);
        QCOMPARE(e.button("editor.save")->isEnabled(), enabled);
        // Return presses Save only while it is enabled.
        e.sheet->show();
        QTest::keyClick(e.get<QLineEdit>("editor.name"), Qt::Key_Return);
        QCOMPARE(e.dismissed, enabled ? 1 : 0);
        QCOMPARE(e.stored().front().name, enabled ? name : QStringLiteral("Old"));
    }

    void choosingAnApplicationEnablesSave() {
        Editor e;
        e.choose(TapAction::openApp);
        QVERIFY(!e.button("editor.save")->isEnabled());
        auto* picker = e.get<AppPickerView>("editor.openAppPicker");
        QCOMPARE(picker->selectedBundleId(), std::nullopt);
        emit picker->selectedBundleIdChanged(QStringLiteral("org.gnome.Calculator"));
        QVERIFY(e.button("editor.save")->isEnabled());
        emit picker->selectedBundleIdChanged(std::nullopt);
        QVERIFY(!e.button("editor.save")->isEnabled());
    }

    // The two application places share one choice; the window picker follows it.
    void pickerPlaces() {
        Editor e;
        e.choose(TapAction::openApp);
        QVERIFY(e.find<QWidget>("editor.openAppBlock"));
        QVERIFY(!e.find<QWidget>("editor.focusWindowBlock"));
        emit e.get<AppPickerView>("editor.openAppPicker")
            ->selectedBundleIdChanged(QStringLiteral("org.gnome.TextEditor"));
        e.choose(TapAction::focusWindow);
        QVERIFY(!e.find<QWidget>("editor.openAppBlock"));
        auto* app = e.get<AppPickerView>("editor.focusAppPicker");
        auto* windows = e.get<FocusWindowPicker>("editor.windowPicker");
        QCOMPARE(app->parentWidget(), windows->parentWidget());
        QCOMPARE(app->selectedBundleId(), QStringLiteral("org.gnome.TextEditor"));
        QCOMPARE(windows->bundleId(), QStringLiteral("org.gnome.TextEditor"));
        QVERIFY(!windows->hideAlreadyBound());
        emit app->selectedBundleIdChanged(QStringLiteral("org.mozilla.firefox"));
        QCOMPARE(windows->bundleId(), QStringLiteral("org.mozilla.firefox"));
        emit windows->targetWindowIDChanged(std::uint32_t(4242));
        emit windows->windowTitleChanged(QStringLiteral("  Mail\t"));
        e.choose(TapAction::none);
        QVERIFY(!e.find<QWidget>("editor.focusWindowBlock"));
        e.choose(TapAction::focusWindow);
        QCOMPARE(e.get<FocusWindowPicker>("editor.windowPicker")->targetWindowID(),
                 std::optional<std::uint32_t>(4242));
        e.save();
        const auto saved = e.saved();
        QVERIFY(saved);
        QCOMPARE(saved->appName, QStringLiteral("org.mozilla.firefox"));
        QCOMPARE(saved->windowTitle, QStringLiteral("Mail"));
        QCOMPARE(saved->targetWindowID, std::optional<std::uint32_t>(4242));
    }

    void windowPickerHidesTheBoundWindowOnlyWhenEditing() {
        auto b = binding("Mail", TapAction::focusWindow, {});
        b.appName = QStringLiteral("org.gnome.Evolution");
        b.windowTitle = QStringLiteral("Inbox");
        b.targetWindowID = 7;
        Editor e(Mode::edit(b));
        auto* windows = e.get<FocusWindowPicker>("editor.windowPicker");
        QVERIFY(windows->hideAlreadyBound());
        QCOMPARE(windows->windowTitle(), QStringLiteral("Inbox"));
        QCOMPARE(windows->targetWindowID(), std::optional<std::uint32_t>(7));
        QCOMPARE(e.get<AppPickerView>("editor.focusAppPicker")->selectedBundleId(),
                 QStringLiteral("org.gnome.Evolution"));
    }

    void saveBuildsTheBinding_data() {
        QTest::addColumn<TapAction>("from");
        QTest::addColumn<TapAction>("to");
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<QString>>("app");
        QTest::addColumn<std::optional<QString>>("title");
        QTest::addColumn<std::optional<std::uint32_t>>("window");
        const std::optional<QString> none;
        const std::optional<QString> app = QStringLiteral(" org.app ");
        QTest::newRow("name trimmed")
            << TapAction::closeWindow << TapAction::closeWindow << " Desk\t"
            << "Desk" << none << none << std::optional<std::uint32_t>();
        QTest::newRow("open app loses its app as close window")
            << TapAction::openApp << TapAction::closeWindow << "A"
            << "A" << none << none << std::optional<std::uint32_t>();
        QTest::newRow("focus window loses window as open app")
            << TapAction::focusWindow << TapAction::openApp << "A"
            << "A" << app << none << std::optional<std::uint32_t>();
        QTest::newRow("focus window keeps untrimmed app, trims title")
            << TapAction::focusWindow << TapAction::focusWindow << "A"
            << "A" << app << std::optional<QString>(QStringLiteral("Mail"))
            << std::optional<std::uint32_t>(9);
    }
    void saveBuildsTheBinding() {
        QFETCH(TapAction, from);
        QFETCH(TapAction, to);
        QFETCH(QString, typedName);
        QFETCH(QString, name);
        QFETCH(std::optional<QString>, app);
        QFETCH(std::optional<QString>, title);
        QFETCH(std::optional<std::uint32_t>, window);
        auto b = binding("Old", from, {});
        b.appName = QStringLiteral(" org.app ");
        b.windowTitle = QStringLiteral("  Mail ");
        b.targetWindowID = 9;
        Editor e(Mode::edit(b));
        e.choose(to);
        e.setName(typedName);
        e.save();
        const auto saved = e.saved();
        QVERIFY(saved);
        QCOMPARE(saved->name, name);
        QCOMPARE(saved->action, to);
        QCOMPARE(saved->appName, app);
        QCOMPARE(saved->windowTitle, title);
        QCOMPARE(saved->targetWindowID, window);
        QCOMPARE(e.stored().size(), std::size_t(1));
    }

    // A window binding saved with its application only: empty title, no window number.
    void focusWindowWithoutAWindow() {
        Editor e;
        e.choose(TapAction::focusWindow);
        emit e.get<AppPickerView>("editor.focusAppPicker")
            ->selectedBundleIdChanged(QStringLiteral("org.app"));
        e.save();
        const auto saved = e.saved();
        QVERIFY(saved);
        QCOMPARE(saved->windowTitle, std::optional<QString>(QString()));
        QCOMPARE(saved->targetWindowID, std::nullopt);
    }

    void lastRecordedAtRule_data() {
        QTest::addColumn<bool>("withSamples");
        QTest::addColumn<std::optional<Date>>("before");
        QTest::addColumn<bool>("expectNow");
        QTest::newRow("no samples, no time") << false << std::optional<Date>() << false;
        QTest::newRow("no samples drops a time")
            << false << std::optional<Date>(Date{1.0}) << false;
        QTest::newRow("samples without a time get now") << true << std::optional<Date>() << true;
        QTest::newRow("samples keep their time") << true << std::optional<Date>(Date{1.0}) << false;
    }
    void lastRecordedAtRule() {
        QFETCH(bool, withSamples);
        QFETCH(std::optional<Date>, before);
        QFETCH(bool, expectNow);
        auto b =
            binding("A", TapAction::hideAll,
                    withSamples ? std::vector<TapSample>{{0.2, 0.2}} : std::vector<TapSample>{});
        b.lastRecordedAt = before;
        Editor e(Mode::edit(b));
        e.f.clock.advance(2.5);
        e.save();
        const auto saved = e.saved();
        QVERIFY(saved);
        if (expectNow)
            QCOMPARE(saved->lastRecordedAt, std::optional<Date>(e.f.clock.now()));
        else
            QCOMPARE(saved->lastRecordedAt, withSamples ? before : std::nullopt);
    }

    void newBindingSavedWithoutRecording() {
        Editor e;
        e.save();
        const auto saved = e.saved();
        QVERIFY(saved);
        QCOMPARE(saved->name, QStringLiteral("New Binding"));
        QCOMPARE(saved->action, TapAction::switchDesktopRight);
        QVERIFY(saved->samples.empty());
        QCOMPARE(saved->lastRecordedAt, std::nullopt);
        QCOMPARE(saved->explicitMatchRadius, std::optional<double>(0.1));
        QCOMPARE(saved->matchTolerance, 1.0);
        QCOMPARE(saved->clickForce, 0.6);
        QCOMPARE(e.dismissed, 1);
        QVERIFY(e.recorderIdle());
    }

    void toggleActionSwitchesTheClickOn() {
        Editor e;
        e.get<QSlider>("editor.pressureSlider")->setValue(10); // 0.5
        e.choose(TapAction::toggleDabswell);
        auto* toggle = e.get<QCheckBox>("editor.requireClick");
        QVERIFY(toggle->isChecked());
        QVERIFY(!e.shown("editor.pressureCard"));
        QVERIFY(!e.shown("editor.headsUp"));
        QVERIFY(e.text("editor.clickExplanation").startsWith(QStringLiteral("ON — ")));
        toggle->click();
        QVERIFY(e.shown("editor.headsUp"));
        QVERIFY(e.shown("editor.pressureCard"));
        QVERIFY(e.text("editor.clickExplanation").startsWith(QStringLiteral("OFF — ")));
        e.choose(TapAction::closeWindow);
        QVERIFY(!e.shown("editor.headsUp"));
        QVERIFY(!toggle->isChecked());
        e.choose(TapAction::toggleDabswell);
        QVERIFY(toggle->isChecked());
        // Another action afterwards leaves it on; the hidden pressure is still saved.
        e.choose(TapAction::hideAll);
        QVERIFY(toggle->isChecked());
        e.save();
        QVERIFY(e.saved()->requireClick);
        QCOMPARE(e.saved()->minimumPressure, 0.5);
    }

    // Opening an unclicked toggle binding is no change of the action: it stays unclicked.
    void editedToggleBindingKeepsItsClickOff() {
        Editor e(Mode::edit(binding("T", TapAction::toggleDabswell, {{0.5, 0.5}})));
        QVERIFY(!e.get<QCheckBox>("editor.requireClick")->isChecked());
        QVERIFY(e.shown("editor.headsUp"));
        e.get<QCheckBox>("editor.requireClick")->click();
        QVERIFY(!e.shown("editor.headsUp"));
    }

    void customCommandIsKeptUnlessAnotherActionIsChosen() {
        Editor e(Mode::edit(binding("C", TapAction::customCommand, {})));
        QCOMPARE(e.get<QComboBox>("editor.action")->currentIndex(), -1);
        e.save();
        QCOMPARE(e.stored().front().action, TapAction::customCommand);
        Editor other(Mode::edit(binding("C", TapAction::customCommand, {})));
        other.choose(TapAction::hideAll);
        other.save();
        QCOMPARE(other.stored().front().action, TapAction::hideAll);
    }

    void deleteRemovesAtOnce() {
        const auto keep = binding("Keep", TapAction::hideAll, {});
        const auto gone = binding("Gone", TapAction::hideAll, {});
        Editor e(Mode::edit(gone), {keep, gone});
        e.sheet->show();
        e.button("editor.delete")->click();
        QCOMPARE(e.stored(), std::vector<TapPositionMapping>{keep});
        QCOMPARE(e.dismissed, 1);
        QVERIFY(!e.sheet->isVisible());
    }

    // Save and Delete of a binding that left the profile meanwhile change nothing, and close.
    void bindingGoneFromTheStore() {
        const auto other = binding("Other", TapAction::hideAll, {});
        const auto gone = binding("Gone", TapAction::hideAll, {});
        Editor e(Mode::edit(gone), {other});
        e.save();
        QCOMPARE(e.stored(), std::vector<TapPositionMapping>{other});
        QCOMPARE(e.dismissed, 1);
    }

    void everyWayOutCancelsTheRecorderOnce_data() {
        QTest::addColumn<QString>("way");
        for (const char* way : {"save", "cancel", "delete", "escape", "window close", "reject",
                                "destroy", "dismiss deletes the sheet"})
            QTest::newRow(way) << QString::fromLatin1(way);
    }
    void everyWayOutCancelsTheRecorderOnce() {
        QFETCH(QString, way);
        const auto bound = binding("Close", TapAction::closeWindow, {{0.7, 0.7}}, 0.05);
        const auto edited = binding("Edited", TapAction::hideAll, {{0.2, 0.2}});
        Editor e(Mode::edit(edited), {bound, edited});
        e.sheet->show();
        QSignalSpy finished(e.sheet.get(), &QDialog::finished);
        e.pressRecord();
        e.f.clock.advance(3.0);
        QVERIFY(e.recorder().isRecording());
        const QString before = e.text("editor.recordedText");

        if (way == "save") {
            e.save();
        } else if (way == "cancel") {
            e.button("editor.cancel")->click();
        } else if (way == "delete") {
            e.button("editor.delete")->click();
        } else if (way == "escape") {
            QTest::keyClick(e.sheet.get(), Qt::Key_Escape);
        } else if (way == "window close") {
            e.sheet->close();
        } else if (way == "reject") {
            e.sheet->reject();
        } else if (way == "destroy") {
            e.sheet.reset();
        } else {
            e.dismissDeletes = true;
            e.save();
            QVERIFY(!e.sheet);
        }
        QCOMPARE(e.dismissed, 1);
        QVERIFY(e.recorderIdle());
        if (e.sheet) {
            QVERIFY(!e.sheet->isVisible());
            // A second attempt to end it does not dismiss again.
            e.sheet->reject();
            QCOMPARE(e.dismissed, 1);
            QCOMPARE(finished.count(), 1);
            QCOMPARE(e.text("editor.recordedText"), before);
        }
        // The next tap is matched as usual, not captured.
        e.f.clock.advance(1.0);
        e.f.tap(tapAt(0.7, 0.7));
        e.f.settle();
        QCOMPARE(e.f.calls.size(), std::size_t(1));
        QCOMPARE(e.f.calls.front().action, TapAction::closeWindow);
        if (e.sheet)
            e.sheet.reset();
        QCOMPARE(e.dismissed, 1);
    }

    void cancelDuringTheCountdownWritesNothing() {
        Editor e;
        e.pressRecord();
        e.f.clock.advance(1.0);
        QVERIFY(e.recorder().isCountingDown());
        e.button("editor.cancel")->click();
        QVERIFY(e.recorderIdle());
        QCOMPARE(e.recorder().countdownSeconds(), 0);
        QVERIFY(e.stored().empty());
        QCOMPARE(e.dismissed, 1);
        e.f.clock.advance(5.0);
        QVERIFY(!e.recorder().isRecording());
    }

    void recordingFaces_data() {
        QTest::addColumn<std::vector<TapSample>>("samples");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("recordedLine");
        QTest::addColumn<QString>("legacy");
        QTest::addColumn<QString>("button");
        QTest::newRow("no samples") << std::vector<TapSample>{} << "Not recorded" << QString()
                                    << QString() << "Record Position";
        QTest::newRow("one sample")
            << std::vector<TapSample>{{0.25, 0.75}} << "Recorded"
            << "Recorded at x=0.2500  y=0.7500" << QString() << "Re-record Position";
        QTest::newRow("legacy three")
            << std::vector<TapSample>{{0.1, 0.2}, {0.3, 0.4}, {0.5, 0.6}} << "Recorded"
            << "Recorded at x=0.1000  y=0.2000"
            << "Legacy: 3 samples stored (older multi-sample binding). Re-record below to clean "
               "up to a single position."
            << "Re-record Position";
    }
    void recordingFaces() {
        QFETCH(std::vector<TapSample>, samples);
        QFETCH(QString, status);
        QFETCH(QString, recordedLine);
        QFETCH(QString, legacy);
        QFETCH(QString, button);
        Editor e(Mode::edit(binding("A", TapAction::hideAll, samples, 0.1)));
        QCOMPARE(e.text("editor.recordingStatus"), status);
        QCOMPARE(e.shown("editor.noPosition"), samples.empty());
        QCOMPARE(e.shown("editor.recordedRow"), !samples.empty());
        if (!samples.empty())
            QCOMPARE(e.text("editor.recordedText"), recordedLine);
        QCOMPARE(e.shown("editor.legacyRow"), !legacy.isEmpty());
        if (!legacy.isEmpty())
            QCOMPARE(e.text("editor.legacyText"), legacy);
        QCOMPARE(e.button("editor.record")->text(), button);
        QCOMPARE(e.button("editor.record")->property("symbolName").toString(),
                 samples.empty() ? QStringLiteral("record.circle.fill")
                                 : QStringLiteral("arrow.clockwise.circle.fill"));
        QCOMPARE(e.map()->samples(), samples);
        QCOMPARE(e.map()->lastCaptured(),
                 samples.empty() ? std::nullopt : std::optional<TapSample>(samples.back()));
        QCOMPARE(e.map()->title(), std::optional<QString>(QStringLiteral(
                                       "Trackpad map (red = recorded position; pale circle = "
                                       "match area; blue = live touch)")));
        QVERIFY(e.shown("editor.recordControls"));
        QVERIFY(!e.shown("editor.countdownView"));
        QVERIFY(!e.shown("editor.captureView"));
    }

    // Three seconds of countdown on the recorder's clock, then the first tap is the position.
    // While no tap can come the card says why, also while it waits for the tap; a pad that
    // comes later takes the notice away and its tap is recorded.
    void recordingCardExplainsAnUnreadableTouchpad() {
        Editor e;
        test::FakeTouchpadLibrary::install(e.f.library);
        test::FakeTouchpadLibrary::readable = false;
        QVERIFY(!e.shown("touchpadNotice"));
        e.f.coordinator->trackpad().start();
        QVERIFY(e.shown("touchpadNotice"));
        QCOMPARE(e.text("touchpadNoticeReason"),
                 QStringLiteral("No touchpad found — taps cannot be detected."));
        QVERIFY(e.button("editor.record")->isEnabled());
        e.pressRecord();
        e.f.clock.advance(double(BindingRecordingSection::kCountdown));
        QVERIFY(e.shown("editor.captureView"));
        QVERIFY(e.shown("touchpadNotice"));

        test::FakeTouchpadLibrary::readable = true;
        e.f.clock.advance(MultitouchManager::kTouchpadRecheckInterval);
        QVERIFY(!e.shown("touchpadNotice"));
        e.tap(0.25, 0.75);
        QCOMPARE(e.editingState().samples, (std::vector<TapSample>{{0.25, 0.75}}));
    }

    void recordingRunsThroughCountdownAndCapture() {
        Editor e(
            Mode::edit(binding("A", TapAction::hideAll, {{0.1, 0.2}, {0.3, 0.4}, {0.5, 0.6}})));
        // Leftovers of an earlier recording do not make it ask for more taps.
        e.recorder().setCapturedSamples({{0.9, 0.9}, {0.8, 0.8}});
        e.pressRecord();
        QCOMPARE(e.recorder().samplesNeeded(), 1);
        QVERIFY(e.shown("editor.countdownView"));
        QVERIFY(!e.shown("editor.recordControls"));
        QCOMPARE(e.get<QWidget>("editor.countdownRing")->accessibleName(), QStringLiteral("3"));
        QCOMPARE(e.text("editor.countdownText"), QStringLiteral("Recording starts in 3 seconds…"));
        e.tap(0.9, 0.1); // during the countdown: swallowed
        QCOMPARE(e.text("editor.countdownText"), QStringLiteral("Recording starts in 2 seconds…"));
        e.f.clock.advance(1.0);
        QCOMPARE(e.text("editor.countdownText"), QStringLiteral("Recording starts in 1 second…"));
        QCOMPARE(e.get<QWidget>("editor.countdownRing")->accessibleName(), QStringLiteral("1"));
        e.f.clock.advance(0.9);
        QVERIFY(e.shown("editor.countdownView"));
        e.f.clock.advance(0.1);
        QVERIFY(e.shown("editor.captureView"));
        QVERIFY(!e.shown("editor.countdownView"));
        QCOMPARE(e.text("editor.capturePrompt"), QStringLiteral("Tap your laptop NOW (one tap)"));
        // Old position still shown until the capture.
        QCOMPARE(e.text("editor.recordedText"), QStringLiteral("Recorded at x=0.1000  y=0.2000"));

        e.tap(0.3125, 0.875);
        const Date at = e.f.clock.now();
        QVERIFY(e.recorderIdle());
        QCOMPARE(e.recorder().lastSample(), std::nullopt);
        QCOMPARE(e.editingState().samples, (std::vector<TapSample>{{0.3125, 0.875}}));
        QCOMPARE(e.editingState().lastRecordedAt, std::optional<Date>(at));
        QCOMPARE(e.text("editor.recordedText"), QStringLiteral("Recorded at x=0.3125  y=0.8750"));
        QVERIFY(!e.shown("editor.legacyRow"));
        QVERIFY(e.shown("editor.recordControls"));
        QCOMPARE(e.button("editor.record")->text(), QStringLiteral("Re-record Position"));
        QCOMPARE(e.map()->lastCaptured(), std::optional<TapSample>({0.3125, 0.875}));
        QVERIFY(e.f.calls.empty());
        // Nothing reaches the store before Save.
        QCOMPARE(e.stored().front().samples.size(), std::size_t(3));
        e.f.clock.advance(10.0);
        e.save();
        QCOMPARE(e.saved()->samples, (std::vector<TapSample>{{0.3125, 0.875}}));
        QCOMPARE(e.saved()->lastRecordedAt, std::optional<Date>(at));
    }

    void cancelInTheRecordingViews_data() {
        QTest::addColumn<double>("wait");
        QTest::addColumn<QString>("cancelButton");
        QTest::newRow("countdown") << 1.0 << "editor.countdownCancel";
        QTest::newRow("capture") << 3.0 << "editor.captureCancel";
    }
    void cancelInTheRecordingViews() {
        QFETCH(double, wait);
        QFETCH(QString, cancelButton);
        Editor e(Mode::edit(binding("A", TapAction::hideAll, {{0.25, 0.75}})));
        e.pressRecord();
        e.f.clock.advance(wait);
        e.get<QPushButton>(cancelButton.toLatin1().constData())->click();
        QVERIFY(e.recorderIdle());
        QVERIFY(e.shown("editor.recordControls"));
        QCOMPARE(e.text("editor.recordedText"), QStringLiteral("Recorded at x=0.2500  y=0.7500"));
        QCOMPARE(e.editingState().samples, (std::vector<TapSample>{{0.25, 0.75}}));
        QCOMPARE(e.dismissed, 0);
        // The next tap is no recording.
        e.tap(0.5, 0.5);
        QCOMPARE(e.editingState().samples, (std::vector<TapSample>{{0.25, 0.75}}));
    }

    void slidersAtTheirEnds() {
        Editor e;
        auto* radius = e.get<QSlider>("editor.radiusSlider");
        radius->setValue(radius->minimum() - 5);
        QCOMPARE(e.text("editor.radiusValue"), QStringLiteral("0.020  (≈ 2% of trackpad)"));
        QCOMPARE(e.editingState().matchRadius, 0.02);
        QCOMPARE(e.map()->matchRadius(), std::optional<double>(0.02));
        radius->setValue(radius->maximum() + 5);
        QCOMPARE(e.text("editor.radiusValue"), QStringLiteral("0.300  (≈ 30% of trackpad)"));
        radius->triggerAction(QAbstractSlider::SliderSingleStepSub);
        QCOMPARE(e.editingState().matchRadius, 0.295);
        auto* pressure = e.get<QSlider>("editor.pressureSlider");
        pressure->setValue(pressure->maximum());
        QCOMPARE(e.text("editor.pressureValue"), QStringLiteral("1.50  (very firm)"));
        pressure->setValue(pressure->minimum());
        QCOMPARE(e.text("editor.pressureValue"), QStringLiteral("0.00  (any touch)"));
        pressure->setValue(1);
        QCOMPARE(e.editingState().minimumPressure, 0.05);
        QCOMPARE(e.sheet->pressureLabel(), QStringLiteral("light"));
    }

    void pressureLabel_data() {
        QTest::addColumn<double>("pressure");
        QTest::addColumn<QString>("word");
        QTest::newRow("0") << 0.0 << "any touch";
        QTest::newRow("0.049") << 0.049 << "any touch";
        QTest::newRow("0.05") << 0.05 << "light";
        QTest::newRow("0.2") << 0.2 << "light";
        QTest::newRow("0.25") << 0.25 << "medium";
        QTest::newRow("0.5") << 0.5 << "medium";
        QTest::newRow("0.55") << 0.55 << "firm";
        QTest::newRow("0.8") << 0.8 << "firm";
        QTest::newRow("0.85") << 0.85 << "very firm";
        QTest::newRow("1.5") << 1.5 << "very firm";
    }
    void pressureLabel() {
        QFETCH(double, pressure);
        QFETCH(QString, word);
        QCOMPARE(BindingEditorSheet::pressureLabel(pressure), word);
    }

    // A radius off the slider's range or grid is shown and kept as it is until the slider moves.
    void offGridRadiusStaysUntilTheSliderMoves_data() {
        QTest::addColumn<double>("radius");
        QTest::addColumn<QString>("text");
        QTest::newRow("above the range") << 0.5 << "0.500  (≈ 50% of trackpad)";
        QTest::newRow("below the range") << 0.01 << "0.010  (≈ 1% of trackpad)";
        QTest::newRow("between steps") << 0.1234 << "0.123  (≈ 12% of trackpad)";
    }
    void offGridRadiusStaysUntilTheSliderMoves() {
        QFETCH(double, radius);
        QFETCH(QString, text);
        Editor e(Mode::edit(binding("A", TapAction::hideAll, {{0.5, 0.5}}, radius)));
        QCOMPARE(e.text("editor.radiusValue"), text);
        QCOMPARE(e.map()->matchRadius(), std::optional<double>(radius));
        auto* slider = e.get<QSlider>("editor.radiusSlider");
        QVERIFY(slider->value() >= slider->minimum() && slider->value() <= slider->maximum());
        slider->setValue(slider->value() == slider->minimum() ? slider->minimum() + 1
                                                              : slider->value() - 1);
        const double moved = e.editingState().matchRadius;
        QVERIFY(moved >= 0.02 && moved <= 0.3);
        QCOMPARE(moved, slider->value() / 200.0);
        e.save();
        QCOMPARE(e.saved()->explicitMatchRadius, std::optional<double>(moved));
    }

    void liveTouchesFollowEveryFrame() {
        Editor e;
        auto finger = [](int id, float x, float y) {
            MTFinger f{};
            f.identifier = id;
            f.state = MTContactStateTouching;
            f.normalized.pos = {x, y};
            f.size = 0.3f;
            f.majorAxis = 8.0f;
            return f;
        };
        std::vector<MTFinger> frame{finger(1, 0.25f, 0.5f), finger(2, 0.75f, 0.25f)};
        e.f.coordinator->trackpad().processFingers(frame);
        QCOMPARE(e.map()->liveTouches(), e.f.coordinator->trackpad().liveTouches());
        QCOMPARE(e.map()->liveTouches().size(), std::size_t(2));
        frame = {finger(2, 0.5f, 0.5f)};
        e.f.coordinator->trackpad().processFingers(frame);
        QCOMPARE(e.map()->liveTouches(), e.f.coordinator->trackpad().liveTouches());
        QCOMPARE(e.map()->liveTouches().size(), std::size_t(1));
    }

    // A wheel turn over a slider that has no focus scrolls the form and leaves the slider.
    void wheelOverASliderScrollsTheForm_data() {
        QTest::addColumn<QString>("slider");
        QTest::newRow("radius") << "editor.radiusSlider";
        QTest::newRow("pressure") << "editor.pressureSlider";
    }
    void wheelOverASliderScrollsTheForm() {
        QFETCH(QString, slider);
        Editor e;
        e.showActive();
        auto* s = e.get<QSlider>(slider.toLatin1().constData());
        QVERIFY(e.formBar()->maximum() > 0);
        // From the form's end upwards: a slider that took the wheel would grow.
        e.formBar()->setValue(e.formBar()->maximum());
        for (int notch = 0; notch < 3; ++notch) {
            const QPoint at = s->rect().center();
            QWheelEvent wheel(at, s->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            // As the window system delivers it: what the slider leaves goes on to the form.
            QSpontaneKeyEvent::setSpontaneous(&wheel);
            qApp->notify(s, &wheel);
        }
        QCOMPARE(e.editingState().matchRadius, 0.1);
        QCOMPARE(e.editingState().minimumPressure, 0.0);
        QCOMPARE(e.text("editor.radiusValue"), QStringLiteral("0.100  (≈ 10% of trackpad)"));
        QVERIFY(e.formBar()->value() < e.formBar()->maximum());
    }

    // Record hands the keyboard focus to the countdown's Cancel, then to the capture's Cancel
    // and back to the record button; the form stays where it is and arrow keys move no slider.
    void recordKeepsTheFocusOnTheRecordingControls_data() {
        QTest::addColumn<bool>("cancelInCountdown");
        QTest::newRow("recording completes") << false;
        QTest::newRow("cancelled in the countdown") << true;
    }
    void recordKeepsTheFocusOnTheRecordingControls() {
        QFETCH(bool, cancelInCountdown);
        Editor e;
        e.showActive();
        auto* record = e.button("editor.record");
        e.get<QScrollArea>("editor.scroll")->ensureWidgetVisible(record);
        const int place = e.formBar()->value();
        record->setFocus();
        QTest::keyClick(record, Qt::Key_Space);
        QVERIFY(e.recorder().isCountingDown());
        QCOMPARE(e.focused(), QStringLiteral("editor.countdownCancel"));
        QCOMPARE(e.formBar()->value(), place);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(e.editingState().matchRadius, 0.1);
        QCOMPARE(e.formBar()->value(), place);
        if (cancelInCountdown) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            QVERIFY(e.recorderIdle());
        } else {
            e.f.clock.advance(3.0);
            QVERIFY(e.recorder().isRecording());
            QCOMPARE(e.focused(), QStringLiteral("editor.captureCancel"));
            QCOMPARE(e.formBar()->value(), place);
            e.tap(0.5, 0.5);
            QCOMPARE(e.editingState().samples, (std::vector<TapSample>{{0.5, 0.5}}));
        }
        QCOMPARE(e.focused(), QStringLiteral("editor.record"));
        QCOMPARE(e.formBar()->value(), place);
    }

    // A value beyond a slider's end sits at that end; pushing the handle on there takes the end.
    void pushingPastAnEndTakesTheEndValue_data() {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("push");
        QTest::addColumn<double>("taken");
        QTest::addColumn<QString>("text");
        const QString r = QStringLiteral("editor.radiusSlider");
        const QString above = QStringLiteral("0.300  (≈ 30% of trackpad)");
        const QString below = QStringLiteral("0.020  (≈ 2% of trackpad)");
        QTest::newRow("radius above, End") << r << 0.388 << "End" << 0.3 << above;
        QTest::newRow("radius above, Right") << r << 0.388 << "Right" << 0.3 << above;
        QTest::newRow("radius above, Page Up") << r << 0.388 << "PageUp" << 0.3 << above;
        QTest::newRow("radius above, drag") << r << 0.388 << "drag right" << 0.3 << above;
        QTest::newRow("radius below, Home") << r << 0.01 << "Home" << 0.02 << below;
        QTest::newRow("radius below, Left") << r << 0.01 << "Left" << 0.02 << below;
        QTest::newRow("radius below, drag") << r << 0.01 << "drag left" << 0.02 << below;
        QTest::newRow("pressure above, End")
            << "editor.pressureSlider" << 1.8 << "End" << 1.5 << "1.50  (very firm)";
    }
    void pushingPastAnEndTakesTheEndValue() {
        QFETCH(QString, slider);
        QFETCH(double, stored);
        QFETCH(QString, push);
        QFETCH(double, taken);
        QFETCH(QString, text);
        const bool radius = slider == QStringLiteral("editor.radiusSlider");
        auto b = binding("A", TapAction::hideAll, {{0.5, 0.5}}, radius ? stored : 0.1);
        if (!radius)
            b.minimumPressure = stored;
        Editor e(Mode::edit(b));
        e.showActive();
        auto* s = e.get<QSlider>(slider.toLatin1().constData());
        e.get<QScrollArea>("editor.scroll")->ensureWidgetVisible(s);
        s->setFocus();
        const std::map<QString, Qt::Key> keys{{"End", Qt::Key_End},
                                              {"Home", Qt::Key_Home},
                                              {"Right", Qt::Key_Right},
                                              {"Left", Qt::Key_Left},
                                              {"PageUp", Qt::Key_PageUp}};
        if (keys.count(push)) {
            QTest::keyClick(s, keys.at(push));
        } else {
            QStyleOptionSlider option;
            option.initFrom(s);
            option.orientation = s->orientation();
            option.minimum = s->minimum();
            option.maximum = s->maximum();
            option.sliderPosition = s->sliderPosition();
            option.sliderValue = s->value();
            const QPoint handle =
                s->style()
                    ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, s)
                    .center();
            const QPoint past = handle + QPoint(push.endsWith("right") ? 30 : -30, 0);
            QTest::mousePress(s, Qt::LeftButton, {}, handle);
            QTest::mouseMove(s, past);
            QTest::mouseRelease(s, Qt::LeftButton, {}, past);
        }
        const auto& state = e.editingState();
        QCOMPARE(radius ? state.matchRadius : state.minimumPressure, taken);
        QCOMPARE(e.text(radius ? "editor.radiusValue" : "editor.pressureValue"), text);
        e.save();
        QCOMPARE(radius ? *e.saved()->explicitMatchRadius : e.saved()->minimumPressure, taken);
    }

    // What a screen reader hears: each control by its caption, a slider with its shown value.
    void accessibleNamesAndValues() {
        Editor e(Mode::edit(binding("A", TapAction::hideAll, {{0.5, 0.5}}, 0.388)));
        auto name = [](QWidget* w) {
            return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
        };
        QCOMPARE(name(e.get<QLineEdit>("editor.name")), QStringLiteral("Name"));
        // A pop-up is named by its entry on Linux; its caption is its label.
        auto labels = [](QWidget* w) {
            QStringList out;
            for (const auto& [label, relation] :
                 QAccessible::queryAccessibleInterface(w)->relations(QAccessible::Label))
                out << label->text(QAccessible::Name);
            return out;
        };
        auto* menu = e.get<QComboBox>("editor.action");
        QCOMPARE(labels(menu), QStringList{"Action"});
        QCOMPARE(QAccessible::queryAccessibleInterface(menu)->text(QAccessible::Value),
                 QStringLiteral("Hide Everything"));
        QCOMPARE(labels(e.get<QLineEdit>("editor.name")), QStringList{"Name"});
        QCOMPARE(labels(e.get<QSlider>("editor.radiusSlider")), QStringList{"Match Radius"});

        auto* radius = e.get<QSlider>("editor.radiusSlider");
        QAccessibleInterface* r = QAccessible::queryAccessibleInterface(radius);
        QCOMPARE(r->role(), QAccessible::Slider);
        QCOMPARE(r->text(QAccessible::Name), QStringLiteral("Match Radius 0.388"));
        QCOMPARE(r->text(QAccessible::Value), QStringLiteral("0.388  (≈ 39% of trackpad)"));
        QCOMPARE(r->valueInterface()->currentValue().toDouble(), 0.388);
        radius->setValue(20);
        QCOMPARE(r->text(QAccessible::Name), QStringLiteral("Match Radius 0.100"));
        QCOMPARE(r->text(QAccessible::Value), QStringLiteral("0.100  (≈ 10% of trackpad)"));
        QCOMPARE(r->valueInterface()->currentValue().toDouble(), 0.1);

        QAccessibleInterface* p =
            QAccessible::queryAccessibleInterface(e.get<QSlider>("editor.pressureSlider"));
        QCOMPARE(p->text(QAccessible::Name), QStringLiteral("Required Tap Pressure 0.00"));
        QCOMPARE(p->text(QAccessible::Value), QStringLiteral("0.00  (any touch)"));
        QCOMPARE(p->valueInterface()->currentValue().toDouble(), 0.0);
    }

    // Tab walks the sheet in the order it is drawn, pickers right under the action menu.
    void tabFollowsTheForm_data() {
        QTest::addColumn<TapAction>("action");
        QTest::addColumn<QStringList>("stops");
        // Save is off until an application is chosen, and Tab passes it by.
        const QStringList recording{"editor.record", "editor.radiusSlider", "editor.requireClick",
                                    "editor.pressureSlider", "editor.cancel"};
        QTest::newRow("no picker")
            << TapAction::hideAll
            << QStringList{"editor.name", "editor.action"} + recording + QStringList{"editor.save"};
        QTest::newRow("open app") << TapAction::openApp
                                  << QStringList{"editor.name", "editor.action", "appPicker.search",
                                                 "appPicker.list"} +
                                         recording;
        QTest::newRow("focus window")
            << TapAction::focusWindow
            << QStringList{"editor.name", "editor.action", "appPicker.search", "appPicker.list",
                           "windowPicker.refresh"} +
                   recording;
    }
    void tabFollowsTheForm() {
        QFETCH(TapAction, action);
        QFETCH(QStringList, stops);
        Editor e;
        e.choose(action);
        e.showActive();
        // The list takes the place of the loading row once the scan is done.
        for (auto* picker : e.sheet->findChildren<AppPickerView*>())
            QTRY_VERIFY(picker->provider() && !picker->provider()->isLoading());
        auto* name = e.get<QLineEdit>("editor.name");
        name->setFocus();
        QStringList seen{e.focused()};
        for (int i = 0; i < stops.size() - 1; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen << e.focused();
        }
        QCOMPARE(seen, stops);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(e.focused(), QStringLiteral("editor.name"));
    }

    // The app picker's faces hand the keyboard focus on to each other, so it stays in the
    // picker and the form stays put.
    void appPickerFacesKeepTheFocus() {
        auto b = binding("Calc", TapAction::openApp, {});
        b.appName = QStringLiteral("org.gnome.Calculator");
        Editor e(Mode::edit(b));
        e.showActive();
        auto* change = e.get<QWidget>("appPicker.change");
        change->setFocus();
        const int place = e.formBar()->value();
        QTest::keyClick(change, Qt::Key_Space);
        QCOMPARE(e.focused(), QStringLiteral("appPicker.search"));
        e.get<QWidget>("appPicker.cancel")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(e.focused(), QStringLiteral("appPicker.change"));
        QCOMPARE(e.formBar()->value(), place);
    }

    // Each opening starts afresh: a cancelled sheet leaves nothing behind.
    void aCancelledSheetLeavesNothing() {
        Editor e;
        e.setName(QStringLiteral("Typed"));
        e.choose(TapAction::hideAll);
        e.button("editor.cancel")->click();
        QVERIFY(e.stored().empty());
        BindingEditorSheet next(Mode::create(), e.store(), e.recorder(),
                                e.f.coordinator->trackpad(), e.f.clock, [] {});
        QCOMPARE(next.editingState().name, QStringLiteral("New Binding"));
        QCOMPARE(next.editingState().action, TapAction::switchDesktopRight);
        QVERIFY(next.mappingId() != e.sheet->mappingId());
    }
};

QTEST_MAIN(BindingEditorSheetTest)
#include "BindingEditorSheetTest.moc"
