#pragma once

#include <QColor>
#include <QLabel>

namespace dabswell {

// A system symbol drawn in one colour at one size. It keeps the symbol's name and colour, so
// what it shows can be read back.
class SymbolLabel : public QLabel {
    Q_OBJECT
public:
    SymbolLabel(const QString& symbolName, int size, const QColor& color,
                QWidget* parent = nullptr);

    void setSymbol(const QString& symbolName, const QColor& color);
    QString symbolName() const { return symbolName_; }
    QColor color() const { return color_; }

private:
    QString symbolName_;
    int size_;
    QColor color_;
};

} // namespace dabswell
