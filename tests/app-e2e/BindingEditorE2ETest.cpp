// The product's main road with real input: a binding is created in the editor, its spot recorded
// from a replayed tap on the pad after the real countdown, saved, and then fired by a tap there.
#include "AppHarness.h"

#include "AppAssembly.h"
#include "DabswellApp.h"
#include "Managers/AppCoordinator.h"
#include "Managers/MultitouchManager.h"
#include "Models/TapPositionMappings.h"
#include "Platform/UserDefaults.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace dabswell;
using dabswell::test::AppHarness;

namespace {

// The spot the test records and taps: right of centre, near the top edge (y = 1 at the top).
constexpr double kSpotX = 0.7;
constexpr double kSpotY = 0.8;

QString labelText(const char* name) {
    auto* label = qobject_cast<QLabel*>(AppHarness::findVisible(QString::fromLatin1(name)));
    return label ? label->text() : QString();
}

// Opens the action menu with a click and clicks the entry with this text.
bool chooseAction(AppHarness& h, const QString& entry) {
    if (!h.click(QStringLiteral("editor.action")))
        return false;
    QPoint at;
    const bool open = h.waitFor([&] {
        auto* menu = qobject_cast<QComboBox*>(AppHarness::findVisible("editor.action"));
        if (!menu || !menu->view()->isVisible())
            return false;
        const int row = menu->findText(entry);
        if (row < 0)
            return false;
        const QModelIndex index = menu->model()->index(row, 0);
        at = menu->view()->viewport()->mapToGlobal(menu->view()->visualRect(index).center());
        return true;
    });
    return open && h.clickAt(at);
}

// The radius and pressure value texts, as shown.
QString sliderTexts() {
    return labelText("editor.radiusValue") + QStringLiteral(" | ") +
           labelText("editor.pressureValue");
}

// Scrolls the editor's form with the mouse wheel until the widget is wholly in view. The
// pointer rests over a slider whenever one is in view: without the focus a slider leaves the
// wheel to the form.
bool scrollIntoView(AppHarness& h, const char* name) {
    const QString before = h.onMain([] { return sliderTexts(); });
    for (int turn = 0; turn < 30; ++turn) {
        QPoint wheelAt;
        const bool inView = h.onMain([&] {
            auto* scroll = qobject_cast<QScrollArea*>(AppHarness::findVisible("editor.scroll"));
            QWidget* w = AppHarness::findVisible(QString::fromLatin1(name));
            if (!scroll || !w)
                return false;
            const QRect inViewport(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
            // Never where the pointer already is, since a synced move there would wait for ever.
            const QPoint nudge(turn % 2 * 4, 0);
            wheelAt = scroll->viewport()->mapToGlobal(
                QPoint(scroll->viewport()->width() / 2, scroll->viewport()->height() / 2) + nudge);
            for (const char* slider : {"editor.radiusSlider", "editor.pressureSlider"})
                if (QWidget* s = AppHarness::findVisible(QString::fromLatin1(slider))) {
                    const QRect r(s->mapTo(scroll->viewport(), QPoint(0, 0)), s->size());
                    if (scroll->viewport()->rect().contains(r))
                        wheelAt = s->mapToGlobal(s->rect().center() + nudge);
                }
            return scroll->viewport()->rect().contains(inViewport);
        });
        if (inView)
            return h.onMain([] { return sliderTexts(); }) == before;
        if (wheelAt.isNull() || !h.clickAt(wheelAt, 5))
            return false;
    }
    return false;
}

// GUI thread: how far the form is scrolled.
int formScrolledNow() {
    auto* scroll = qobject_cast<QScrollArea*>(AppHarness::findVisible("editor.scroll"));
    return scroll ? scroll->verticalScrollBar()->value() : -1;
}

int formScrolled(AppHarness& h) {
    return h.onMain([] { return formScrolledNow(); });
}

QString focusName(AppHarness& h) {
    return h.onMain([] {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QString();
    });
}

// Turns the wheel notches times with the pointer over the middle of the widget.
bool wheelOver(AppHarness& h, const char* name, int notches, bool down = true) {
    for (int i = 0; i < notches; ++i) {
        const QPoint at = h.onMain([&] {
            QWidget* w = AppHarness::findVisible(QString::fromLatin1(name));
            return w ? w->mapToGlobal(w->rect().center() + QPoint(i % 2 * 4, 0)) : QPoint();
        });
        if (at.isNull() || !h.clickAt(at, down ? 5 : 4))
            return false;
    }
    return true;
}

QJsonArray activeBindings(AppHarness& h) {
    const QString active = h.storedValue(QStringLiteral("tapActiveProfileId.v1")).toString();
    for (const QJsonValue& p : h.storedValue(QStringLiteral("tapProfiles.v1")).toArray())
        if (p.toObject().value(QStringLiteral("id")).toString() == active)
            return p.toObject().value(QStringLiteral("bindings")).toArray();
    return {};
}

} // namespace

class BindingEditorE2ETest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // An empty profile, so the one binding the test makes is the only spot on the pad.
        TapPositionMappings store(10, UserDefaults::standard(), Clock::system());
        store.clearAllBindings();
    }

    void recordSaveAndFireABinding() {
        AppHarness& h = AppHarness::current();
        QVERIFY(h.launch());
        h.run([&] {
            QVERIFY(h.waitFor([] { return AppHarness::findVisible("main-window") != nullptr; }));
            QVERIFY(
                h.waitForErrLine(QStringLiteral("AppCoordinator: tap detection ENABLED"), 10000));
            QVERIFY(h.click(QStringLiteral("sidebarRow.Tap")));
            QVERIFY(h.click(QStringLiteral("tap.addBinding")));
            QVERIFY(h.waitFor([] { return AppHarness::findVisible("editor.save") != nullptr; }));
            QVERIFY(h.screenshot(QStringLiteral("editor-new")));

            QVERIFY(h.click(QStringLiteral("editor.name")));
            QVERIFY(h.key(QStringLiteral("ctrl+a")));
            QVERIFY(h.typeText(QStringLiteral("Desk Right")));
            QVERIFY(chooseAction(h, QStringLiteral("Close Window")));
            QVERIFY(chooseAction(h, QStringLiteral("Switch Desktop Right")));
            QVERIFY(h.waitFor([] {
                auto* menu = qobject_cast<QComboBox*>(AppHarness::findVisible("editor.action"));
                return menu && !menu->view()->isVisible() &&
                       menu->currentText() == QStringLiteral("Switch Desktop Right");
            }));

            // The countdown runs on the real clock; the capture follows it.
            QVERIFY(h.click(QStringLiteral("editor.record")));
            QVERIFY(h.waitFor(
                [] { return AppHarness::findVisible("editor.countdownView") != nullptr; }, 2000));
            QVERIFY(h.screenshot(QStringLiteral("editor-countdown")));
            QVERIFY(h.waitFor(
                [] { return AppHarness::findVisible("editor.captureView") != nullptr; }, 5000));
            QVERIFY(h.screenshot(QStringLiteral("editor-capture")));

            QVERIFY(h.tap(kSpotX, kSpotY));
            QVERIFY(h.waitFor(
                [] { return AppHarness::findVisible("editor.recordControls") != nullptr; }, 5000));
            const QString recorded = h.onMain([] { return labelText("editor.recordedText"); });
            const QRegularExpression form(
                QStringLiteral(R"(^Recorded at x=(\d\.\d{4})  y=(\d\.\d{4})$)"));
            const auto m = form.match(recorded);
            QVERIFY2(m.hasMatch(), qPrintable(recorded));
            QVERIFY(std::abs(m.captured(1).toDouble() - kSpotX) < 0.001);
            QVERIFY(std::abs(m.captured(2).toDouble() - kSpotY) < 0.001);
            QCOMPARE(h.onMain([] { return labelText("editor.recordingStatus"); }),
                     QStringLiteral("Recorded"));

            // Two fingers resting on the pad while the picture is shown; they leave without a
            // lift, so no tap comes of them.
            h.onMain([&h] {
                std::vector<MTFinger> frame(2);
                for (int i = 0; i < 2; ++i) {
                    frame[std::size_t(i)].identifier = 900 + i;
                    frame[std::size_t(i)].state = MTContactStateTouching;
                    frame[std::size_t(i)].normalized.pos = {0.3f + 0.35f * float(i), 0.35f};
                    frame[std::size_t(i)].size = 0.3f;
                }
                h.assembly()->app().coordinator().trackpad().processFingers(frame);
            });
            QVERIFY(h.screenshot(QStringLiteral("editor-recorded-live-touches")));
            h.onMain([&h] { h.assembly()->app().coordinator().trackpad().processFingers({}); });

            QVERIFY(h.click(QStringLiteral("editor.save")));
            QVERIFY(h.waitFor([] { return AppHarness::findVisible("editor.save") == nullptr; }));
        });

        // The defaults file holds the binding with its one sample.
        const QJsonArray bindings = activeBindings(h);
        QCOMPARE(bindings.size(), 1);
        const QJsonObject saved = bindings.first().toObject();
        QCOMPARE(saved.value(QStringLiteral("name")).toString(), QStringLiteral("Desk Right"));
        QCOMPARE(saved.value(QStringLiteral("action")).toString(),
                 QStringLiteral("switchDesktopRight"));
        const QJsonArray samples = saved.value(QStringLiteral("samples")).toArray();
        QCOMPARE(samples.size(), 1);
        QVERIFY(std::abs(samples.first()[QStringLiteral("x")].toDouble() - kSpotX) < 0.001);
        QVERIFY(std::abs(samples.first()[QStringLiteral("y")].toDouble() - kSpotY) < 0.001);
        QVERIFY(saved.value(QStringLiteral("lastRecordedAt")).isDouble());

        h.run([&] {
            QCOMPARE(h.currentDesktop(), 0);
            QVERIFY(h.tap(kSpotX, kSpotY));
            QVERIFY(h.waitForErrLine(
                QStringLiteral("AppCoordinator: matched 'Desk Right' → Switch Desktop Right")));
            QVERIFY(h.waitFor([&] { return h.currentDesktop() == 1; }, 3000));
            QVERIFY(h.tap(0.2, 0.2));
            QVERIFY(h.waitForErrLine(
                QStringLiteral("AppCoordinator: → no binding matched — tap ignored")));
            AppHarness::sleep(300);
            QCOMPARE(h.currentDesktop(), 1);
        });
    }

    // A toggle binding with the click switched off again shows the orange heads-up.
    void toggleBindingHeadsUp() {
        AppHarness& h = AppHarness::current();
        h.run([&] {
            h.session().run(QStringLiteral("wmctrl"), {QStringLiteral("-s"), QStringLiteral("0")});
            QVERIFY(h.waitFor([&] { return h.currentDesktop() == 0; }, 3000));
            QVERIFY(h.click(QStringLiteral("tap.addBinding")));
            QVERIFY(h.waitFor([] { return AppHarness::findVisible("editor.save") != nullptr; }));
            QVERIFY(chooseAction(h, QStringLiteral("Toggle Dabswell")));
            QVERIFY(h.waitFor([] {
                return AppHarness::findVisible("editor.pressureCard") == nullptr &&
                       AppHarness::findVisible("editor.headsUp") == nullptr;
            }));
            QVERIFY(scrollIntoView(h, "editor.requireClick"));
            QVERIFY(h.click(QStringLiteral("editor.requireClick")));
            QVERIFY(h.waitFor([] { return AppHarness::findVisible("editor.headsUp") != nullptr; }));
            QVERIFY(scrollIntoView(h, "editor.headsUp"));
            QVERIFY(h.screenshot(QStringLiteral("editor-toggle-heads-up")));
            QVERIFY(h.key(QStringLiteral("Escape")));
            QVERIFY(h.waitFor([] { return AppHarness::findVisible("editor.save") == nullptr; }));
        });
        QCOMPARE(activeBindings(h).size(), 1);
    }

    // Over a slider without the focus the wheel scrolls the form; Record hands the focus to the
    // countdown's Cancel, so arrow keys meanwhile move nothing, and the form stays put.
    void wheelAndFocusInTheForm() {
        AppHarness& h = AppHarness::current();
        h.run([&] {
            QVERIFY(h.waitFor([&] { return h.currentDesktop() == 0; }, 3000));
            QVERIFY(h.click(QStringLiteral("tap.addBinding")));
            QVERIFY(h.waitFor([] { return AppHarness::findVisible("editor.save") != nullptr; }));
            QVERIFY(scrollIntoView(h, "editor.radiusSlider"));
            const QString texts = h.onMain([] { return sliderTexts(); });
            QCOMPARE(texts, QStringLiteral("0.100  (≈ 10% of trackpad) | 0.00  (any touch)"));
            const int before = formScrolled(h);
            QVERIFY(wheelOver(h, "editor.radiusSlider", 3, before == 0));
            QVERIFY(h.waitFor([&] { return formScrolledNow() != before; }));
            QCOMPARE(h.onMain([] { return sliderTexts(); }), texts);
            QVERIFY(scrollIntoView(h, "editor.pressureSlider"));
            const int atPressure = formScrolled(h);
            QVERIFY(wheelOver(h, "editor.pressureSlider", 2, atPressure == 0));
            QVERIFY(h.waitFor([&] { return formScrolledNow() != atPressure; }));
            QCOMPARE(h.onMain([] { return sliderTexts(); }), texts);

            QVERIFY(scrollIntoView(h, "editor.record"));
            QVERIFY(h.click(QStringLiteral("editor.record")));
            QVERIFY(h.waitFor(
                [] { return AppHarness::findVisible("editor.countdownView") != nullptr; }, 2000));
            const int place = formScrolled(h);
            QCOMPARE(focusName(h), QStringLiteral("editor.countdownCancel"));
            for (int i = 0; i < 3; ++i)
                QVERIFY(h.key(QStringLiteral("Right")));
            QCOMPARE(h.onMain([] { return sliderTexts(); }), texts);
            QCOMPARE(formScrolled(h), place);
            QCOMPARE(focusName(h), QStringLiteral("editor.countdownCancel"));
            QVERIFY(h.screenshot(QStringLiteral("editor-countdown-focus")));
            QVERIFY(h.waitFor(
                [] { return AppHarness::findVisible("editor.captureView") != nullptr; }, 5000));
            QCOMPARE(focusName(h), QStringLiteral("editor.captureCancel"));
            QCOMPARE(formScrolled(h), place);
            QVERIFY(h.tap(0.25, 0.25));
            QVERIFY(h.waitFor(
                [] { return AppHarness::findVisible("editor.recordedRow") != nullptr; }, 5000));
            QCOMPARE(focusName(h), QStringLiteral("editor.record"));
            QCOMPARE(formScrolled(h), place);

            // The sheet over a small and a wide settings window.
            for (const QSize size : {QSize(600, 400), QSize(1240, 760)}) {
                h.onMain([size] {
                    if (QWidget* w = AppHarness::findVisible(QStringLiteral("main-window")))
                        w->window()->resize(size);
                });
                AppHarness::sleep(300);
                QVERIFY(h.screenshot(QStringLiteral("editor-over-window-%1x%2")
                                         .arg(size.width())
                                         .arg(size.height())));
            }
            QVERIFY(h.key(QStringLiteral("Escape")));
            QVERIFY(h.waitFor([] { return AppHarness::findVisible("editor.save") == nullptr; }));
        });
    }
};

DABSWELL_APP_E2E_MAIN(BindingEditorE2ETest)
#include "BindingEditorE2ETest.moc"
