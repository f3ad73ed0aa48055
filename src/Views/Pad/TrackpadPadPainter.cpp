#include "Views/Pad/TrackpadPadPainter.h"

#include "Views/Look/Style.h"
#include "Views/Pad/TrackpadGeometry.h"

#include <QApplication>
#include <QPainter>

namespace dabswell::TrackpadPadPainter {

namespace {
QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}
} // namespace

void paintBase(QPainter& p, const QSizeF& pad) {
    const QRectF face(QPointF(0, 0), pad);
    const double radius = TrackpadGeometry::kCornerRadius;
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(Style::gray(), 0.18));
    p.drawRoundedRect(face, radius, radius);

    QPen outline(withAlpha(Style::gray(), 0.5), 1.0);
    p.setPen(outline);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(face, radius, radius);

    QPen dashed(withAlpha(Style::gray(), 0.15), 1.0);
    dashed.setCapStyle(Qt::FlatCap);
    // Dash lengths are in units of the pen width: 3-point dashes, 4-point gaps.
    dashed.setDashPattern({3.0, 4.0});
    dashed.setDashOffset(0.0);
    p.setPen(dashed);
    // Two strokes, so each line starts with a dash.
    p.drawLine(QPointF(0, pad.height() / 2.0), QPointF(pad.width(), pad.height() / 2.0));
    p.drawLine(QPointF(pad.width() / 2.0, 0), QPointF(pad.width() / 2.0, pad.height()));
}

QFont systemFont(double points, int weight) {
    // The platform's body text is 13 points; sizes scale from the application font alike.
    QFont f = QApplication::font();
    const double base = f.pointSizeF() > 0 ? f.pointSizeF() : 10.0;
    f.setPointSizeF(base * points / 13.0);
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

} // namespace dabswell::TrackpadPadPainter
