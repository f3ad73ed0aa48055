#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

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

} // namespace dabswell::TrackpadGeometry
