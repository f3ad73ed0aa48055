// Both pictures keep the room their marks need around the pad: a label or a zone at an edge is
// drawn whole, never cut at the widget's border; with nothing at the edges the pad sits close.
#include "Views/Pad/TrackpadBindingsMap.h"
#include "Views/Pad/TrackpadGeometry.h"
#include "Views/Pad/TrackpadMapView.h"
#include "support/Bindings.h"

#include <QImage>
#include <QLabel>
#include <QTest>

using namespace dabswell;
using dabswell::test::binding;

namespace {
QImage render(QWidget* widget) {
    QImage out(widget->size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    widget->render(&out, QPoint(), QRegion(), QWidget::DrawChildren);
    return out;
}

// Ink on the outermost pixels means a mark was cut there.
QString inkOnTheBorder(const QImage& image) {
    const int w = image.width();
    const int h = image.height();
    for (int x = 0; x < w; ++x)
        for (int y : {0, h - 1})
            if (image.pixelColor(x, y).alpha() > 0)
                return QStringLiteral("ink at (%1, %2) of %3×%4").arg(x).arg(y).arg(w).arg(h);
    for (int y = 0; y < h; ++y)
        for (int x : {0, w - 1})
            if (image.pixelColor(x, y).alpha() > 0)
                return QStringLiteral("ink at (%1, %2) of %3×%4").arg(x).arg(y).arg(w).arg(h);
    return QString();
}

void settle() {
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
}
} // namespace

class TrackpadRoomTest : public QObject {
    Q_OBJECT
private slots:
    void overviewMarksAreWhole_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("radius");
        QTest::addColumn<int>("width");
        QTest::newRow("label at the bottom-left corner") << "Corner" << 0.0 << 0.0 << 0.1 << 560;
        QTest::newRow("long label at the right edge")
            << "A rather long binding name at the edge" << 1.0 << 0.5 << 0.05 << 300;
        QTest::newRow("long label at the left edge")
            << "A rather long binding name at the edge" << 0.0 << 0.5 << 0.05 << 560;
        QTest::newRow("zone 0.388 at the top-left") << "Z" << 0.0 << 1.0 << 0.388 << 560;
        QTest::newRow("zone 0.5 at the bottom-right") << "Z" << 1.0 << 0.0 << 0.5 << 420;
        QTest::newRow("a name of 10,000 characters")
            << QString(10000, QLatin1Char('w')) << 0.5 << 0.5 << 0.1 << 560;
    }
    void overviewMarksAreWhole() {
        QFETCH(QString, name);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, radius);
        QFETCH(int, width);
        TrackpadBindingsMap map;
        map.setBindings({binding(name, {{x, y}}, radius)});
        map.resize(width, map.heightForWidth(width));
        map.show();
        settle();
        auto* canvas = map.findChild<QWidget*>(QStringLiteral("tap.mapCanvas"));
        QVERIFY(canvas);
        const QString cut = inkOnTheBorder(render(canvas));
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
        // The zone has its whole radius of room past the pad's edge.
        const QRectF pad = map.placement(canvas->width()).pad;
        const double reach = radius * pad.height();
        if (x == 0.0)
            QVERIFY(pad.left() >= reach);
        if (y == 0.0)
            QVERIFY(canvas->height() - pad.bottom() >= reach);
        QVERIFY(pad.width() > 100);
    }

    void editorMarksAreWhole_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("radius");
        QTest::newRow("0.5 at the bottom-left") << 0.0 << 0.0 << 0.5;
        QTest::newRow("0.388 at the top-right") << 1.0 << 1.0 << 0.388;
    }
    void editorMarksAreWhole() {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, radius);
        TrackpadMapView view;
        view.setSamples({{x, y}});
        view.setMatchRadius(radius);
        view.setLastCaptured(TapSample{x, y});
        view.setLiveTouches({{1, 0.0, 1.0}, {2, 1.0, 0.0}});
        view.resize(480, view.heightForWidth(480));
        const QString cut = inkOnTheBorder(render(&view));
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
        const QRectF pad = view.padRect(QRectF(view.rect()));
        const double reach = radius * pad.height();
        QVERIFY((x == 0.0 ? pad.left() : view.width() - pad.right()) >= reach);
        QVERIFY((y == 0.0 ? view.height() - pad.bottom() : pad.top()) >= reach);
    }

    // Marks well inside the pad: the pad starts at the header's left edge, 6 below it.
    void nothingAtTheEdgesKeepsThePadClose() {
        TrackpadBindingsMap map;
        map.setBindings({binding(QStringLiteral("Middle"), {{0.5, 0.5}}, 0.1)});
        map.resize(560, map.heightForWidth(560));
        map.show();
        settle();
        auto* canvas = map.findChild<QWidget*>(QStringLiteral("tap.mapCanvas"));
        auto* header = map.findChild<QLabel*>(QStringLiteral("tap.mapSummary"));
        const QRectF pad = map.placement(canvas->width()).pad.translated(canvas->pos());
        // Two pixels for the outline's antialiased edge.
        QVERIFY(pad.left() <= 2.0);
        QCOMPARE(qRound(pad.top()) - (header->geometry().bottom() + 1), 6 + 2);
        QCOMPARE(qRound(map.height() - pad.bottom()), 2);
    }
};

QTEST_MAIN(TrackpadRoomTest)
#include "TrackpadRoomTest.moc"
