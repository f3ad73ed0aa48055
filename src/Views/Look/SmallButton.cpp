#include "Views/Look/SmallButton.h"

#include "Views/Look/Style.h"
#include "Views/Look/Symbols.h"

namespace dabswell {

SmallButton::SmallButton(const QString& text, const QString& symbolName, Look look, Size size,
                         QWidget* parent)
    : QPushButton(text, parent), symbolName_(symbolName), look_(look) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAutoDefault(false);
    const QFont f =
        Style::font(size == Size::Small ? Style::TextStyle::Caption : Style::TextStyle::Body);
    setFont(f);
    QPalette pal = palette();
    if (look == Look::Prominent) {
        // Fusion lightens the button colour; a darker accent keeps white text readable.
        pal.setColor(QPalette::Button, Style::accent().darker(135));
        pal.setColor(QPalette::ButtonText, Qt::white);
        setPalette(pal);
    }
    if (!symbolName.isEmpty()) {
        // Drawn in the label's colour, so the mark reads on the accent fill too.
        const int side = QFontMetrics(f).height() - 2;
        setIcon(QIcon(Symbols::pixmap(symbolName, side * 2, pal.color(QPalette::ButtonText))));
        setIconSize(QSize(side, side));
    }
}

} // namespace dabswell
