#include "Views/SettingsWindow/MainWindowView.h"

#include "Views/General/GeneralSettingsView.h"
#include "Views/SettingsWindow/SettingsWindow.h"
#include "Views/SettingsWindow/SidebarRow.h"
#include "support/CoordinatorFixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace dabswell;
using dabswell::test::CoordinatorFixture;

class MainWindowViewTest : public QObject {
    Q_OBJECT
private slots:
    void sections() {
        QCOMPARE(NavigationSections::fromRawValue(QStringLiteral("Tap")), NavigationSection::tap);
        QCOMPARE(NavigationSections::fromRawValue(QStringLiteral("tap")), std::nullopt);
        QCOMPARE(NavigationSections::fromRawValue(QString()), std::nullopt);
    }

    void startsAtGeneralAndSelectsByRow() {
        CoordinatorFixture f;
        MainWindowView view(&f.settings, &f.permissionsFixture.manager(), f.coordinator.get());
        view.resize(700, 500);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.selectedSection(), NavigationSection::general);
        QVERIFY(view.sidebarRow(NavigationSection::general)->isSelected());
        QVERIFY(qobject_cast<GeneralSettingsView*>(view.detailView()));

        // The empty space right of the title belongs to the row too.
        SidebarRow* tapRow = view.sidebarRow(NavigationSection::tap);
        QSignalSpy changed(&view, &MainWindowView::selectedSectionChanged);
        QTest::mouseClick(tapRow, Qt::LeftButton, {},
                          QPoint(tapRow->width() - 3, tapRow->height() / 2));
        QCOMPARE(view.selectedSection(), NavigationSection::tap);
        QVERIFY(tapRow->isSelected());
        QVERIFY(!view.sidebarRow(NavigationSection::general)->isSelected());
        QCOMPARE(view.detailView()->objectName(), QStringLiteral("detail.Tap"));

        // The selected row again: nothing changes, the screen is not rebuilt.
        QWidget* before = view.detailView();
        QTest::mouseClick(tapRow, Qt::LeftButton);
        QCOMPARE(view.detailView(), before);
        QCOMPARE(changed.count(), 1);

        // Back to General: a fresh screen.
        QTest::mouseClick(view.sidebarRow(NavigationSection::general), Qt::LeftButton);
        QVERIFY(qobject_cast<GeneralSettingsView*>(view.detailView()));
    }

    // Only the background marks the selection; a focus ring shows only after keyboard focus.
    void focusGivenByTheWindowDrawsNoRing() {
        CoordinatorFixture f;
        MainWindowView view(&f.settings, &f.permissionsFixture.manager(), f.coordinator.get());
        view.show();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        SidebarRow* general = view.sidebarRow(NavigationSection::general);
        SidebarRow* tap = view.sidebarRow(NavigationSection::tap);
        general->clearFocus();
        const QImage generalPlain = general->grab().toImage();
        const QImage tapPlain = tap->grab().toImage();
        general->setFocus(Qt::ActiveWindowFocusReason);
        QVERIFY(general->hasFocus());
        QCOMPARE(general->grab().toImage(), generalPlain);
        QTest::keyClick(general, Qt::Key_Tab);
        QVERIFY(tap->hasFocus());
        QVERIFY(tap->grab().toImage() != tapPlain);
    }

    void windowKeepsItsMinimumAndTheSidebarItsWidth() {
        CoordinatorFixture f;
        SettingsWindow window(f.settings, f.permissionsFixture.manager(), *f.coordinator);
        QCOMPARE(window.objectName(), QStringLiteral("main-window"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Dabswell"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.resize(300, 200);
        QTRY_COMPARE(window.size(), QSize(600, 400));
        MainWindowView* content = window.content();
        QCOMPARE(content->sidebarColumn()->width(), 180);
        auto* divider = content->findChild<QWidget*>(QStringLiteral("divider"));
        QCOMPARE(content->findChild<QWidget*>(QStringLiteral("detailArea"))->width(),
                 600 - 180 - divider->width());
        window.resize(1000, 600);
        QTRY_COMPARE(window.width(), 1000);
        QCOMPARE(content->sidebarColumn()->width(), 180);
    }

    void contentIsNewOnEveryShowingAndWatchesTapEnabled() {
        CoordinatorFixture f(&UserDefaults::standard());
        f.settings.setTapEnabled(true);
        SettingsWindow window(f.settings, f.permissionsFixture.manager(), *f.coordinator);
        QSignalSpy shown(&window, &SettingsWindow::contentShown);
        QSignalSpy tapChanged(&window, &SettingsWindow::tapEnabledChanged);
        window.show();
        QCOMPARE(shown.count(), 1);
        QCOMPARE(tapChanged.count(), 0);
        window.content()->select(NavigationSection::permissions);
        f.settings.setTapEnabled(false);
        f.settings.setTapEnabled(false); // written again, not changed
        f.settings.setTapEnabled(true);
        QCOMPARE(tapChanged.count(), 2);
        window.close();
        QVERIFY(!window.content());
        f.settings.setTapEnabled(false); // no content, no handler
        QCOMPARE(tapChanged.count(), 2);
        window.show();
        QCOMPARE(shown.count(), 2);
        QCOMPARE(window.content()->selectedSection(), NavigationSection::general);
        const auto views = window.findChildren<MainWindowView*>();
        QCOMPARE(std::count_if(views.begin(), views.end(),
                               [](MainWindowView* v) { return v->isVisible(); }),
                 1);
        window.show(); // already showing: nothing new
        QCOMPARE(shown.count(), 2);
    }
};

QTEST_MAIN(MainWindowViewTest)
#include "MainWindowViewTest.moc"
