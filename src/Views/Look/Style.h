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

// A named colour as text (4.5:1) or as a mark (3:1) on this palette's window and boxes: made
// darker on a light palette or lighter on a dark one just as far as that needs. Translucent
// colours (the foreground levels) are shown as they are.
QColor readableText(const QColor& color);
QColor readableMark(const QColor& color);

// Sets font and text colour of a label-like widget; the colour as readableText gives it.
void apply(QWidget* widget, TextStyle style, Foreground level = Foreground::Primary);
void setForeground(QWidget* widget, const QColor& color);

} // namespace dabswell::Style
