#include "Views/Tap/BindingsBox.h"

#include "Models/TapPositionMappings.h"
#include "Views/Look/Style.h"
#include "Views/Pad/TrackpadBindingsMap.h"
#include "Views/Tap/BindingList.h"
#include "Views/Tap/BindingRow.h"
#include "support/Bindings.h"
#include "support/CoordinatorFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace dabswell;
using dabswell::test::binding;
using dabswell::test::CoordinatorFixture;

namespace {
struct Box {
    CoordinatorFixture f;
    TapPositionMappings& store = f.coordinator->positionMappings();
    int adds = 0;
    std::vector<QUuid> edits;
    BindingsBox box{store, [this] { ++adds; }, [this](QUuid id) { edits.push_back(id); }};

    Box() {
        QObject::connect(f.coordinator.get(), &AppCoordinator::positionMappingsChanged, &box,
                         &BindingsBox::rebuild);
        box.resize(600, 900);
        box.show();
    }
    void set(std::vector<TapPositionMapping> list) { f.setBindings(std::move(list)); }
    BindingRow* row(std::size_t i) { return box.list()->row(i); }
    std::size_t rowCount() { return box.list()->count(); }
    bool shown(QWidget* w) { return w->isVisibleTo(&box); }
    QString summary() { return box.findChild<QLabel*>(QStringLiteral("tap.mapSummary"))->text(); }
};
} // namespace

class BindingsBoxTest : public QObject {
    Q_OBJECT
private slots:
    void emptyStateOffersTheDefaultLayout() {
        Box b;
        b.set({});
        QVERIFY(b.shown(b.box.emptyState()));
        QVERIFY(!b.shown(b.box.map()));
        QVERIFY(!b.shown(b.box.warning()));
        QCOMPARE(b.rowCount(), std::size_t(0));
        auto* useDefault = b.box.findChild<QPushButton*>(QStringLiteral("tap.useDefaultLayout"));
        QCOMPARE(useDefault->text(),
                 QStringLiteral("Use Default Layout (10 positions, 5 left + 5 right)"));
        useDefault->click();
        QCOMPARE(b.store.activeProfile()->bindings.size(), std::size_t(10));
        QVERIFY(!b.shown(b.box.emptyState()));
        QVERIFY(b.shown(b.box.map()));
        QCOMPARE(b.rowCount(), std::size_t(10));
        QCOMPARE(b.summary(), QStringLiteral("10 bindings · 10 recorded"));
        QVERIFY(!b.shown(b.box.warning()));
    }

    // Every default binding: no action, one sample, the explicit radius 0.1.
    void defaultLayoutRows() {
        Box b;
        QCOMPARE(b.rowCount(), std::size_t(10));
        QCOMPARE(b.box.list()->dividerCount(), 9);
        BindingRow* first = b.row(0);
        QCOMPARE(first->name(), QStringLiteral("Left 1"));
        QCOMPARE(first->actionName(), QStringLiteral("No Action"));
        QCOMPARE(first->symbolName(), QStringLiteral("nosign"));
        QCOMPARE(first->iconColor(), Style::blue());
        QCOMPARE(first->dotColor(), Style::blue());
        QCOMPARE(first->status(), QStringLiteral("1 sample  •  match radius ≈ 0.10000"));
        QCOMPARE(first->statusColor(), Style::foreground(Style::Foreground::Tertiary));
        QCOMPARE(b.row(9)->name(), QStringLiteral("Right 5"));

        std::vector<TapPositionMapping> two = b.store.activeProfile()->bindings;
        two[0].samples.push_back({0.1, 0.9});
        b.set(two);
        QCOMPARE(b.row(0)->status().left(9), QStringLiteral("2 samples"));

        // The Edit button names its row's binding.
        b.row(3)->editButton()->click();
        QCOMPARE(b.edits, std::vector<QUuid>{two[3].id});
        b.box.findChild<QPushButton*>(QStringLiteral("tap.addBinding"))->click();
        QCOMPARE(b.adds, 1);
    }

    void unrecordedOnlyBindingWarns() {
        Box b;
        b.set({binding(QStringLiteral("Lonely"))});
        QCOMPARE(b.summary(), QStringLiteral("1 binding · 0 recorded"));
        QCOMPARE(b.rowCount(), std::size_t(1));
        QCOMPARE(b.box.list()->dividerCount(), 0);
        QColor gray = Style::gray();
        gray.setAlphaF(0.4f);
        QCOMPARE(b.row(0)->dotColor(), gray);
        QCOMPARE(b.row(0)->iconColor(), Style::foreground(Style::Foreground::Secondary));
        QCOMPARE(b.row(0)->status(), QStringLiteral("Not recorded — won't trigger"));
        QCOMPARE(b.row(0)->statusColor(), Style::orange());
        QVERIFY(b.shown(b.box.map()));
        QVERIFY(b.shown(b.box.warning()));

        // One recorded binding is enough to drop the warning.
        b.set({binding(QStringLiteral("Lonely")), binding(QStringLiteral("Set"), {{0.5, 0.5}}),
               binding(QStringLiteral("Other"))});
        QVERIFY(!b.shown(b.box.warning()));
        QCOMPARE(b.box.list()->dividerCount(), 2);
    }

    void colourFollowsThePlaceInTheList() {
        Box b;
        std::vector<TapPositionMapping> nine;
        for (int i = 0; i < 9; ++i)
            nine.push_back(binding(QString::number(i), {{0.5, 0.5}}));
        nine[1].samples.clear();
        b.set(nine);
        QCOMPARE(b.row(0)->dotColor(), Style::blue());
        QCOMPARE(b.row(2)->dotColor(), Style::orange());
        QCOMPARE(b.row(8)->dotColor(), Style::blue());
        QCOMPARE(TrackpadBindingsMap::marks(b.box.map()->bindings(), {320, 200}).at(1).colour,
                 Style::orange());

        // Removing the first shifts every later one back by one step, on the picture too.
        b.store.remove(nine[0].id);
        QCOMPARE(b.row(1)->dotColor(), Style::green());
        QCOMPARE(b.row(7)->dotColor(), Style::red());
        QCOMPARE(TrackpadBindingsMap::marks(b.box.map()->bindings(), {320, 200}).at(0).colour,
                 Style::green());
    }

    void actionLine_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("appName");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("shown");
        QTest::newRow("open app") << int(TapAction::openApp) << "org.gnome.Calculator" << true
                                  << "org.gnome.Calculator";
        QTest::newRow("empty application") << int(TapAction::openApp) << "" << true << "";
        QTest::newRow("no application") << int(TapAction::focusWindow) << "" << false << "";
        QTest::newRow("any action carrying one")
            << int(TapAction::hideAll) << "org.x" << true << "org.x";
    }
    void actionLine() {
        QFETCH(int, action);
        QFETCH(QString, appName);
        QFETCH(bool, present);
        QFETCH(QString, shown);
        TapPositionMapping b = binding(QStringLiteral("B"), {{0.5, 0.5}});
        b.action = static_cast<TapAction>(action);
        if (present)
            b.appName = appName;
        const BindingRow row(b, 0, {});
        QCOMPARE(row.actionName(), TapActions::displayName(b.action));
        QCOMPARE(row.symbolName(), TapActions::symbolName(b.action));
        QCOMPARE(row.appName(), shown);
    }
};

QTEST_MAIN(BindingsBoxTest)
#include "BindingsBoxTest.moc"
