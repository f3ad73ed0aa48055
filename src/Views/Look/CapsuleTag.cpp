#include "Views/Look/CapsuleTag.h"

#include "Views/Look/Contrast.h"
#include "Views/Look/Style.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace dabswell {

CapsuleTag::CapsuleTag(QMargins padding, QMargins margins, QWidget* parent)
    : QLabel(parent), padding_(padding), margins_(margins) {
    setTextFormat(Qt::PlainText);
    setFont(Style::font(Style::TextStyle::Caption2));
    setContentsMargins(padding_ + margins_);
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CapsuleTag::setTag(const QString& text, const QColor& foreground, const QColor& fill) {
    // The permission polls set the same tag every 2 s; that needs no repaint.
    if (text == this->text() && foreground == foreground_ && fill == fill_)
        return;
    setText(text);
    foreground_ = foreground;
    fill_ = fill;
    // The text reads on the tag's fill as it shows over the box behind it.
    const QColor behind =
        Contrast::over(fill, QApplication::palette().color(QPalette::Active, QPalette::Base));
    Style::setForeground(this, Contrast::readable(foreground, behind, 4.5));
    update();
}

void CapsuleTag::paintEvent(QPaintEvent* event) {
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF capsule = QRectF(rect()).marginsRemoved(QMarginsF(margins_));
        const qreal radius = capsule.height() / 2;
        QPainterPath path;
        path.addRoundedRect(capsule, radius, radius);
        p.fillPath(path, fill_);
    }
    QLabel::paintEvent(event);
}

} // namespace dabswell
