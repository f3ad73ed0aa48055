#include "Views/Look/Labels.h"

#include "Views/Look/WrappingLabel.h"

#include <QLabel>

namespace dabswell::Labels {

namespace {
template <typename L> L* styled(L* label, const QFont& font, const QColor& color) {
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    Style::setForeground(label, color);
    return label;
}
} // namespace

QLabel* text(const QString& text, Style::TextStyle style, Style::Foreground level,
             QWidget* parent) {
    return styled(new QLabel(text, parent), Style::font(style), Style::foreground(level));
}

QLabel* text(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    return styled(new QLabel(text, parent), font, color);
}

WrappingLabel* wrapping(const QString& text, Style::TextStyle style, Style::Foreground level,
                        QWidget* parent) {
    return styled(new WrappingLabel(text, parent), Style::font(style), Style::foreground(level));
}

WrappingLabel* wrapping(const QString& text, const QFont& font, const QColor& color,
                        QWidget* parent) {
    return styled(new WrappingLabel(text, parent), font, color);
}

} // namespace dabswell::Labels
