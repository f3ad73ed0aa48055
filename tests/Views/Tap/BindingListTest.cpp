// The bindings list of the Tap screen: right rows for profiles up to the stored bound, read out
// by screen readers, and walked by Tab in the order they are shown.
#include "Views/Tap/BindingList.h"

#include "Views/Look/Style.h"

#include "Models/TapModelCoding.h"
#include "Models/TapPositionMappings.h"
#include "Views/Tap/BindingRow.h"
#include "Views/Tap/BindingsBox.h"
#include "Views/Tap/ProfileNameSheet.h"
#include "Views/Tap/TapSettingsView.h"
#include "support/Bindings.h"
#include "support/CoordinatorFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace dabswell;
using dabswell::test::binding;
using dabswell::test::CoordinatorFixture;

namespace {
std::vector<TapPositionMapping> many(int count, const QString& prefix) {
    std::vector<TapPositionMapping> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        out.push_back(binding(prefix + QString::number(i), TapAction::hideAll,
                              {{0.125 * (i % 9), 0.125 * (i / 9 % 9)}}));
    return out;
}

struct Screen {
    CoordinatorFixture f;
    TapPositionMappings& store = f.coordinator->positionMappings();
    TapSettingsView view{*f.coordinator};

    Screen() {
        view.resize(640, 700);
        view.show();
        view.activateWindow();
        if (!QTest::qWaitForWindowActive(&view))
            qFatal("window not active");
    }
    BindingList* list() { return view.bindingsBox()->list(); }
    QScrollArea* scroll() { return view.findChild<QScrollArea*>(QStringLiteral("tap.scroll")); }
    QPushButton* button(const char* name) {
        return view.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Layout requests travel up one widget per round.
    static void settle() {
        for (int i = 0; i < 12; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Every row widget on screen shows the binding of its place, where its place is.
    void checkShownRows(const std::vector<TapPositionMapping>& bindings) {
        BindingList* l = list();
        QCOMPARE(l->count(), bindings.size());
        int visible = 0;
        for (BindingRow* row : l->findChildren<BindingRow*>()) {
            if (!row->isVisibleTo(l))
                continue;
            ++visible;
            const int index = l->indexOf(row);
            QVERIFY2(index >= 0, "a row shown that belongs to no place");
            QCOMPARE(row->bindingId(), bindings[static_cast<std::size_t>(index)].id);
            QCOMPARE(row->name(), bindings[static_cast<std::size_t>(index)].name);
            QCOMPARE(row->geometry(), l->rowRect(static_cast<std::size_t>(index)));
        }
        QCOMPARE(visible, static_cast<int>(l->shownRows().size()));
        if (!bindings.empty()) {
            QCOMPARE(l->row(0)->name(), bindings.front().name);
            QCOMPARE(l->row(bindings.size() - 1)->name(), bindings.back().name);
        }
    }
    // The part of the list the scroll view shows has its rows.
    void checkViewportCovered() {
        BindingList* l = list();
        QWidget* viewport = scroll()->viewport();
        const QRect seen =
            QRect(l->mapFrom(viewport, QPoint(0, 0)), viewport->size()).intersected(l->rect());
        for (int y = seen.top(); y < seen.bottom(); y += 10) {
            QWidget* at = l->childAt(QPoint(l->width() / 2, y));
            const bool onDivider = y % (l->rowRect(0).height() + BindingList::kDividerHeight) >=
                                   l->rowRect(0).height();
            QVERIFY2(at || onDivider, qPrintable(QStringLiteral("no row at y = %1").arg(y)));
        }
    }
    QWidget* tab(bool forward = true) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                        forward ? Qt::NoModifier : Qt::ShiftModifier);
        return QApplication::focusWidget();
    }
};

QString accessibleName(QObject* o) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(o);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<none>");
}
} // namespace

class BindingListTest : public QObject {
    Q_OBJECT
private slots:
    // A file of 2,900 bindings (near the import cap) imported, then a profile at the stored bound
    // made active, then back to ten: each time the rows on screen show their own bindings.
    void largeProfilesShowTheirRows() {
        Screen s;
        QTemporaryDir dir;
        const std::vector<TapPositionMapping> imported = many(2900, QStringLiteral("I"));
        s.f.setBindings(imported);
        const QByteArray file = *s.store.exportActiveProfileData();
        QVERIFY2(file.size() <= ProfileJSONDocument::kMaxFileSize,
                 qPrintable(QString::number(file.size())));
        s.store.resetToDefaultLayout(10);
        const std::vector<TapPositionMapping> ten = s.store.activeProfile()->bindings;
        const QString path = dir.filePath(QStringLiteral("large.json"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
        out.close();
        s.view.handleImportResult({std::nullopt, {path}});
        Screen::settle();
        QVERIFY(!s.view.importErrorMessage());
        QCOMPARE(s.store.profiles().size(), std::size_t(2));
        s.checkShownRows(s.store.activeProfile()->bindings);
        s.checkViewportCovered();

        // Some 15,000 bindings: as much as the stored form holds.
        const std::vector<TapPositionMapping> bound = many(15000, QStringLiteral("B"));
        auto profiles = s.store.profiles();
        TapProfile large = profiles.front();
        large.id = QUuid::createUuid();
        large.name = QStringLiteral("Bound");
        large.bindings = bound;
        QVERIFY(TapModelCoding::encodeStoredProfiles({large})->size() <=
                TapModelCoding::kMaxStoredBytes);
        profiles.push_back(large);
        s.store.setProfiles(profiles);
        s.store.switchTo(large.id);
        Screen::settle();
        s.checkShownRows(bound);
        QCOMPARE(s.list()->dividerCount(), 14999);

        // Scrolled to the middle and to the end: the rows there exist and are the right ones.
        for (double at : {0.5, 1.0}) {
            QScrollBar* bar = s.scroll()->verticalScrollBar();
            bar->setValue(static_cast<int>(bar->maximum() * at));
            Screen::settle();
            s.checkShownRows(bound);
            s.checkViewportCovered();
        }
        // Shift+Tab from the reset row reaches the last rows, one by one, in sight.
        s.button("tap.resetLayout")->setFocus(Qt::OtherFocusReason);
        QCOMPARE(s.tab(false), s.list()->row(14999)->editButton());
        QCOMPARE(s.tab(false), s.list()->row(14998)->editButton());
        s.list()->row(0)->editButton()->setFocus(Qt::OtherFocusReason);
        Screen::settle();
        QCOMPARE(s.tab(), s.list()->row(1)->editButton());
        Screen::settle();
        s.checkShownRows(bound);
        s.checkViewportCovered();

        s.store.switchTo(s.store.profiles().front().id);
        Screen::settle();
        s.checkShownRows(ten);
        QCOMPARE(s.list()->shownRows().size(), std::size_t(10));
    }

    // From "Add Binding" through every row's Edit in list order to the reset row, also for a
    // row added after the screen was built.
    void tabFollowsTheVisualOrder() {
        Screen s;
        std::vector<TapPositionMapping> list = s.store.activeProfile()->bindings;
        list.push_back(binding(QStringLiteral("Added"), {{0.5, 0.5}}));
        s.f.setBindings(list);
        Screen::settle();
        s.button("tap.addBinding")->setFocus(Qt::TabFocusReason);
        for (std::size_t i = 0; i < list.size(); ++i)
            QCOMPARE(s.tab(), s.list()->row(i)->editButton());
        QCOMPARE(s.tab(), s.button("tap.resetLayout"));
        QCOMPARE(s.tab(), s.button("tap.clearAll"));
        QCOMPARE(s.tab(false), s.button("tap.resetLayout"));
        QCOMPARE(s.tab(false), s.list()->row(list.size() - 1)->editButton());
    }

    void rowsAreReadOut_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("appName");
        QTest::addColumn<QString>("rowName");
        QTest::addColumn<QString>("buttonName");
        QTest::newRow("no application")
            << "Left 1" << int(TapAction::hideAll) << ""
            << "Left 1, " + TapActions::displayName(TapAction::hideAll) << "Edit Left 1";
        QTest::newRow("with application")
            << "Calc" << int(TapAction::openApp) << "org.gnome.Calculator"
            << "Calc, " + TapActions::displayName(TapAction::openApp) + " → org.gnome.Calculator"
            << "Edit Calc";
        QTest::newRow("line breaks as blanks")
            << "Two\nlines" << int(TapAction::hideAll) << ""
            << "Two lines, " + TapActions::displayName(TapAction::hideAll) << "Edit Two lines";
    }
    void rowsAreReadOut() {
        QFETCH(QString, name);
        QFETCH(int, action);
        QFETCH(QString, appName);
        QFETCH(QString, rowName);
        QFETCH(QString, buttonName);
        TapPositionMapping b = binding(name, static_cast<TapAction>(action), {{0.5, 0.5}});
        if (!appName.isEmpty())
            b.appName = appName;
        BindingRow row(b, 0);
        QCOMPARE(accessibleName(&row), rowName);
        QCOMPARE(accessibleName(row.editButton()), buttonName);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&row);
        QCOMPARE(iface->text(QAccessible::Description), BindingRow::statusText(b));
        // Cut on screen or not, the whole text shows on hover.
        QVERIFY(row.toolTip().contains(rowName.section(QStringLiteral(", "), 0, 0)));
    }

    // Rows are reused: one made under another palette takes the colours of the current one.
    void rowsFollowAPaletteChange() {
        BindingRow row(binding(QStringLiteral("R"), {{0.5, 0.5}}), 0);
        const QPalette before = QApplication::palette();
        QPalette dark = before;
        dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        QApplication::setPalette(dark);
        QCoreApplication::processEvents();
        QCOMPARE(row.statusColor(), Style::foreground(Style::Foreground::Tertiary));
        QApplication::setPalette(before);
        QCoreApplication::processEvents();
        QCOMPARE(row.statusColor(), Style::foreground(Style::Foreground::Tertiary));
    }

    // Ten rows, ten different names for their Edit buttons.
    void everyEditButtonHasItsOwnName() {
        Screen s;
        QStringList names;
        for (std::size_t i = 0; i < s.list()->count(); ++i)
            names << accessibleName(s.list()->row(i)->editButton());
        QCOMPARE(names.size(), 10);
        names.removeDuplicates();
        QCOMPARE(names.size(), 10);
        QCOMPARE(names.front(), QStringLiteral("Edit Left 1"));

        // The list's accessible children are its rows on screen, in list order.
        std::vector<TapPositionMapping> three = s.store.activeProfile()->bindings;
        three.resize(3);
        s.f.setBindings(three);
        Screen::settle();
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(s.list());
        QStringList rows;
        for (int i = 0; i < list->childCount(); ++i)
            if (!list->child(i)->state().invisible)
                rows << list->child(i)->text(QAccessible::Name);
        QCOMPARE(rows,
                 (QStringList{"Left 1, No Action", "Left 2, No Action", "Left 3, No Action"}));
    }

    void profileNameFieldsHaveNames() {
        Screen s;
        s.button("tap.newProfile")->click();
        QCOMPARE(accessibleName(s.view.newProfileSheet()->field()), QStringLiteral("New Profile"));
        s.view.newProfileSheet()->reject();
        Screen::settle();
        s.button("tap.renameProfile")->click();
        QCOMPARE(accessibleName(s.view.renameProfileSheet()->field()),
                 QStringLiteral("Rename Profile"));
    }
};

QTEST_MAIN(BindingListTest)
#include "BindingListTest.moc"
