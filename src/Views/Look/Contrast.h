#pragma once

#include <QColor>

namespace dabswell::Contrast {

// The relative luminance of a colour (its alpha ignored), as the WCAG contrast rule defines it.
double luminance(const QColor& color);
// The contrast ratio of two opaque colours, from 1 (the same) to 21 (black on white).
double ratio(const QColor& a, const QColor& b);
// A translucent colour as it shows over an opaque background.
QColor over(const QColor& color, const QColor& background);
// `color` made lighter or darker, whichever moves it away from `against`, just until it has
// at least `minimum` contrast against it; the hue is kept.
QColor readable(const QColor& color, const QColor& against, double minimum);

} // namespace dabswell::Contrast
