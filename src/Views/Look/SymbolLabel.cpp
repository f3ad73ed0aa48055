#include "Views/Look/SymbolLabel.h"

#include "Views/Look/Style.h"
#include "Views/Look/Symbols.h"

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
    // A translucent colour (the secondary levels) comes out as light as text of that level.
    setPixmap(Symbols::pixmap(symbolName, size_, Style::readableMark(color)));
}

} // namespace dabswell
