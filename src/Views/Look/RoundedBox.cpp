#include "Views/Look/RoundedBox.h"

#include <QPainter>
#include <QPainterPath>

namespace dabswell {

RoundedBox::RoundedBox(qreal radius, QColor fill, QWidget* parent)
    : QWidget(parent), radius_(radius), fill_(std::move(fill)) {}

void RoundedBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), radius_, radius_);
    p.fillPath(path, fill_);
}

} // namespace dabswell
