#include "Views/Pickers/AppPickerView.h"

#include "Managers/InstalledAppsProvider.h"
#include "Views/Pickers/AppPickerListModel.h"
#include "support/SimulatedDesktop.h"
#include "support/WidgetLookup.h"

#include "Views/Look/ElidingLabel.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

using namespace dabswell;
using dabswell::test::SimulatedDesktop;

namespace {
// Three installed applications in a folder the test made, and a picker over them.
struct Picker {
    QTemporaryDir dir;
    SimulatedDesktop desktop;
    std::unique_ptr<AppPickerView> view;
    std::shared_ptr<QSemaphore> gate;

    explicit Picker(std::optional<QString> selected = std::nullopt, bool holdScan = false) {
        const QString root = dir.filePath("applications");
        QDir().mkpath(root);
        add(root, "org.example.Mailer", "Mail");
        add(root, "org.gnome.Terminal", "Terminal");
        add(root, "firefox-esr", "Firefox ESR");
        desktop.appScanRoots = {root};
        if (holdScan) {
            gate = std::make_shared<QSemaphore>(0);
            desktop.scanGate = gate;
        }
        view = std::make_unique<AppPickerView>(&desktop.services(), std::move(selected));
        view->resize(480, 400);
    }
    void add(const QString& root, const QString& id, const QString& name) {
        const QString path = QDir(root).filePath(id + ".desktop");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QImage icon(18, 18, QImage::Format_ARGB32_Premultiplied);
        icon.fill(Qt::darkCyan);
        desktop.entryInfos[path] = ApplicationEntryInfo{name, name, icon};
    }
    void show() {
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    void finishScan() {
        if (gate)
            gate->release();
        QTRY_VERIFY(view->provider() && !view->provider()->isLoading());
    }
    template <typename T = QWidget> T* get(const char* name) {
        return test::child<T>(view.get(), name);
    }
    bool shown(const char* name) { return test::shownIn(view.get(), name); }
    QString text(const char* name) { return get<QLabel>(name)->text(); }
    void click(const char* name) { QTest::mouseClick(get<QToolButton>(name), Qt::LeftButton); }
    QListView* list() { return get<QListView>("appPicker.list"); }
    QStringList listedIds() {
        QStringList out;
        for (int r = 0; r < list()->model()->rowCount(); ++r)
            out << list()->model()->index(r, 0).data(AppPickerListModel::IdRole).toString();
        return out;
    }
    bool rowSelected(const QString& id) {
        for (int r = 0; r < list()->model()->rowCount(); ++r) {
            const QModelIndex i = list()->model()->index(r, 0);
            if (i.data(AppPickerListModel::IdRole).toString() == id)
                return i.data(AppPickerListModel::SelectedRole).toBool();
        }
        return false;
    }
    void type(const QString& query) { get<QLineEdit>("appPicker.search")->setText(query); }
};
} // namespace

class AppPickerViewTest : public QObject {
    Q_OBJECT
private slots:
    void withoutSelectionTheSearchFaceScans() {
        Picker p(std::nullopt, true);
        p.show();
        QVERIFY(!p.view->showsChip());
        QVERIFY(p.shown("appPicker.searchBar"));
        QVERIFY(!p.shown("appPicker.cancel"));
        QVERIFY(!p.shown("appPicker.chip"));
        QVERIFY(p.shown("appPicker.loading"));
        QCOMPARE(p.text("appPicker.loadingText"), QStringLiteral("Scanning Applications…"));
        QVERIFY(!p.shown("appPicker.list"));
        p.finishScan();
        QVERIFY(!p.shown("appPicker.loading"));
        QVERIFY(p.shown("appPicker.list"));
        QCOMPARE(p.listedIds(),
                 QStringList({"firefox-esr", "org.example.Mailer", "org.gnome.Terminal"}));
        QVERIFY(p.list()->height() <= AppPickerView::kListMaxHeight);
    }

    void storedSelectionShowsTheChipAndItsRecordOnceScanned() {
        Picker p(QStringLiteral("org.gnome.Terminal"), true);
        p.show();
        QVERIFY(p.view->showsChip());
        QVERIFY(!p.shown("appPicker.searchBar"));
        QCOMPARE(p.text("appPicker.chipName"), QStringLiteral("org.gnome.Terminal"));
        QCOMPARE(p.text("appPicker.chipId"), QStringLiteral("org.gnome.Terminal"));
        QCOMPARE(p.get("appPicker.chipIcon")->property("symbolName").toString(),
                 QStringLiteral("app.fill"));
        p.finishScan();
        QCOMPARE(p.text("appPicker.chipName"), QStringLiteral("Terminal"));
        QCOMPARE(p.text("appPicker.chipId"), QStringLiteral("org.gnome.Terminal"));
        QVERIFY(p.get("appPicker.chipIcon")->property("symbolName").toString().isEmpty());
        QCOMPARE(p.get<QLabel>("appPicker.chipIcon")->pixmap().toImage().pixelColor(11, 11),
                 QColor(Qt::darkCyan));
    }

    void changeAppThenCancelReturnsToTheChip() {
        Picker p(QStringLiteral("org.gnome.Terminal"));
        QSignalSpy changed(p.view.get(), &AppPickerView::selectedBundleIdChanged);
        p.show();
        p.finishScan();
        p.click("appPicker.change");
        QVERIFY(!p.view->showsChip());
        QVERIFY(p.shown("appPicker.cancel"));
        QVERIFY(p.rowSelected("org.gnome.Terminal"));
        QVERIFY(!p.rowSelected("firefox-esr"));
        p.type("term");
        p.click("appPicker.cancel");
        QVERIFY(p.view->showsChip());
        QVERIFY(p.view->query().isEmpty());
        QCOMPARE(changed.count(), 0);
    }

    void clearSelectionOpensTheSearchWithoutCancel() {
        Picker p(QStringLiteral("org.gnome.Terminal"));
        QSignalSpy changed(p.view.get(), &AppPickerView::selectedBundleIdChanged);
        p.show();
        p.finishScan();
        p.click("appPicker.clear");
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<std::optional<QString>>(), std::optional<QString>());
        QVERIFY(!p.view->selectedBundleId());
        QVERIFY(!p.view->showsChip());
        QVERIFY(!p.shown("appPicker.cancel"));
        QVERIFY(p.shown("appPicker.list"));
    }

    void filtering_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("ids");
        const QStringList all{"firefox-esr", "org.example.Mailer", "org.gnome.Terminal"};
        QTest::newRow("empty") << "" << all;
        QTest::newRow("blanks and tabs") << " \t  " << all;
        QTest::newRow("trimmed, any case") << "  tERM\t" << QStringList{"org.gnome.Terminal"};
        QTest::newRow("in the id only") << "org.example" << QStringList{"org.example.Mailer"};
        QTest::newRow("in name or id") << "e" << all;
        QTest::newRow("nothing") << "zzz" << QStringList{};
        QTest::newRow("inner blanks kept") << "fox  esr" << QStringList{};
    }
    void filtering() {
        QFETCH(QString, query);
        QFETCH(QStringList, ids);
        Picker p;
        p.show();
        p.finishScan();
        p.type(query);
        QCOMPARE(p.listedIds(), ids);
        QStringList filtered;
        for (const auto& a : p.view->filteredApps())
            filtered << a.id;
        QCOMPARE(filtered, ids);
    }

    void clickingARowChoosesIt() {
        Picker p;
        QSignalSpy changed(p.view.get(), &AppPickerView::selectedBundleIdChanged);
        p.show();
        p.finishScan();
        p.type("mail");
        QCOMPARE(p.listedIds(), QStringList({"org.example.Mailer"}));
        const QRect row = p.list()->visualRect(p.list()->model()->index(0, 0));
        // The whole row takes the click, its empty right-hand side too.
        QTest::mouseClick(p.list()->viewport(), Qt::LeftButton, {},
                          QPoint(row.right() - 4, row.center().y()));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<std::optional<QString>>(),
                 std::optional<QString>("org.example.Mailer"));
        QCOMPARE(p.view->selectedBundleId(), std::optional<QString>("org.example.Mailer"));
        QVERIFY(p.view->showsChip());
        QCOMPARE(p.text("appPicker.chipName"), QStringLiteral("Mail"));
        QVERIFY(p.view->query().isEmpty());
        p.click("appPicker.change");
        QCOMPARE(p.listedIds().size(), 3);
    }

    // "Change app" while the first scan runs: the loading row shows, typing goes on, and the
    // list comes up filtered when the scan publishes.
    void changeAppDuringTheScan() {
        Picker p(QStringLiteral("firefox-esr"), true);
        p.show();
        p.click("appPicker.change");
        QVERIFY(p.shown("appPicker.loading"));
        QVERIFY(!p.shown("appPicker.list"));
        QVERIFY(p.shown("appPicker.search"));
        p.type("mai");
        p.finishScan();
        QVERIFY(p.shown("appPicker.list"));
        QCOMPARE(p.listedIds(), QStringList({"org.example.Mailer"}));
    }

    void eachAppearanceScansAgain() {
        Picker p(QStringLiteral("firefox-esr"));
        p.show();
        p.finishScan();
        p.click("appPicker.change");
        p.view->hide();
        p.desktop.clearCalls();
        p.show();
        QCOMPARE(p.desktop.callsMatching({"entryReader"}).size(), 1);
        QVERIFY(p.view->showsChip());
        p.finishScan();
    }

    void editorSetsTheSelectionQuietly() {
        Picker p;
        QSignalSpy changed(p.view.get(), &AppPickerView::selectedBundleIdChanged);
        p.show();
        p.finishScan();
        p.view->setSelectedBundleId(QStringLiteral("org.gnome.Terminal"));
        QCOMPARE(changed.count(), 0);
        QVERIFY(p.shown("appPicker.cancel"));
        QVERIFY(p.rowSelected("org.gnome.Terminal"));
    }

    // A long name ends in "…" inside the chip, whole in its tooltip and accessible name; a line
    // break shows as a blank. The chip never asks for more width than it has.
    void longNamesElideInTheChip_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("elided");
        const QString lengthy =
            QStringLiteral("A Very Long Application Name That Goes On ").repeated(4).trimmed();
        QTest::newRow("long") << lengthy << lengthy << true;
        QTest::newRow("line break") << "Two\nLines"
                                    << "Two Lines" << false;
    }
    void longNamesElideInTheChip() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QFETCH(bool, elided);
        const QString id =
            QStringLiteral("org.example.") + QString(QStringLiteral("x")).repeated(80);
        Picker p(id);
        p.add(p.dir.filePath("applications"), id, name);
        p.view->resize(360, 200);
        p.show();
        p.finishScan();
        QVERIFY(p.view->showsChip());
        auto* label = p.get<ElidingLabel>("appPicker.chipName");
        QCOMPARE(label->text(), shown);
        QCOMPARE(label->toolTip(), shown);
        QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name), shown);
        QCOMPARE(label->isElided(), elided);
        if (elided) {
            QVERIFY(label->shownText().endsWith(QStringLiteral("…")));
            QVERIFY(label->fontMetrics().horizontalAdvance(label->shownText()) <=
                    label->contentsRect().width());
        }
        auto* idLabel = p.get<ElidingLabel>("appPicker.chipId");
        QVERIFY(idLabel->isElided());
        QCOMPARE(idLabel->toolTip(), id);
        // Nothing in the chip widens the picker, so the editor's form keeps its width.
        QVERIFY(p.view->minimumSizeHint().width() <= 360);
        QVERIFY(p.get("appPicker.change")->geometry().right() < p.get("appPicker.chip")->width());
    }

    // A list row that cuts its name or identifier shows both whole as its tooltip.
    void aCutRowShowsItsTextsAsTheTooltip() {
        Picker p;
        const QString lengthy =
            QStringLiteral("A Very Long Application Name That Goes On ").repeated(4).trimmed();
        p.add(p.dir.filePath("applications"), QStringLiteral("org.example.Long"), lengthy);
        p.view->resize(360, 400);
        p.show();
        p.finishScan();
        auto tipAt = [&](const QString& id) {
            for (int r = 0; r < p.list()->model()->rowCount(); ++r) {
                const QModelIndex i = p.list()->model()->index(r, 0);
                if (i.data(AppPickerListModel::IdRole).toString() != id)
                    continue;
                const QPoint at = p.list()->visualRect(i).center();
                QHelpEvent help(QEvent::ToolTip, at, p.list()->viewport()->mapToGlobal(at));
                QApplication::sendEvent(p.list()->viewport(), &help);
                return QToolTip::isVisible() ? QToolTip::text() : QString();
            }
            return QStringLiteral("<no row>");
        };
        QCOMPARE(tipAt(QStringLiteral("org.example.Long")),
                 lengthy + QStringLiteral("\norg.example.Long"));
        // A row that shows all of its texts has none.
        tipAt(QStringLiteral("firefox-esr"));
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    // The chip's buttons and the search field are named as a sighted user reads them.
    void accessibleNames() {
        Picker p(QStringLiteral("org.gnome.Terminal"));
        p.show();
        p.finishScan();
        auto name = [&](const char* object) {
            return QAccessible::queryAccessibleInterface(p.get(object))->text(QAccessible::Name);
        };
        QCOMPARE(name("appPicker.change"), QStringLiteral("Change app"));
        QCOMPARE(name("appPicker.clear"), QStringLiteral("Clear selection"));
        QCOMPARE(name("appPicker.search"), QStringLiteral("Search apps…"));
        QCOMPARE(name("appPicker.cancel"), QStringLiteral("Cancel"));
    }

    // With the keyboard alone: arrows move along the list, Return chooses the row.
    void returnChoosesTheCurrentRow() {
        Picker p;
        QSignalSpy changed(p.view.get(), &AppPickerView::selectedBundleIdChanged);
        p.show();
        p.finishScan();
        p.view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.view.get()));
        p.list()->setFocus();
        p.list()->setCurrentIndex(p.list()->model()->index(0, 0));
        QTest::keyClick(p.list(), Qt::Key_Down);
        QTest::keyClick(p.list(), Qt::Key_Return);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(p.view->selectedBundleId(), std::optional<QString>("org.example.Mailer"));
        QVERIFY(p.view->showsChip());
        // The focus moves with the face: to the chip's "Change app", then to the search field,
        // and back with "Cancel".
        auto focused = [] {
            return QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                               : QString();
        };
        QCOMPARE(focused(), QStringLiteral("appPicker.change"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(!p.view->showsChip());
        QCOMPARE(focused(), QStringLiteral("appPicker.search"));
        p.get("appPicker.cancel")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(p.view->showsChip());
        QCOMPARE(focused(), QStringLiteral("appPicker.change"));
    }

    void withoutAPlatformNothingIsListed() {
        AppPickerView view(nullptr, std::nullopt);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_VERIFY(view.provider() && !view.provider()->isLoading());
        QVERIFY(view.filteredApps().empty());
    }
};

QTEST_MAIN(AppPickerViewTest)
#include "AppPickerViewTest.moc"
