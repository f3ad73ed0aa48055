#pragma once

#include "Views/Look/Style.h"

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace dabswell {

class WrappingLabel;

// The labels of every screen: plain text, shown exactly as written, in a text style and a
// foreground level, or in a font and colour of their own.
namespace Labels {

QLabel* text(const QString& text, Style::TextStyle style, Style::Foreground level, QWidget* parent);
QLabel* text(const QString& text, const QFont& font, const QColor& color, QWidget* parent);
// Wrapping: as tall as its text for the width it gets, never cut.
WrappingLabel* wrapping(const QString& text, Style::TextStyle style, Style::Foreground level,
                        QWidget* parent);
WrappingLabel* wrapping(const QString& text, const QFont& font, const QColor& color,
                        QWidget* parent);

} // namespace Labels
} // namespace dabswell
