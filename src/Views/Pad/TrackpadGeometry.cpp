#include "Views/Pad/TrackpadGeometry.h"

#include <algorithm>
#include <cmath>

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

QMarginsF room(const QRectF& marks, const QSizeF& pad) {
    // The outline's antialiased pixels are part of the pad.
    QRectF all(-2.0, -2.0, pad.width() + 4.0, pad.height() + 4.0);
    if (!marks.isEmpty())
        all = all.united(marks);
    const auto cap = [](double v) { return std::clamp(std::ceil(v), 0.0, kMaxOverhang); };
    return QMarginsF(cap(-all.left()), cap(-all.top()), cap(all.right() - pad.width()),
                     cap(all.bottom() - pad.height()));
}

Placement place(double width, double maxHeight,
                const std::function<QRectF(const QSizeF& pad)>& bounds) {
    const double widest = std::max(0.0, maxHeight * kAspectRatio);
    double padWidth = std::clamp(width, 0.0, widest);
    QMarginsF m;
    // Smaller pads need no more room (zones shrink with the pad, labels keep their size), so
    // a few rounds settle.
    for (int round = 0; round < 6; ++round) {
        const QSizeF pad(padWidth, padWidth / kAspectRatio);
        m = room(bounds(pad), pad);
        const double fits = std::clamp(width - m.left() - m.right(), 0.0, widest);
        if (fits >= padWidth - 0.5)
            break;
        padWidth = fits;
    }
    const QSizeF pad(padWidth, padWidth / kAspectRatio);
    return Placement{QRectF(QPointF(m.left(), m.top()), pad), m.top() + pad.height() + m.bottom()};
}

} // namespace dabswell::TrackpadGeometry
