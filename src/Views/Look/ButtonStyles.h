#pragma once

#include <QColor>
#include <QString>

class QAbstractButton;
class QPalette;
class QPushButton;
class QWidget;

namespace dabswell::ButtonStyles {

// The looks of the program's push buttons: the plain bordered one, the accent-filled one of a
// screen's main action, and the bordered one of an action that removes something.
enum class Look { Bordered, Prominent, Destructive };
// The regular control size (body text) and the small one (caption text).
enum class Size { Regular, Small };

// A push button of a look and size with its text shown as written and, when `symbolName` is
// not empty, a leading symbol in the text's colour. Return belongs to a sheet's default action
// only, so it is never auto-default.
QPushButton* make(const QString& text, const QString& symbolName, Look look, Size size,
                  QWidget* parent);
// Gives a push button a look and size; its symbol, if any, is drawn again to match.
void apply(QPushButton* button, Look look, Size size);
// Sets the symbol in the look's text colour (and faded when the button is disabled).
void setSymbol(QPushButton* button, const QString& symbolName);
// Sets a button's text so that it shows exactly as written.
void setText(QAbstractButton* button, const QString& text);
// The text with every "&" doubled, for the places Qt reads "&" as a mnemonic mark.
QString asWritten(QString text);

// The colours a look is painted in on a palette.
struct Colors {
    QColor face;
    QColor hoverFace;
    QColor pressedFace;
    QColor text;
    QColor border;
    QColor focusBorder;
    bool operator==(const Colors&) const = default;
};
Colors colors(Look look, const QPalette& palette);
// Every look, disabled, is this one.
Colors disabledColors(const QPalette& palette);

// The text contrast every enabled look keeps on its face.
constexpr double kTextContrast = 4.5;
// The contrast of outlines against what is around them.
constexpr double kOutlineContrast = 3.0;

} // namespace dabswell::ButtonStyles
