#include "Views/General/GeneralSettingsView.h"

#include "Models/AppSettings.h"
#include "Views/Look/WrappingLabel.h"
#include "Views/SettingsWindow/SettingsWindow.h"
#include "support/CoordinatorFixture.h"
#include "support/FakeTouchpadLibrary.h"
#include "support/WidgetLookup.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <cerrno>

using namespace dabswell;
using dabswell::test::CoordinatorFixture;

namespace {
MultitouchManager::TapInfo tapOfSize(double major) {
    return {0.5, 0.5, 0.1, 0.4, major};
}

void clearSettings() {
    for (const char* key :
         {AppSettings::kTapEnabledKey, AppSettings::kPalmRejectionKey,
          AppSettings::kPalmRejectionMaxAxisKey, AppSettings::kHasCompletedOnboardingKey})
        UserDefaults::standard().remove(QString::fromLatin1(key));
}

// The screen on the standard defaults, which it watches for changes made elsewhere.
struct Screen {
    CoordinatorFixture f{&UserDefaults::standard()};
    GeneralSettingsView view{f.settings, *f.coordinator};

    template <typename T> T* get(const char* name) { return test::child<T>(&view, name); }
    QString text(const char* name) { return get<QLabel>(name)->text(); }
    bool shown(const char* name) { return test::shownIn(&view, name); }
    QString symbol() { return get<QLabel>("readoutSymbol")->property("symbolName").toString(); }
    void tap(double major) {
        f.clock.advance(1.0);
        f.tap(tapOfSize(major));
    }
};

int textHeight(const QLabel* label) {
    return QFontMetrics(label->font())
        .boundingRect(QRect(0, 0, label->contentsRect().width(), 1 << 20),
                      Qt::TextWordWrap | Qt::AlignLeft, label->text())
        .height();
}

// Where the label sits in the scrolled column, which must hold it whole.
QRect inContent(const QWidget* label, const QWidget* content) {
    return QRect(label->mapTo(content, QPoint(0, 0)), label->size());
}
} // namespace

namespace {
// A library whose device has a touchpad or waits for one, as the test says.
QWidget* readoutRow(QWidget* view, const char* childName) {
    return view->findChild<QWidget*>(QString::fromLatin1(childName))->parentWidget();
}
} // namespace

class GeneralSettingsViewTest : public QObject {
    Q_OBJECT
private slots:
    void init() { clearSettings(); }

    void hintBeforeAnyTapThenTheReadout() {
        Screen s;
        QVERIFY(s.shown("readoutHint"));
        QVERIFY(!s.shown("readoutValue"));
        QVERIFY(s.shown("readoutTip"));
        s.tap(9.0);
        QVERIFY(!s.shown("readoutHint"));
        QVERIFY(s.shown("readoutValue"));
        QVERIFY(s.shown("readoutTip"));
        QCOMPARE(s.text("readoutValue"), QStringLiteral("9.0"));
        QCOMPARE(s.text("readoutVerdict"), QStringLiteral("→ allowed (below slider)"));
        QCOMPARE(s.symbol(), QStringLiteral("checkmark.circle.fill"));
    }

    void verdict_data() {
        QTest::addColumn<double>("threshold");
        QTest::addColumn<double>("major");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("rejected");
        QTest::newRow("equal is allowed") << 14.0 << 14.0 << "14.0" << false;
        QTest::newRow("unrounded value decides") << 14.0 << 14.04 << "14.0" << true;
        QTest::newRow("well below") << 20.0 << 6.5 << "6.5" << false;
    }
    void verdict() {
        QFETCH(double, threshold);
        QFETCH(double, major);
        QFETCH(QString, value);
        QFETCH(bool, rejected);
        Screen s;
        s.f.settings.setPalmRejectionMaxAxis(threshold);
        s.tap(major);
        QCOMPARE(s.text("readoutValue"), value);
        QCOMPARE(s.text("readoutVerdict"), rejected ? QStringLiteral("→ rejected (above slider)")
                                                    : QStringLiteral("→ allowed (below slider)"));
        QCOMPARE(s.symbol(), rejected ? QStringLiteral("xmark.circle.fill")
                                      : QStringLiteral("checkmark.circle.fill"));
    }

    void sliderCrossingTheLastTapFlipsTheVerdict() {
        Screen s;
        s.tap(14.04);
        auto* slider = s.get<QSlider>("thresholdSlider");
        QCOMPARE(s.text("readoutVerdict"), QStringLiteral("→ rejected (above slider)"));
        slider->setValue(slider->value() + 1); // 14.5
        QCOMPARE(s.f.settings.palmRejectionMaxAxis(), 14.5);
        QCOMPARE(s.text("readoutVerdict"), QStringLiteral("→ allowed (below slider)"));
        QCOMPARE(s.symbol(), QStringLiteral("checkmark.circle.fill"));
        QCOMPARE(s.text("thresholdValue"), QStringLiteral("14")); // "%.0f" of 14.5
        slider->setValue(slider->value() - 1);
        QCOMPARE(s.text("readoutVerdict"), QStringLiteral("→ rejected (above slider)"));
    }

    void sliderStaysOnItsRangeAndGrid() {
        Screen s;
        auto* slider = s.get<QSlider>("thresholdSlider");
        slider->setValue(slider->minimum() - 10);
        QCOMPARE(s.f.settings.palmRejectionMaxAxis(), 8.0);
        slider->setValue(slider->maximum() + 10);
        QCOMPARE(s.f.settings.palmRejectionMaxAxis(), 25.0);
        slider->triggerAction(QAbstractSlider::SliderSingleStepSub);
        QCOMPARE(s.f.settings.palmRejectionMaxAxis(), 24.5);
        QCOMPARE(s.text("thresholdValue"), QStringLiteral("24")); // 24.5 rounds to even
    }

    // A stored threshold the slider cannot set shows as the slider's nearest end, so the value
    // label keeps to its row.
    void aThresholdOutOfRangeShowsTheNearestEnd_data() {
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("-5") << -5.0 << "8";
        QTest::newRow("1e308") << 1e308 << "25";
    }
    void aThresholdOutOfRangeShowsTheNearestEnd() {
        QFETCH(double, stored);
        QFETCH(QString, shown);
        UserDefaults::standard().set(QStringLiteral("palmRejectionMaxAxis"), stored);
        Screen s;
        s.view.resize(600, 500);
        s.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.view));
        QCOMPARE(s.text("thresholdValue"), shown);
        auto* slider = s.get<QSlider>("thresholdSlider");
        QCOMPARE(slider->value(), stored < 0 ? slider->minimum() : slider->maximum());
        auto* value = s.get<QLabel>("thresholdValue");
        QVERIFY(value->mapTo(&s.view, QPoint(value->width(), 0)).x() <= s.view.width());
    }

    void palmToggleHidesTheBlockAndKeepsTheThreshold() {
        Screen s;
        s.f.settings.setPalmRejectionMaxAxis(17.5);
        auto* toggle = s.get<QCheckBox>("palmRejectionToggle");
        QVERIFY(toggle->isChecked());
        QVERIFY(s.shown("palmDetails"));
        toggle->click();
        QVERIFY(!s.f.settings.palmRejection());
        QVERIFY(!s.shown("palmDetails"));
        toggle->click();
        QVERIFY(s.shown("palmDetails"));
        QCOMPARE(s.f.settings.palmRejectionMaxAxis(), 17.5);
        QCOMPARE(s.get<QSlider>("thresholdSlider")->value(), 35);
    }

    void togglesWriteAndFollowTheSettings() {
        Screen s;
        auto* tapToggle = s.get<QCheckBox>("tapEnabledToggle");
        auto* onboarding = s.get<QCheckBox>("onboardingToggle");
        QVERIFY(tapToggle->isChecked());
        QVERIFY(!onboarding->isChecked());
        tapToggle->click();
        QVERIFY(!s.f.settings.tapEnabled());
        onboarding->click();
        QVERIFY(s.f.settings.hasCompletedOnboarding());
        // A change made elsewhere (the tray menu, another settings object) shows here.
        AppSettings other;
        other.setTapEnabled(true);
        QVERIFY(tapToggle->isChecked());
        UserDefaults::standard().set(QStringLiteral("palmRejectionMaxAxis"), 20.0);
        QCOMPARE(s.text("thresholdValue"), QStringLiteral("20"));
    }

    void followsTheDefaultsOfItsSettings() {
        CoordinatorFixture f; // its own store in memory
        GeneralSettingsView view{f.settings, *f.coordinator};
        auto* tapToggle = view.findChild<QCheckBox*>(QStringLiteral("tapEnabledToggle"));
        UserDefaults::standard().set(QStringLiteral("tapEnabled"), false);
        QVERIFY(tapToggle->isChecked());
        f.defaults.set(QStringLiteral("tapEnabled"), false);
        QVERIFY(!tapToggle->isChecked());
    }

    // Each wrapping text is exactly its text's height for its width, at the window's minimum
    // and wide; what does not fit the window scrolls instead of being cut.
    void wrappedTextsTakeTheirHeight_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("withTap");
        QTest::addColumn<bool>("noTouchpad");
        QTest::newRow("minimum, hint") << QSize(600, 400) << false << false;
        QTest::newRow("minimum, last tap") << QSize(600, 400) << true << false;
        QTest::newRow("minimum, no touchpad") << QSize(600, 400) << false << true;
        QTest::newRow("wide, hint") << QSize(1100, 700) << false << false;
        QTest::newRow("wide, last tap") << QSize(1100, 700) << true << false;
        QTest::newRow("wide, no touchpad") << QSize(1100, 700) << false << true;
    }
    void wrappedTextsTakeTheirHeight() {
        QFETCH(QSize, size);
        QFETCH(bool, withTap);
        QFETCH(bool, noTouchpad);
        CoordinatorFixture f(&UserDefaults::standard());
        SettingsWindow window(f.settings, f.permissionsFixture.manager(), *f.coordinator);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (noTouchpad)
            f.coordinator->start();
        if (withTap) {
            f.clock.advance(1.0);
            f.tap(tapOfSize(16.0));
        }
        window.resize(size);
        QTRY_COMPARE(window.size(), size);
        QTest::qWait(20);
        auto* view = window.findChild<GeneralSettingsView*>();
        auto* content = view->findChild<QWidget*>(QStringLiteral("generalContent"));
        auto* scroll = view->findChild<QScrollArea*>(QStringLiteral("generalScroll"));
        const auto labels = view->findChildren<WrappingLabel*>();
        QCOMPARE(labels.size(), 5); // the explanation, the hint, the reason, its fix, the tip
        for (WrappingLabel* l : labels) {
            if (!l->isVisibleTo(view))
                continue;
            QCOMPARE(l->height(), textHeight(l));
            QVERIFY2(content->rect().contains(inContent(l, content)), qPrintable(l->text()));
        }
        // Nothing hangs out of the column, and the column can be scrolled to its end.
        QVERIFY(content->height() >= content->layout()->totalHeightForWidth(content->width()));
        QCOMPARE(scroll->verticalScrollBar()->maximum(),
                 std::max(0, content->height() - scroll->viewport()->height()));
        QCOMPARE(scroll->widget()->width(), scroll->viewport()->width());

        // The readout's rows keep the box's 6-point spacing; the hint's symbol sits at the
        // middle of its text.
        auto* tip = view->findChild<QLabel*>(QStringLiteral("readoutTip"));
        QWidget* firstRow = withTap      ? readoutRow(view, "readoutValue")
                            : noTouchpad ? view->findChild<QWidget*>("readoutTouchpadProblem")
                                         : readoutRow(view, "readoutHint");
        QCOMPARE(tip->y() - firstRow->geometry().bottom() - 1, 6);
        if (!withTap && !noTouchpad) {
            auto* hint = view->findChild<QLabel*>(QStringLiteral("readoutHint"));
            auto* symbol = view->findChild<QLabel*>(QStringLiteral("readoutHintSymbol"));
            QVERIFY(std::abs(symbol->geometry().center().y() - hint->geometry().center().y()) <= 1);
        }
    }

    // While no touchpad can be read the readout says why and how to fix it, in the hint's place.
    void unreadableTouchpadShowsWhy_data() {
        QTest::addColumn<QString>("library");
        QTest::addColumn<bool>("denied");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("fixPart");
        const QString access = "Give your user read access to the touchpad: copy the installed "
                               "udev rule ";
        QTest::newRow("none found")
            << "loaded" << false << "No touchpad found — taps cannot be detected." << access;
        QTest::newRow("no permission")
            << "loaded" << true
            << "No permission to read the touchpad /dev/input/event5 — taps cannot be detected."
            << access;
        // A broken install is not a missing touchpad: it says where the library was looked for.
        QTest::newRow("library missing")
            << "missing" << false
            << "The touchpad library could not be loaded — taps cannot be detected."
            << "Dabswell looked for it at /nonexistent/libMultitouchSupport.so (";
    }
    void unreadableTouchpadShowsWhy() {
        QFETCH(QString, library);
        QFETCH(bool, denied);
        QFETCH(QString, reason);
        QFETCH(QString, fixPart);
        Screen s;
        if (library == "loaded") {
            test::FakeTouchpadLibrary::install(s.f.library);
            test::FakeTouchpadLibrary::readable = false;
        }
        if (denied)
            s.f.library.listTouchpads = [] {
                return std::vector<MultitouchLibrary::TouchpadNode>{{"/dev/input/event5", EACCES}};
            };
        QVERIFY(s.shown("readoutHint"));
        QVERIFY(!s.shown("readoutTouchpadProblem"));
        s.f.coordinator->start();
        QVERIFY(!s.shown("readoutHint"));
        QVERIFY(s.shown("readoutTouchpadProblem"));
        QCOMPARE(s.text("touchpadNoticeReason"), reason);
        const QString fix = s.text("touchpadNoticeFix");
        QVERIFY2(fix.contains(fixPart), qPrintable(fix));
        if (library == "loaded")
            QVERIFY2(fix.contains("share/dabswell/70-dabswell-touchpad.rules to "
                                  "/etc/udev/rules.d/") &&
                         fix.contains("sudo usermod -aG input $USER") &&
                         fix.endsWith("log out and in again."),
                     qPrintable(fix));
        QVERIFY(s.shown("readoutTip"));
        QVERIFY(s.get<QCheckBox>("tapEnabledToggle")->isChecked()); // nothing else changes
        QVERIFY(s.shown("palmDetails"));
    }

    // A touchpad that comes (back) brings the hint back; one that goes brings the reason.
    void hintReturnsWhenATouchpadComes() {
        Screen s;
        test::FakeTouchpadLibrary::install(s.f.library);
        test::FakeTouchpadLibrary::readable = false;
        s.f.coordinator->start();
        QVERIFY(s.shown("readoutTouchpadProblem"));
        test::FakeTouchpadLibrary::readable = true;
        s.f.clock.advance(MultitouchManager::kTouchpadRecheckInterval);
        QVERIFY(s.shown("readoutHint"));
        QVERIFY(!s.shown("readoutTouchpadProblem"));
        test::FakeTouchpadLibrary::readable = false;
        s.f.coordinator->trackpad().processFingers({});
        QVERIFY(s.shown("readoutTouchpadProblem"));
        // A tap on screen keeps its row; only the hint's place shows the reason.
        s.tap(9.0);
        QVERIFY(s.shown("readoutValue"));
        QVERIFY(!s.shown("readoutTouchpadProblem"));
    }

    void tapsUpdateTheReadoutWhileDetectionIsOff() {
        Screen s;
        s.f.settings.setTapEnabled(false);
        s.tap(12.0);
        QCOMPARE(s.text("readoutValue"), QStringLiteral("12.0"));
    }
};

QTEST_MAIN(GeneralSettingsViewTest)
#include "GeneralSettingsViewTest.moc"
