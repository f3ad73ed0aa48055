#include "Views/Editor/EditorWidgets.h"

#include "Views/Look/Labels.h"
#include "Views/Look/Symbols.h"
#include "Views/Look/WrappingLabel.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace dabswell::EditorWidgets {

QLabel* label(const QString& text, Style::TextStyle style, Style::Foreground level,
              QWidget* parent) {
    return Labels::text(text, style, level, parent);
}

QLabel* captionTitle(const QString& text, QWidget* parent) {
    return Labels::text(text, Style::semibold(Style::font(Style::TextStyle::Caption)),
                        Style::foreground(Style::Foreground::Primary), parent);
}

WrappingLabel* wrapping(const QString& text, Style::TextStyle style, const QColor& color,
                        QWidget* parent) {
    return Labels::wrapping(text, Style::font(style), color, parent);
}

int symbolSize(Style::TextStyle style) {
    return QFontMetrics(Style::font(style)).height();
}

QLabel* symbol(const QString& name, int pixelSize, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setProperty("symbolName", name);
    const qreal ratio = parent ? parent->devicePixelRatioF() : 1.0;
    QPixmap pm = Symbols::pixmap(name, static_cast<int>(pixelSize * ratio), color);
    pm.setDevicePixelRatio(ratio);
    l->setPixmap(pm);
    l->setFixedSize(pixelSize, pixelSize);
    return l;
}

QLabel* symbol(const QString& name, Style::TextStyle style, const QColor& color, QWidget* parent) {
    return symbol(name, symbolSize(style), color, parent);
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QBoxLayout* column(QWidget* owner, int spacing) {
    auto* l = new QVBoxLayout(owner);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    return l;
}

QBoxLayout* row(QWidget* owner, int spacing) {
    auto* l = new QHBoxLayout(owner);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    return l;
}

} // namespace dabswell::EditorWidgets
