#include "Views/Pad/TrackpadGeometry.h"
#include "Views/Look/Style.h"
#include "Views/Pad/BindingColor.h"
#include "Views/Pad/TrackpadBindingsMap.h"
#include "Views/Pad/TrackpadMapView.h"
#include "support/Bindings.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace dabswell;
using dabswell::test::binding;

namespace {
// Paints a picture's own layers onto a transparent image with the pad at an offset, so marks
// beyond the pad's edges land on the image too.
template <typename Picture>
QImage paint(const Picture& picture, QSizeF pad, QPointF offset, QSize image) {
    QImage out(image, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(offset);
    picture.paintPad(p, pad);
    return out;
}

bool inked(const QImage& image, QRect area) {
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (image.pixelColor(x, y).alpha() > 0)
                return true;
    return false;
}
} // namespace

class TrackpadGeometryTest : public QObject {
    Q_OBJECT
private slots:
    void fitsThePadRatio_data() {
        QTest::addColumn<QRectF>("space");
        QTest::addColumn<double>("maxHeight");
        QTest::addColumn<QRectF>("pad");
        QTest::newRow("wide space: height decides, leading edge")
            << QRectF(30, 0, 1000, 200) << 240.0 << QRectF(30, 0, 320, 200);
        QTest::newRow("tall space: width decides")
            << QRectF(10, 20, 160, 1000) << 240.0 << QRectF(10, 20, 160, 100);
        QTest::newRow("large space: the maximum height")
            << QRectF(0, 0, 1000, 1000) << 240.0 << QRectF(0, 0, 384, 240);
        QTest::newRow("editor's maximum")
            << QRectF(0, 0, 352, 1000) << 220.0 << QRectF(0, 0, 352, 220);
        QTest::newRow("no room") << QRectF(0, 0, -5, 100) << 240.0 << QRectF(0, 0, 0, 0);
    }
    void fitsThePadRatio() {
        QFETCH(QRectF, space);
        QFETCH(double, maxHeight);
        QFETCH(QRectF, pad);
        QCOMPARE(TrackpadGeometry::fitPad(space, maxHeight), pad);
    }

    void pointsZonesAndMarks() {
        const QSizeF pad(320, 200);
        QCOMPARE(TrackpadGeometry::point(0, 0, pad), QPointF(0, 200));
        QCOMPARE(TrackpadGeometry::point(1, 1, pad), QPointF(320, 0));
        QCOMPARE(TrackpadGeometry::point(0.5, 0.5, pad), QPointF(160, 100));
        // Outside the pad stays outside: nothing is clamped.
        QCOMPARE(TrackpadGeometry::point(-0.5, 1.5, pad), QPointF(-160, -100));
        // r = 0.1 is a circle of diameter 2r·H, not an ellipse 64 × 40.
        QCOMPARE(TrackpadGeometry::zone(QPointF(64, 140), 0.1, pad), QRectF(44, 120, 40, 40));
        QCOMPARE(TrackpadGeometry::mark(QPointF(10, 10), 14), QRectF(3, 3, 14, 14));
    }

    void bindingMarksAtTheMeanOfTheSamples() {
        const std::vector<TapPositionMapping> list = {
            binding(QStringLiteral("mean"), {{0.1, 0.2}, {0.2, 0.2}, {0.3, 0.5}}, 0.1),
            binding(QStringLiteral("unrecorded"), {}, 0.1),
            binding(QStringLiteral("third"), {{0, 0}}, 0.25),
        };
        const auto marks = TrackpadBindingsMap::marks(list, QSizeF(320, 200));
        QCOMPARE(marks.size(), std::size_t(2));
        QCOMPARE(marks[0].id, list[0].id);
        QCOMPARE(marks[0].centre.x(), 64.0);
        QVERIFY(qAbs(marks[0].centre.y() - 140.0) < 1e-9);
        QVERIFY(qAbs(marks[0].labelCentre.y() - 156.0) < 1e-9);
        QCOMPARE(marks[0].labelCentre.x(), 64.0);
        QCOMPARE(marks[0].radius, 0.1);
        QCOMPARE(marks[0].colour, Style::blue());
        // The unrecorded second binding still takes its palette place.
        QCOMPARE(marks[1].colour, Style::orange());
        QCOMPARE(marks[1].centre, QPointF(0, 200));
        QCOMPARE(marks[1].labelCentre, QPointF(0, 216));
        QCOMPARE(marks[1].radius, 0.25);
    }

    void palette_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("0 blue") << 0 << Style::blue();
        QTest::newRow("1 green") << 1 << Style::green();
        QTest::newRow("2 orange") << 2 << Style::orange();
        QTest::newRow("3 purple") << 3 << Style::purple();
        QTest::newRow("4 pink") << 4 << Style::pink();
        QTest::newRow("5 teal") << 5 << Style::teal();
        QTest::newRow("6 yellow") << 6 << Style::yellow();
        QTest::newRow("7 red") << 7 << Style::red();
        QTest::newRow("8 blue again") << 8 << Style::blue();
        QTest::newRow("17 green") << 17 << Style::green();
    }
    void palette() {
        QFETCH(int, index);
        QFETCH(QColor, colour);
        QCOMPARE(BindingColor::forIndex(static_cast<std::size_t>(index)), colour);
        QCOMPARE(BindingColor::palette().size(), std::size_t(8));
    }

    void summary_data() {
        QTest::addColumn<int>("recorded");
        QTest::addColumn<int>("unrecorded");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << 0 << 0 << QStringLiteral("0 bindings · 0 recorded");
        QTest::newRow("one") << 1 << 0 << QStringLiteral("1 binding · 1 recorded");
        QTest::newRow("one unrecorded") << 0 << 1 << QStringLiteral("1 binding · 0 recorded");
        QTest::newRow("ten, three recorded")
            << 3 << 7 << QStringLiteral("10 bindings · 3 recorded");
    }
    void summary() {
        QFETCH(int, recorded);
        QFETCH(int, unrecorded);
        QFETCH(QString, text);
        std::vector<TapPositionMapping> list;
        for (int i = 0; i < recorded; ++i)
            list.push_back(binding(QStringLiteral("r"), {{0.5, 0.5}}, 0.1));
        for (int i = 0; i < unrecorded; ++i)
            list.push_back(binding(QStringLiteral("u"), {}, 0.1));
        QCOMPARE(TrackpadBindingsMap::summary(list), text);
    }

    // Marks at the bottom edge reach past the pad: the label below it is painted, not cut.
    void bindingsMapPaintsBeyondThePad() {
        TrackpadBindingsMap map;
        map.setBindings({binding(QStringLiteral("Edge"), {{0.5, 0.0}}, 0.1)});
        const QImage image = paint(map, QSizeF(320, 200), QPointF(40, 20), QSize(400, 280));
        // Label box around y = 20 + 200 + 16.
        QVERIFY(inked(image, QRect(190, 230, 20, 12)));
        QVERIFY(!inked(image, QRect(0, 0, 30, 30)));

        TrackpadBindingsMap none;
        none.setBindings(
            {binding(QStringLiteral("u"), {}, 0.1), binding(QStringLiteral("v"), {}, 0.1)});
        QVERIFY(!inked(paint(none, QSizeF(320, 200), QPointF(40, 20), QSize(400, 280)),
                       QRect(0, 0, 400, 280)));
    }

    void mapViewLayers() {
        TrackpadMapView view;
        view.setSamples({{0, 0}});
        view.setMatchRadius(0.1);
        // The zone (radius 20 around the corner) reaches outside the pad.
        QImage image = paint(view, QSizeF(320, 200), QPointF(40, 20), QSize(400, 280));
        QVERIFY(inked(image, QRect(22, 220, 4, 4)));
        view.setMatchRadius(0.0);
        image = paint(view, QSizeF(320, 200), QPointF(40, 20), QSize(400, 280));
        QVERIFY(!inked(image, QRect(22, 220, 4, 4)));
        QVERIFY(inked(image, QRect(36, 216, 8, 8))); // the numbered dot
        view.setMatchRadius(-1.0);
        image = paint(view, QSizeF(320, 200), QPointF(40, 20), QSize(400, 280));
        QVERIFY(!inked(image, QRect(22, 220, 4, 4)));

        TrackpadMapView touches;
        touches.setLiveTouches({{7, 1.0, 1.0}});
        touches.setLastCaptured(TapSample{0.5, 0.5});
        image = paint(touches, QSizeF(320, 200), QPointF(40, 20), QSize(400, 280));
        QVERIFY(inked(image, QRect(360, 20, 3, 3)));   // live touch at the top-right corner
        QVERIFY(inked(image, QRect(210, 119, 2, 2)));  // the ring's left edge
        QVERIFY(!inked(image, QRect(198, 118, 4, 4))); // the ring is not filled
    }

    void mapViewHeightFollowsWidthAndTitle() {
        TrackpadMapView view;
        const int plain = view.heightForWidth(2000);
        QCOMPARE(plain,
                 static_cast<int>(TrackpadMapView::kMaxHeight + 2 * TrackpadMapView::kMargin));
        view.setTitle(QStringLiteral("Legend"));
        QVERIFY(view.heightForWidth(2000) > plain);
        QCOMPARE(view.padRect(QRectF(0, 0, 2000, 1000)).height(), TrackpadMapView::kMaxHeight);
    }
};

QTEST_MAIN(TrackpadGeometryTest)
#include "TrackpadGeometryTest.moc"
#include "support/Bindings.h"
