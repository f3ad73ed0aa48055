#include "Views/Pad/TrackpadGeometry.h"

#include <algorithm>

namespace dabswell::TrackpadGeometry {

QRectF fitPad(const QRectF& space, double maxHeight) {
    const double height =
        std::max(0.0, std::min({maxHeight, space.height(), space.width() / kAspectRatio}));
    const double width = height * kAspectRatio;
    return QRectF(space.left(), space.top(), width, height);
}

QPointF point(double x, double y, const QSizeF& pad) {
    return QPointF(pad.width() * x, pad.height() * (1.0 - y));
}

QRectF zone(const QPointF& centre, double r, const QSizeF& pad) {
    const double diameter = std::min(2.0 * r * pad.width(), 2.0 * r * pad.height());
    return mark(centre, diameter);
}

QRectF mark(const QPointF& centre, double side) {
    return QRectF(centre.x() - side / 2.0, centre.y() - side / 2.0, side, side);
}

} // namespace dabswell::TrackpadGeometry
