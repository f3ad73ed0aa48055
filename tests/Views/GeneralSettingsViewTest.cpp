#include "Views/GeneralSettingsView.h"

#include "Models/AppSettings.h"
#include "support/CoordinatorFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QTest>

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

    template <typename T> T* get(const char* name) {
        auto* w = view.findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no %s", name);
        return w;
    }
    QString text(const char* name) { return get<QLabel>(name)->text(); }
    bool shown(const char* name) { return get<QWidget>(name)->isVisibleTo(&view); }
    QString symbol() { return get<QLabel>("readoutSymbol")->property("symbolName").toString(); }
    void tap(double major) {
        f.clock.advance(1.0);
        f.tap(tapOfSize(major));
    }
};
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

    void tapsUpdateTheReadoutWhileDetectionIsOff() {
        Screen s;
        s.f.settings.setTapEnabled(false);
        s.tap(12.0);
        QCOMPARE(s.text("readoutValue"), QStringLiteral("12.0"));
    }
};

QTEST_MAIN(GeneralSettingsViewTest)
#include "GeneralSettingsViewTest.moc"
