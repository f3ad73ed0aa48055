#pragma once

#include "Views/Look/Style.h"

#include <QColor>
#include <QString>

class QBoxLayout;
class QFrame;
class QLabel;
class QWidget;

namespace dabswell {

class WrappingLabel;

// Small builders shared by the binding editor's sections, so every text, symbol, divider and
// button of the sheet is made the same way.
namespace EditorWidgets {

// A one-line plain-text label in a text style and foreground level.
QLabel* label(const QString& text, Style::TextStyle style, Style::Foreground level,
              QWidget* parent);
// A block title: the caption font, semibold, primary.
QLabel* captionTitle(const QString& text, QWidget* parent);
// A wrapping plain-text label, as tall as its text for the width it gets.
WrappingLabel* wrapping(const QString& text, Style::TextStyle style, const QColor& color,
                        QWidget* parent);
// A symbol drawn in a colour at the height of a text style; carries its name in "symbolName".
QLabel* symbol(const QString& name, Style::TextStyle style, const QColor& color, QWidget* parent);
QLabel* symbol(const QString& name, int pixelSize, const QColor& color, QWidget* parent);
// A horizontal divider line.
QFrame* divider(QWidget* parent);
// A layout without margins, spacing given.
QBoxLayout* column(QWidget* owner, int spacing);
QBoxLayout* row(QWidget* owner, int spacing);

// The pixel height of a text style's font, the size its symbols are drawn at.
int symbolSize(Style::TextStyle style);

} // namespace EditorWidgets
} // namespace dabswell
