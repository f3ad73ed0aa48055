#include "Models/AppSettings.h"
#include "Platform/UserDefaults.h"

#include <QTest>
#include <limits>

using namespace dabswell;

class AppSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void freshDefaultsWriteNothing();
    void instancesShareTheKeys();
    void directWritesAreSeen();
    void standardDefaultsByDefault();
    void thresholdOutOfTheControlsRange_data();
    void thresholdOutOfTheControlsRange();
    void palmRule_data();
    void palmRule();
};

void AppSettingsTest::freshDefaultsWriteNothing() {
    UserDefaults d{QString()};
    AppSettings s(d);
    QCOMPARE(s.tapEnabled(), true);
    QCOMPARE(s.hasCompletedOnboarding(), false);
    QCOMPARE(s.palmRejection(), true);
    QCOMPARE(s.palmRejectionMaxAxis(), 14.0);
    QVERIFY(d.keys().isEmpty());
}

void AppSettingsTest::instancesShareTheKeys() {
    UserDefaults d{QString()};
    AppSettings a(d);
    AppSettings b(d);
    a.setTapEnabled(false);
    a.setHasCompletedOnboarding(true);
    a.setPalmRejection(false);
    a.setPalmRejectionMaxAxis(9.5);
    QCOMPARE(b.tapEnabled(), false);
    QCOMPARE(b.hasCompletedOnboarding(), true);
    QCOMPARE(b.palmRejection(), false);
    QCOMPARE(b.palmRejectionMaxAxis(), 9.5);
    QCOMPARE(d.object(QStringLiteral("tapEnabled")), std::optional<QVariant>(false));
    QCOMPARE(d.object(QStringLiteral("palmRejectionMaxAxis")), std::optional<QVariant>(9.5));
    b.setTapEnabled(true);
    QCOMPARE(a.tapEnabled(), true);
}

void AppSettingsTest::directWritesAreSeen() {
    UserDefaults d{QString()};
    AppSettings s(d);
    d.set(QStringLiteral("palmRejectionMaxAxis"), 20.0);
    QCOMPARE(s.palmRejectionMaxAxis(), 20.0);
    // Not a number: its default, never 0, which would reject every tap as a palm.
    d.set(QStringLiteral("palmRejectionMaxAxis"), QStringLiteral("wide"));
    QCOMPARE(s.palmRejectionMaxAxis(), 14.0);
    d.set(QStringLiteral("palmRejectionMaxAxis"), QStringLiteral("12"));
    QCOMPARE(s.palmRejectionMaxAxis(), 12.0);
    d.set(QStringLiteral("tapEnabled"), false);
    QCOMPARE(s.tapEnabled(), false);
    d.remove(QStringLiteral("tapEnabled"));
    QCOMPARE(s.tapEnabled(), true);
}

void AppSettingsTest::standardDefaultsByDefault() {
    AppSettings s;
    s.setHasCompletedOnboarding(true);
    QVERIFY(UserDefaults::standard().boolForKey(QStringLiteral("hasCompletedOnboarding")));
    UserDefaults reread(UserDefaults::standardPath());
    QVERIFY(reread.boolForKey(QStringLiteral("hasCompletedOnboarding")));
}

void AppSettingsTest::thresholdOutOfTheControlsRange_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<double>("read");
    QTest::newRow("below: would reject every tap") << QVariant(-5.0) << 8.0;
    QTest::newRow("zero") << QVariant::fromValue<qint64>(0) << 8.0;
    QTest::newRow("the lowest") << QVariant(8.0) << 8.0;
    QTest::newRow("the highest") << QVariant(25.0) << 25.0;
    QTest::newRow("above") << QVariant(30.0) << 25.0;
    QTest::newRow("far above: a 309-digit label") << QVariant(1e308) << 25.0;
    QTest::newRow("a huge integer")
        << QVariant::fromValue<quint64>(18446744073709551615ull) << 25.0;
    QTest::newRow("text out of range") << QVariant(QStringLiteral("-5")) << 8.0;
    QTest::newRow("infinite") << QVariant(std::numeric_limits<double>::infinity()) << 14.0;
}

void AppSettingsTest::thresholdOutOfTheControlsRange() {
    QFETCH(QVariant, stored);
    QFETCH(double, read);
    UserDefaults d{QString()};
    AppSettings s(d);
    d.set(QStringLiteral("palmRejectionMaxAxis"), stored);
    QCOMPARE(s.palmRejectionMaxAxis(), read);
    QCOMPARE(s.rejectsAsPalm(read), false);
    QCOMPARE(s.rejectsAsPalm(read + 0.01), true);
}

void AppSettingsTest::palmRule_data() {
    QTest::addColumn<bool>("palmRejection");
    QTest::addColumn<double>("threshold");
    QTest::addColumn<double>("major");
    QTest::addColumn<bool>("rejected");
    QTest::newRow("above") << true << 14.0 << 14.01 << true;
    QTest::newRow("at the threshold") << true << 14.0 << 14.0 << false;
    QTest::newRow("below") << true << 9.5 << 6.0 << false;
    QTest::newRow("off") << false << 14.0 << 30.0 << false;
}

void AppSettingsTest::palmRule() {
    QFETCH(bool, palmRejection);
    QFETCH(double, threshold);
    QFETCH(double, major);
    QFETCH(bool, rejected);
    UserDefaults d{QString()};
    AppSettings s(d);
    s.setPalmRejection(palmRejection);
    s.setPalmRejectionMaxAxis(threshold);
    QCOMPARE(s.rejectsAsPalm(major), rejected);
}

QTEST_GUILESS_MAIN(AppSettingsTest)
#include "AppSettingsTest.moc"
