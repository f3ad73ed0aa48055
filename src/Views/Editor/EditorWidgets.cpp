#include "Views/Editor/EditorWidgets.h"

#include "Views/Look/Symbols.h"
#include "Views/Look/WrappingLabel.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace dabswell::EditorWidgets {

QLabel* label(const QString& text, Style::TextStyle style, Style::Foreground level,
              QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    Style::apply(l, style, level);
    return l;
}

QLabel* captionTitle(const QString& text, QWidget* parent) {
    auto* l = label(text, Style::TextStyle::Caption, Style::Foreground::Primary, parent);
    l->setFont(Style::semibold(Style::font(Style::TextStyle::Caption)));
    return l;
}

WrappingLabel* wrapping(const QString& text, Style::TextStyle style, const QColor& color,
                        QWidget* parent) {
    auto* l = new WrappingLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(Style::font(style));
    Style::setForeground(l, color);
    return l;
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

QPushButton* button(const QString& text, const QString& symbolName, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    if (!symbolName.isEmpty())
        setSymbol(b, symbolName);
    b->setAutoDefault(false);
    return b;
}

void setSymbol(QPushButton* button, const QString& symbolName) {
    button->setProperty("symbolName", symbolName);
    if (!button->property("prominent").toBool()) {
        button->setIcon(Symbols::icon(symbolName));
        return;
    }
    // White where the drawing is black; its white inner marks become holes the button's fill
    // shows through.
    QImage img =
        Symbols::pixmap(symbolName, 64, Qt::black).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int ink = 255 - qGray(line[x]);
            line[x] = qRgba(255, 255, 255, qAlpha(line[x]) * ink / 255);
        }
    }
    button->setIcon(QIcon(QPixmap::fromImage(img)));
}

void makeProminent(QPushButton* button) {
    button->setProperty("prominent", true);
    const QString symbolName = button->property("symbolName").toString();
    if (!symbolName.isEmpty())
        setSymbol(button, symbolName);
    QPalette p = button->palette();
    p.setColor(QPalette::Button, Style::accent());
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(255, 255, 255, 150));
    QColor disabled = Style::accent();
    disabled.setAlphaF(0.45f);
    p.setColor(QPalette::Disabled, QPalette::Button, disabled);
    button->setPalette(p);
}

void makeSmall(QPushButton* button) {
    QFont f = Style::font(Style::TextStyle::Caption);
    button->setFont(f);
    const int icon = QFontMetrics(f).height() - 2;
    button->setIconSize(QSize(icon, icon));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void makeDestructive(QPushButton* button) {
    QPalette p = button->palette();
    p.setColor(QPalette::ButtonText, Style::red());
    button->setPalette(p);
}

} // namespace dabswell::EditorWidgets
