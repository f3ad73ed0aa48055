#include "Views/Look/ButtonStyles.h"

#include "Views/Look/ButtonPainter.h"
#include "Views/Look/Contrast.h"
#include "Views/Look/PaletteWatch.h"
#include "Views/Look/Style.h"
#include "Views/Look/Symbols.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QPalette>
#include <QPushButton>

namespace dabswell::ButtonStyles {

namespace {
const char* const kLookProperty = "buttonLook";
const char* const kSizeProperty = "controlSize";

const char* lookName(Look look) {
    switch (look) {
    case Look::Bordered:
        return "bordered";
    case Look::Prominent:
        return "prominent";
    case Look::Destructive:
        return "destructive";
    }
    return "bordered";
}

Look lookOf(const QPushButton* button) {
    const QString name = button->property(kLookProperty).toString();
    if (name == QLatin1String("prominent"))
        return Look::Prominent;
    if (name == QLatin1String("destructive"))
        return Look::Destructive;
    return Look::Bordered;
}

QColor onFace(const QColor& text, const QColor& face) {
    return Contrast::readable(text, face, kTextContrast);
}

// The face a little further from the text, so the text keeps its contrast.
QColor shifted(const QColor& face, const QColor& text, int percent) {
    return Contrast::luminance(text) > Contrast::luminance(face) ? face.darker(100 + percent)
                                                                 : face.lighter(100 + percent);
}
} // namespace

QString asWritten(QString text) {
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void setText(QAbstractButton* button, const QString& text) {
    button->setText(asWritten(text));
}

Colors colors(Look look, const QPalette& palette) {
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    Colors c;
    if (look == Look::Prominent) {
        const QColor text = palette.color(QPalette::Active, QPalette::HighlightedText);
        // The accent, made just dark (or light) enough for its text to read.
        c.face = onFace(palette.color(QPalette::Active, QPalette::Highlight), text);
        c.text = onFace(text, c.face);
        c.hoverFace = shifted(c.face, c.text, 8);
        c.pressedFace = shifted(c.face, c.text, 20);
        c.border = c.face.darker(115);
        c.focusBorder = Contrast::readable(palette.color(QPalette::Active, QPalette::WindowText),
                                           c.face, kOutlineContrast);
        return c;
    }
    c.face = palette.color(QPalette::Active, QPalette::Button);
    const QColor text = look == Look::Destructive
                            ? Style::red()
                            : palette.color(QPalette::Active, QPalette::ButtonText);
    c.text = onFace(text, c.face);
    c.hoverFace = shifted(c.face, c.text, 4);
    c.pressedFace = shifted(c.face, c.text, 12);
    c.border = Contrast::readable(palette.color(QPalette::Active, QPalette::Mid), window,
                                  kOutlineContrast);
    c.focusBorder = Contrast::readable(palette.color(QPalette::Active, QPalette::Highlight), window,
                                       kOutlineContrast);
    return c;
}

Colors disabledColors(const QPalette& palette) {
    Colors c;
    c.face = palette.color(QPalette::Disabled, QPalette::Button);
    c.hoverFace = c.face;
    c.pressedFace = c.face;
    c.text = palette.color(QPalette::Disabled, QPalette::ButtonText);
    c.border = palette.color(QPalette::Disabled, QPalette::Mid);
    c.focusBorder = c.border;
    return c;
}

void setSymbol(QPushButton* button, const QString& symbolName) {
    button->setProperty("symbolName", symbolName);
    if (symbolName.isEmpty()) {
        button->setIcon(QIcon());
        return;
    }
    const QPalette palette = QApplication::palette(button);
    const Look look = lookOf(button);
    // A symbol alone is the button's whole content: drawn at the body text's size.
    const QFont scale =
        button->text().isEmpty() ? Style::font(Style::TextStyle::Body) : button->font();
    const int side = QFontMetrics(scale).height() - 2;
    const int drawn = side * 2;
    QIcon icon;
    icon.addPixmap(Symbols::templatePixmap(symbolName, drawn, colors(look, palette).text),
                   QIcon::Normal);
    icon.addPixmap(Symbols::templatePixmap(symbolName, drawn, disabledColors(palette).text),
                   QIcon::Disabled);
    button->setIcon(icon);
    button->setIconSize(QSize(side, side));
}

void apply(QPushButton* button, Look look, Size size) {
    button->setProperty(kLookProperty, QString::fromLatin1(lookName(look)));
    button->setProperty(kSizeProperty,
                        size == Size::Small ? QStringLiteral("small") : QStringLiteral("regular"));
    button->setAutoDefault(false);
    button->setFont(
        Style::font(size == Size::Small ? Style::TextStyle::Caption : Style::TextStyle::Body));
    // Face, outline and text are drawn from the palette at each paint.
    if (ButtonPainter* painter = ButtonPainter::instance())
        button->setStyle(painter);
    const QString symbol = button->property("symbolName").toString();
    if (!symbol.isEmpty())
        setSymbol(button, symbol);
    // Its symbol is drawn in the palette's colours: a new palette draws it again.
    PaletteWatch::follow(button, [button] {
        const QString symbol = button->property("symbolName").toString();
        if (!symbol.isEmpty())
            setSymbol(button, symbol);
    });
}

QPushButton* make(const QString& text, const QString& symbolName, Look look, Size size,
                  QWidget* parent) {
    auto* b = new QPushButton(asWritten(text), parent);
    b->setProperty("symbolName", symbolName);
    apply(b, look, size);
    return b;
}

} // namespace dabswell::ButtonStyles
