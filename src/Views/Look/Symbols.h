#pragma once

#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>

#include <optional>

namespace dabswell::Symbols {

// The icon of a system symbol name ("hand.tap", "gear", ...): the icon theme's icon when the
// desktop has one, else the drawing bundled with the program, in the palette's text colour.
// Unknown names give an empty icon.
QIcon icon(const QString& symbolName);
// A tinted rendering, for symbols drawn in a colour (the readout's marks): size logical pixels
// square, drawn at the device pixel ratio (0: the application's) so it is crisp on HiDPI.
QPixmap pixmap(const QString& symbolName, int size, const QColor& tint, qreal devicePixelRatio = 0);
// The symbol as a template in one colour: its ink in `tint`, the marks inside filled shapes
// (the plus of "plus.circle.fill") left clear, so whatever is behind shows through them.
QPixmap templatePixmap(const QString& symbolName, int size, const QColor& tint,
                       qreal devicePixelRatio = 0);
// The symbol as a template image (a tray icon): drawn in `color`, or, when none is known, dark
// with a light outline; `iconName` is the symbolic theme icon a tray host may recolour instead.
QIcon templateIcon(const QString& symbolName, std::optional<QColor> color,
                   const QString& iconName = {});
// The freedesktop theme name that stands for a symbol, empty when there is none.
QString themeName(const QString& symbolName);
bool hasBundledFallback(const QString& symbolName);
// Every symbol name the table knows.
QStringList knownSymbols();

} // namespace dabswell::Symbols
