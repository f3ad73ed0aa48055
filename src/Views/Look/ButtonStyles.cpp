#include "Views/Look/ButtonStyles.h"

#include "Views/Look/Style.h"
#include "Views/Look/Symbols.h"

#include <QAbstractButton>
#include <QImage>
#include <QPainter>
#include <QPalette>

namespace dabswell::ButtonStyles {

void makeProminent(QAbstractButton* button) {
    QPalette p = button->palette();
    // Active and inactive only: a disabled button keeps the plain disabled look.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Button, Style::accent());
        p.setColor(group, QPalette::ButtonText, Qt::white);
    }
    button->setPalette(p);
}

void makeSmall(QAbstractButton* button) {
    button->setFont(Style::font(Style::TextStyle::Caption));
}

QIcon onProminent(const QString& symbolName) {
    const QPixmap drawing = Symbols::pixmap(symbolName, 32, Qt::black);
    if (drawing.isNull())
        return QIcon();
    // Black and white swap places; then black takes the button's colour, white stays.
    QImage swapped = drawing.toImage().convertToFormat(QImage::Format_ARGB32);
    swapped.invertPixels(QImage::InvertRgb);
    QImage out = swapped;
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    p.fillRect(out.rect(), Style::accent());
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(0, 0, swapped);
    p.end();
    return QIcon(QPixmap::fromImage(out));
}

} // namespace dabswell::ButtonStyles
