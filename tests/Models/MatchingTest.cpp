#include "ModelFixtures.h"

#include <QTest>
#include <cmath>

using namespace dabswell;
using dabswell::test::binding;
using dabswell::test::StoreFixture;

Q_DECLARE_METATYPE(std::vector<dabswell::TapSample>)

class MatchingTest : public QObject {
    Q_OBJECT
private slots:
    void matchRadius_data();
    void matchRadius();
    void nearestDistanceTakesTheClosestSample();
    void diagnose_data();
    void diagnose();
    void zoneEdgeIsInside();
    void overlappingZones_data();
    void overlappingZones();
    void unrecordedBindingsNeverMatch();
    void actionAndGatesPlayNoPart();
    void noActiveProfileMatchesNothing();
};

void MatchingTest::matchRadius_data() {
    QTest::addColumn<std::vector<TapSample>>("samples");
    QTest::addColumn<double>("explicitRadius"); // negative = none
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<double>("expected");
    const std::vector<TapSample> one{{0.5, 0.5}};
    QTest::newRow("one sample") << one << -1.0 << 1.0 << 0.03;
    QTest::newRow("one sample, tolerance 2") << one << -1.0 << 2.0 << 0.06;
    QTest::newRow("one sample, tolerance 0.5 has no floor") << one << -1.0 << 0.5 << 0.015;
    QTest::newRow("no samples") << std::vector<TapSample>{} << -1.0 << 1.0 << 0.03;
    QTest::newRow("explicit below floor") << one << 0.01 << 1.0 << 0.01;
    QTest::newRow("explicit times tolerance") << one << 0.1 << 1.5 << 0.15;
    QTest::newRow("explicit wins over spread")
        << std::vector<TapSample>{{0, 0}, {1, 1}} << 0.05 << 1.0 << 0.05;
    QTest::newRow("two close samples raised to floor")
        << std::vector<TapSample>{{0.5, 0.5}, {0.51, 0.5}} << -1.0 << 1.0 << 0.03;
    QTest::newRow("two samples 0.1 apart")
        << std::vector<TapSample>{{0.5, 0.5}, {0.5, 0.6}} << -1.0 << 1.0 << 0.15;
    QTest::newRow("three samples, mean of pairs")
        << std::vector<TapSample>{{0, 0}, {0.3, 0}, {0, 0.4}} << -1.0 << 1.0 << 0.6;
    QTest::newRow("spread times tolerance before the floor")
        << std::vector<TapSample>{{0.5, 0.5}, {0.5, 0.6}} << -1.0 << 0.1 << 0.03;
}

void MatchingTest::matchRadius() {
    QFETCH(std::vector<TapSample>, samples);
    QFETCH(double, explicitRadius);
    QFETCH(double, tolerance);
    QFETCH(double, expected);
    const auto m =
        binding(QStringLiteral("b"), samples,
                explicitRadius >= 0 ? std::optional(explicitRadius) : std::nullopt, tolerance);
    QVERIFY2(std::abs(m.matchRadius() - expected) < 1e-12,
             qPrintable(QString::number(m.matchRadius(), 'g', 17)));
}

void MatchingTest::nearestDistanceTakesTheClosestSample() {
    const auto m = binding(QStringLiteral("b"), {{0.0, 0.0}, {0.3, 0.4}, {1.0, 1.0}});
    QCOMPARE(m.nearestDistance({0.3, 0.0}), 0.3);
    QCOMPARE(m.nearestDistance({0.3, 0.9}), 0.5);
    QVERIFY(std::isinf(binding(QStringLiteral("empty"), {}).nearestDistance({0.5, 0.5})));
}

void MatchingTest::diagnose_data() {
    QTest::addColumn<std::vector<TapSample>>("samples");
    QTest::addColumn<double>("explicitRadius");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<QString>("expected");
    QTest::newRow("match") << std::vector<TapSample>{{0.5, 0.5}} << 0.1 << 1.0
                           << "[MATCH] nearest=0.0200 radius=0.1000 (samples=1, tolerance=1.0)";
    QTest::newRow("reject") << std::vector<TapSample>{{0.5, 0.5}} << 0.01 << 1.5
                            << "[REJECT] nearest=0.0200 radius=0.0150 (samples=1, tolerance=1.5)";
    QTest::newRow("two samples")
        << std::vector<TapSample>{{0.5, 0.52}, {0.9, 0.9}} << 0.05 << 2.0
        << "[MATCH] nearest=0.0000 radius=0.1000 (samples=2, tolerance=2.0)";
    QTest::newRow("not recorded") << std::vector<TapSample>{} << 0.1 << 1.0 << "(not recorded)";
    // Binary-exact halves: printf rounds them to even, as the log format promises.
    QTest::newRow("halves round as printf does")
        << std::vector<TapSample>{{0.5, 0.52}} << 0.125 << 0.25
        << "[MATCH] nearest=0.0000 radius=0.0312 (samples=1, tolerance=0.2)";
}

void MatchingTest::diagnose() {
    QFETCH(std::vector<TapSample>, samples);
    QFETCH(double, explicitRadius);
    QFETCH(double, tolerance);
    QFETCH(QString, expected);
    QCOMPARE(binding(QStringLiteral("b"), samples, explicitRadius, tolerance).diagnose({0.5, 0.52}),
             expected);
}

void MatchingTest::zoneEdgeIsInside() {
    // Binary-exact numbers, so the distance equals the radius exactly.
    const auto m = binding(QStringLiteral("edge"), {{0.5, 0.5}}, 0.25);
    auto f = StoreFixture::with({m});
    QCOMPARE(m.nearestDistance({0.75, 0.5}), m.matchRadius());
    QCOMPARE(f->store->match(0.75, 0.5)->id, m.id);
    QVERIFY(m.diagnose({0.75, 0.5}).startsWith(QLatin1String("[MATCH] ")));
    QVERIFY(!f->store->match(0.7500001, 0.5));
    QVERIFY(m.diagnose({0.7500001, 0.5}).startsWith(QLatin1String("[REJECT] ")));
}

void MatchingTest::overlappingZones_data() {
    QTest::addColumn<std::vector<TapSample>>("a");
    QTest::addColumn<std::vector<TapSample>>("b");
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("winner");
    QTest::newRow("equal scores keep the earlier")
        << std::vector<TapSample>{{0.25, 0.5}} << std::vector<TapSample>{{0.75, 0.5}} << 0.5 << "A";
    QTest::newRow("closer centre wins though listed later")
        << std::vector<TapSample>{{0.25, 0.5}} << std::vector<TapSample>{{0.625, 0.5}} << 0.5
        << "B";
    // A's nearest sample is right at the tap, but its centre lies far off; B's centre is closer.
    QTest::newRow("centre decides, not the nearest sample")
        << std::vector<TapSample>{{0.5, 0.5}, {0.0, 0.5}} << std::vector<TapSample>{{0.625, 0.5}}
        << 0.5 << "B";
    QTest::newRow("only one zone holds the tap")
        << std::vector<TapSample>{{0.5, 0.5}} << std::vector<TapSample>{{0.9, 0.5}} << 0.5 << "A";
}

void MatchingTest::overlappingZones() {
    QFETCH(std::vector<TapSample>, a);
    QFETCH(std::vector<TapSample>, b);
    QFETCH(double, x);
    QFETCH(QString, winner);
    auto f = StoreFixture::with(
        {binding(QStringLiteral("A"), a, 0.3), binding(QStringLiteral("B"), b, 0.3)});
    const auto hit = f->store->match(x, 0.5);
    QVERIFY(hit);
    QCOMPARE(hit->name, winner);
}

void MatchingTest::unrecordedBindingsNeverMatch() {
    auto f = StoreFixture::with({binding(QStringLiteral("empty"), {}, 5.0)});
    QVERIFY(!f->store->match(0.5, 0.5));
    QVERIFY(!f->store->hasAnyRecorded());
    f->store->add(binding(QStringLiteral("far"), {{0.0, 0.0}}));
    QVERIFY(f->store->hasAnyRecorded());
    QVERIFY(!f->store->match(0.5, 0.5));
    f->store->clearAllBindings();
    QVERIFY(!f->store->hasAnyRecorded());
}

void MatchingTest::actionAndGatesPlayNoPart() {
    auto m = binding(QStringLiteral("gated"), {{0.5, 0.5}});
    m.action = TapAction::none;
    m.minimumPressure = 99.0;
    m.requireClick = true;
    auto f = StoreFixture::with({m});
    const auto hit = f->store->match(0.51, 0.5);
    QVERIFY(hit);
    QCOMPARE(*hit, m);
}

void MatchingTest::noActiveProfileMatchesNothing() {
    auto f = StoreFixture::with({binding(QStringLiteral("A"), {{0.5, 0.5}})});
    QVERIFY(f->store->match(0.5, 0.5));
    f->store->setActiveProfileId(QUuid::createUuid());
    QVERIFY(!f->store->match(0.5, 0.5));
    QVERIFY(!f->store->hasAnyRecorded());
}

QTEST_GUILESS_MAIN(MatchingTest)
#include "MatchingTest.moc"
