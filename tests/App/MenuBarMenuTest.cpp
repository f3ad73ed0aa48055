#include "MenuBarMenu.h"

#include "Models/AppSettings.h"
#include "Models/TapPositionMappings.h"
#include "UpdaterController.h"
#include "support/CoordinatorFixture.h"

#include <QAccessible>
#include <QAction>
#include <QTest>

using namespace dabswell;
using dabswell::test::CoordinatorFixture;

namespace {

// One line per item: "---" for a divider, "[Title]" for a section, else the label, then
// " ✓" for a check mark, " [x]"/" [ ]" for a toggle and the shortcut.
QStringList describe(const QMenu& menu) {
    QStringList out;
    for (QAction* a : menu.actions()) {
        if (a->isSeparator()) {
            out << (a->text().isEmpty() ? QStringLiteral("---") : "[" + a->text() + "]");
            continue;
        }
        QString line = QString(a->text()).replace("&&", "&");
        if (!a->icon().isNull())
            line += QStringLiteral(" ✓");
        if (a->isCheckable())
            line += a->isChecked() ? QStringLiteral(" [x]") : QStringLiteral(" [ ]");
        if (!a->shortcut().isEmpty())
            line += " " + a->shortcut().toString();
        out << line;
    }
    return out;
}

QAction* find(const QMenu& menu, const QString& text) {
    for (QAction* a : menu.actions())
        if (QString(a->text()).replace("&&", "&") == text)
            return a;
    return nullptr;
}

struct Menu {
    CoordinatorFixture f{&UserDefaults::standard()};
    int shows = 0;
    int quits = 0;
    std::unique_ptr<UpdaterController> updater;
    std::unique_ptr<MenuBarMenu> menu;

    explicit Menu(bool withUpdater = false) {
        if (withUpdater)
            updater = std::make_unique<UpdaterController>(QUrl("https://e.org/f.json"), "1.0");
        menu = std::make_unique<MenuBarMenu>(
            f.settings, *f.coordinator, updater.get(), [this] { ++shows; }, [this] { ++quits; });
    }
    TapPositionMappings& store() { return f.coordinator->positionMappings(); }
    void settle() { QCoreApplication::processEvents(); }
};

void clearDefaults() {
    for (const QString& key : UserDefaults::standard().keys())
        UserDefaults::standard().remove(key);
}

} // namespace

class MenuBarMenuTest : public QObject {
    Q_OBJECT
private slots:
    void init() { clearDefaults(); }

    void oneProfileWithoutUpdater() {
        Menu m;
        m.store().renameProfile(m.store().activeProfileId(), QStringLiteral("Default"));
        m.settle();
        QCOMPARE(describe(*m.menu),
                 QStringList({"Show Dabswell Ctrl+O", "---", "[Profiles]", "Default ✓ [x] Ctrl+1",
                              "---", "Tap Gestures [x]", "---", "Quit Dabswell Ctrl+Q"}));
        find(*m.menu, "Show Dabswell")->trigger();
        find(*m.menu, "Quit Dabswell")->trigger();
        QCOMPARE(m.shows, 1);
        QCOMPARE(m.quits, 1);
    }

    void fiveProfilesAndTheShortcutsMoveAfterADeletion() {
        Menu m;
        const QUuid first = m.store().activeProfileId();
        m.store().renameProfile(first, QStringLiteral("One"));
        for (const char* name : {"Two", "Three", "Four", "Five"})
            m.store().createProfile(QString::fromLatin1(name));
        m.store().switchTo(first);
        m.settle();
        QCOMPARE(describe(*m.menu).mid(3, 5),
                 QStringList({"One ✓ [x] Ctrl+1", "Two Ctrl+2", "Three Ctrl+3", "Four", "Five"}));
        m.store().removeProfile(first);
        m.settle();
        const QStringList rows = describe(*m.menu).mid(3, 4);
        QVERIFY2(rows[0].startsWith("Two") && rows[0].endsWith("Ctrl+1"), qPrintable(rows[0]));
        QVERIFY(rows[1].startsWith("Three") && rows[1].endsWith("Ctrl+2"));
        QVERIFY(rows[2].startsWith("Four") && rows[2].endsWith("Ctrl+3"));
        QCOMPARE(rows[3], QStringLiteral("Five"));
    }

    void choosingAProfileSwitchesAndTheCheckMarkFollows() {
        Menu m;
        const QUuid first = m.store().activeProfileId();
        m.store().renameProfile(first, QStringLiteral("One"));
        const QUuid second = m.store().createProfile(QStringLiteral("50% & more"));
        m.store().switchTo(first);
        m.settle();
        find(*m.menu, "50% & more")->trigger();
        m.settle();
        QCOMPARE(m.store().activeProfileId(), second);
        QCOMPARE(describe(*m.menu).mid(3, 2),
                 QStringList({"One Ctrl+1", "50% & more ✓ [x] Ctrl+2"}));
        // The active one again: nothing changes, also in the stored data.
        const auto stored = UserDefaults::standard().object("tapProfiles.v1");
        find(*m.menu, "50% & more")->trigger();
        m.settle();
        QCOMPARE(m.store().activeProfileId(), second);
        QCOMPARE(UserDefaults::standard().object("tapProfiles.v1"), stored);
        QVERIFY(find(*m.menu, "50% & more")->isChecked());
    }

    // Screen readers hear which profile is active: its item is a checked one.
    void theActiveProfileIsACheckedItem() {
        Menu m;
        m.store().createProfile(QStringLiteral("Other"));
        m.settle();
        QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(m.menu.get());
        QVERIFY(menu);
        QStringList checked;
        for (int i = 0; i < menu->childCount(); ++i)
            if (menu->child(i)->state().checkable && menu->child(i)->state().checked)
                checked << menu->child(i)->text(QAccessible::Name);
        QCOMPARE(checked, (QStringList{"Other", "Tap Gestures"}));
    }

    // A name of any length keeps the menu narrow: it is cut in the middle with "…", so names
    // that differ only at the end stay apart, and shows whole on hover; a line break is a blank.
    void longNamesAreCut() {
        Menu m;
        const QString stem(10000, QLatin1Char('w'));
        for (const QString& name : {stem + " 2", stem + " 3", QStringLiteral("Two\nlines")})
            m.store().createProfile(name);
        m.settle();
        QVERIFY2(m.menu->sizeHint().width() < 600,
                 qPrintable(QString::number(m.menu->sizeHint().width())));
        const QList<QAction*> rows = m.menu->actions().mid(3, 4);
        QVERIFY(rows[1]->text().contains(QStringLiteral("…")));
        QVERIFY(rows[1]->text().endsWith(QStringLiteral(" 2")));
        QVERIFY(rows[2]->text().endsWith(QStringLiteral(" 3")));
        QCOMPARE(rows[1]->toolTip(), stem + " 2");
        QCOMPARE(rows[3]->text(), QStringLiteral("Two lines"));
        QVERIFY(m.menu->toolTipsVisible());
    }

    // Qt reads a tab in a menu text as the start of the shortcut column: the row shows the
    // name with blanks there and keeps its own shortcut; the stored name keeps its tabs.
    void tabsInANameShowAsBlanks() {
        Menu m;
        const QUuid id = m.store().createProfile(QStringLiteral("Work\tHome\t\tAway"));
        m.settle();
        QAction* row = find(*m.menu, "Work Home  Away");
        QVERIFY(row);
        QVERIFY(!row->text().contains(QLatin1Char('\t')));
        QCOMPARE(row->shortcut().toString(), QStringLiteral("Ctrl+2"));
        QCOMPARE(m.store().profiles().back().id, id);
        QCOMPARE(m.store().profiles().back().name, QStringLiteral("Work\tHome\t\tAway"));
    }

    void toggleIsTheTapEnabledSetting() {
        Menu m;
        QAction* toggle = find(*m.menu, "Tap Gestures");
        QVERIFY(toggle->isChecked());
        m.f.settings.setTapEnabled(false); // e.g. from the General screen
        QVERIFY(!toggle->isChecked());
        toggle->trigger();
        QVERIFY(m.f.settings.tapEnabled());
        QVERIFY(UserDefaults::standard().boolForKey("tapEnabled"));
    }

    void updateItemOnlyWithAController() {
        Menu m(true);
        const QStringList items = describe(*m.menu);
        QCOMPARE(items.indexOf("Check for Updates…"), items.indexOf("Tap Gestures [x]") + 1);
        Menu without;
        QVERIFY(!describe(*without.menu).contains("Check for Updates…"));
    }
};

QTEST_MAIN(MenuBarMenuTest)
#include "MenuBarMenuTest.moc"
