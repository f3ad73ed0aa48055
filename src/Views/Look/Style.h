#pragma once

#include <QColor>
#include <QFont>

class QWidget;

namespace dabswell::Style {

// Text styles, scaled from the application font like the platform's dynamic type.
enum class TextStyle { Body, Headline, Title, Title2, Title3, Caption, Caption2 };
// Foreground levels.
enum class Foreground { Primary, Secondary, Tertiary };

QFont font(TextStyle style);
QFont semibold(QFont font);
// Digits of equal width, for values that change while read.
QFont monospacedDigits(QFont font);

QColor foreground(Foreground level);
QColor accent();
QColor orange();
QColor green();
// The remaining named colours the screens use; each reads on light and dark palettes.
QColor blue();
QColor purple();
QColor pink();
QColor teal();
QColor yellow();
QColor red();
QColor gray();
// The colour at this opacity (fills of tags, chips and banners).
QColor withAlpha(QColor color, float alpha);
// The background of lists and boxes that stand out from the window.
QColor controlBackground();

// Sets font and text colour of a label-like widget.
void apply(QWidget* widget, TextStyle style, Foreground level = Foreground::Primary);
void setForeground(QWidget* widget, const QColor& color);

} // namespace dabswell::Style
