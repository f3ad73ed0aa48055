// The sections at the window's smallest size: they scroll only up and down, nothing sticks out
// past the right edge, and the padding stays.
#include "Views/SettingsWindow/MainWindowView.h"
#include "Views/SettingsWindow/SettingsWindow.h"
#include "Views/SettingsWindow/SidebarRow.h"
#include "support/CoordinatorFixture.h"
#include "support/SimulatedDesktop.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace dabswell;
using dabswell::test::CoordinatorFixture;

namespace {
struct Window {
    CoordinatorFixture f;
    test::SimulatedDesktop desktop;
    MainWindowView view{&f.settings, &f.permissionsFixture.manager(), f.coordinator.get()};

    Window() {
        PermissionsStatusView::Services services;
        services.platform = &desktop.services();
        services.clock = &f.clock;
        view.setPermissionsServices(std::move(services));
        view.resize(SettingsWindow::kMinimumWidth, SettingsWindow::kMinimumHeight);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            qFatal("window not shown");
    }
    QScrollArea* open(NavigationSection section, const char* scrollName) {
        QTest::mouseClick(view.sidebarRow(section), Qt::LeftButton);
        for (int i = 0; i < 12; ++i)
            QCoreApplication::processEvents();
        return view.detailView()->findChild<QScrollArea*>(QString::fromLatin1(scrollName));
    }
};

// How far each visible widget of the scroll view's content reaches to the right, past the
// viewport's width less the padding that must stay free.
QStringList overhangs(QScrollArea* scroll, QWidget* content, int padding, bool buttonsOnly) {
    QStringList out;
    QWidget* viewport = scroll->viewport();
    for (QWidget* w : content->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(content) || (buttonsOnly && !qobject_cast<QAbstractButton*>(w)))
            continue;
        const QRect r(w->mapTo(viewport, QPoint(0, 0)), w->size());
        if (r.left() < 0 || r.right() >= viewport->width() - padding)
            out << QStringLiteral("%1 %2 [%3..%4] of %5")
                       .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                       .arg(r.left())
                       .arg(r.right())
                       .arg(viewport->width());
    }
    return out;
}
} // namespace

class MinimumSizeTest : public QObject {
    Q_OBJECT
private slots:
    void tapSectionFitsItsWidth_data() {
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("profileName");
        QTest::newRow("the default layout") << false << "Default";
        QTest::newRow("no bindings") << true << "Default";
        QTest::newRow("a very long profile name") << false << QString(10000, QLatin1Char('w'));
    }
    void tapSectionFitsItsWidth() {
        QFETCH(bool, empty);
        QFETCH(QString, profileName);
        Window w;
        if (empty)
            w.f.setBindings({});
        TapPositionMappings& store = w.f.coordinator->positionMappings();
        store.renameProfile(store.activeProfileId(), profileName);
        QScrollArea* scroll = w.open(NavigationSection::tap, "tap.scroll");
        QVERIFY(scroll);
        QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
        const QStringList cut = overhangs(scroll, scroll->widget(), 0, true);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }

    void permissionsKeepTheirRightPadding() {
        Window w;
        QScrollArea* scroll = w.open(NavigationSection::permissions, "perm.scroll");
        QVERIFY(scroll);
        QWidget* content = scroll->widget()->findChild<QWidget*>(QStringLiteral("perm.content"));
        QVERIFY(content);
        QVERIFY2(
            content->width() <= scroll->viewport()->width(),
            qPrintable(
                QStringLiteral("%1 > %2").arg(content->width()).arg(scroll->viewport()->width())));
        const QStringList cut = overhangs(scroll, content, 20, false);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(MinimumSizeTest)
#include "MinimumSizeTest.moc"
