#pragma once

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <functional>

namespace dabswell::TrackpadGeometry {

// Width over height of the drawn pad.
inline constexpr double kAspectRatio = 1.6;
// Corner radius of the pad's face and outline.
inline constexpr double kCornerRadius = 12.0;

// The pad's drawing area: the largest rectangle of the pad's ratio that fits the offered
// space and is no taller than maxHeight, at the space's top-left corner (the pictures are
// leading-aligned).
QRectF fitPad(const QRectF& space, double maxHeight);

// Where a normalised touchpad point (x to the right, y up from the bottom edge) lands in a
// pad of this size, origin at its top-left corner. Nothing is clamped.
QPointF point(double x, double y, const QSizeF& pad);

// The circle of a match zone of radius r around a point: the largest circle that fits a box
// 2r·W wide and 2r·H high, so its radius is r·H on a pad of the usual ratio.
QRectF zone(const QPointF& centre, double r, const QSizeF& pad);

// A square box of this side centred on a point, for dots and rings.
QRectF mark(const QPointF& centre, double side);

// Marks far off the pad (a point stored at x = 40, say) get no more room than this on a side.
inline constexpr double kMaxOverhang = 240.0;

// The room a picture keeps around its pad for marks that reach past it: the marks' bounds
// (in the pad's coordinates) beyond the pad and its outline, each side capped.
QMarginsF room(const QRectF& marks, const QSizeF& pad);

// Where the pad lies in a picture of this width and how tall the picture is: the widest pad of
// the ratio, no taller than maxHeight, that leaves room on each side for what bounds(pad)
// covers, so no mark is cut at the picture's edge.
struct Placement {
    QRectF pad;
    double height = 0.0;
    friend bool operator==(const Placement&, const Placement&) = default;
};
Placement place(double width, double maxHeight,
                const std::function<QRectF(const QSizeF& pad)>& bounds);

} // namespace dabswell::TrackpadGeometry
