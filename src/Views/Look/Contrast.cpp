#include "Views/Look/Contrast.h"

#include <algorithm>
#include <cmath>

namespace dabswell::Contrast {

namespace {
double channel(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
} // namespace

double luminance(const QColor& color) {
    const QColor c = color.toRgb();
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double ratio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor over(const QColor& color, const QColor& background) {
    const QColor c = color.toRgb();
    const QColor b = background.toRgb();
    const double a = c.alphaF();
    return QColor::fromRgbF(static_cast<float>(c.redF() * a + b.redF() * (1 - a)),
                            static_cast<float>(c.greenF() * a + b.greenF() * (1 - a)),
                            static_cast<float>(c.blueF() * a + b.blueF() * (1 - a)));
}

QColor readable(const QColor& color, const QColor& against, double minimum) {
    QColor c = color.toHsl();
    c.setAlpha(255);
    if (ratio(c, against) >= minimum)
        return c.toRgb();
    // Away from the background: darker on a light one, lighter on a dark one.
    const bool darken = luminance(against) > 0.18;
    // A grey has no hue; any will do at no saturation.
    const float hue = std::max(c.hslHueF(), 0.0f);
    const float saturation = c.hslSaturationF();
    float lightness = c.lightnessF();
    for (int step = 0; step < 100; ++step) {
        lightness = std::clamp(lightness + (darken ? -0.01f : 0.01f), 0.0f, 1.0f);
        const QColor candidate = QColor::fromHslF(hue, saturation, lightness);
        if (ratio(candidate, against) >= minimum)
            return candidate.toRgb();
    }
    return darken ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace dabswell::Contrast
