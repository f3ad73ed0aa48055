#include "Views/Look/Style.h"

#include "Views/Look/Contrast.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

namespace dabswell::Style {

QFont font(TextStyle style) {
    QFont f = QApplication::font();
    const qreal base = f.pointSizeF() > 0 ? f.pointSizeF() : 10.0;
    switch (style) {
    case TextStyle::Body:
        break;
    case TextStyle::Headline:
        f.setWeight(QFont::DemiBold);
        break;
    case TextStyle::Title:
        f.setPointSizeF(base * 2.0);
        break;
    case TextStyle::Title2:
        f.setPointSizeF(base * 1.6);
        break;
    case TextStyle::Title3:
        f.setPointSizeF(base * 1.4);
        break;
    case TextStyle::Caption:
        f.setPointSizeF(base * 0.85);
        break;
    case TextStyle::Caption2:
        f.setPointSizeF(base * 0.8);
        break;
    }
    return f;
}

QFont semibold(QFont f) {
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont monospacedDigits(QFont f) {
    // The system's fixed-pitch family at the same size and weight, so changing values do
    // not make the line jump.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(f.pointSizeF());
    fixed.setWeight(f.weight());
    return fixed;
}

QColor foreground(Foreground level) {
    QColor c = QApplication::palette().color(QPalette::WindowText);
    switch (level) {
    case Foreground::Primary:
        c.setAlphaF(0.85f);
        break;
    case Foreground::Secondary:
        c.setAlphaF(0.55f);
        break;
    case Foreground::Tertiary:
        c.setAlphaF(0.35f);
        break;
    }
    return c;
}

QColor accent() {
    return QColor(0x00, 0x7a, 0xff);
}
QColor orange() {
    return QColor(0xff, 0x95, 0x00);
}
QColor green() {
    return QColor(0x28, 0xa7, 0x45);
}

QColor blue() {
    return accent();
}
QColor purple() {
    return QColor(0xaf, 0x52, 0xde);
}
QColor pink() {
    return QColor(0xff, 0x2d, 0x55);
}
QColor teal() {
    return QColor(0x30, 0xb0, 0xc7);
}
QColor yellow() {
    return QColor(0xff, 0xcc, 0x00);
}
QColor red() {
    return QColor(0xff, 0x3b, 0x30);
}
QColor gray() {
    return QColor(0x8e, 0x8e, 0x93);
}

QColor withAlpha(QColor color, float alpha) {
    color.setAlphaF(alpha);
    return color;
}

QColor controlBackground() {
    return QApplication::palette().color(QPalette::Base);
}

namespace {
QColor readableOnThePalette(const QColor& color, double minimum) {
    if (color.alpha() < 255)
        return color;
    const QPalette palette = QApplication::palette();
    QColor c = color;
    for (QPalette::ColorRole behind : {QPalette::Window, QPalette::Base})
        c = Contrast::readable(c, palette.color(QPalette::Active, behind), minimum);
    return c;
}
} // namespace

QColor readableText(const QColor& color) {
    return readableOnThePalette(color, 4.5);
}

QColor readableMark(const QColor& color) {
    return readableOnThePalette(color, 3.0);
}

void setForeground(QWidget* widget, const QColor& wanted) {
    const QColor color = readableText(wanted);
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    widget->setPalette(p);
}

void apply(QWidget* widget, TextStyle style, Foreground level) {
    widget->setFont(font(style));
    setForeground(widget, foreground(level));
}

} // namespace dabswell::Style
