#include "Views/SymbolLabel.h"

#include "Views/Symbols.h"

#include <QPainter>

namespace dabswell {

SymbolLabel::SymbolLabel(const QString& symbolName, int size, const QColor& color, QWidget* parent)
    : QLabel(parent), size_(size) {
    setAlignment(Qt::AlignCenter);
    setSymbol(symbolName, color);
}

void SymbolLabel::setSymbol(const QString& symbolName, const QColor& color) {
    if (symbolName == symbolName_ && color == color_ && !symbolName_.isEmpty())
        return;
    symbolName_ = symbolName;
    color_ = color;
    setProperty("symbolName", symbolName);
    // The tint is drawn opaque and the colour's own transparency applied on top, so the
    // secondary levels come out as light as text of that level.
    QColor opaque = color;
    opaque.setAlphaF(1.0f);
    const QPixmap solid = Symbols::pixmap(symbolName, size_, opaque);
    if (color.alphaF() >= 1.0f || solid.isNull()) {
        setPixmap(solid);
        return;
    }
    QPixmap faded(solid.size());
    faded.fill(Qt::transparent);
    QPainter p(&faded);
    p.setOpacity(color.alphaF());
    p.drawPixmap(0, 0, solid);
    p.end();
    setPixmap(faded);
}

} // namespace dabswell
