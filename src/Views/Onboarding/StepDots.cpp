#include "Views/Onboarding/StepDots.h"

#include "Views/Look/Style.h"

#include <QPainter>

namespace dabswell {

StepDots::StepDots(int count, QWidget* parent) : QWidget(parent), count_(std::max(0, count)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StepDots::setCurrent(int current) {
    current_ = current;
    update();
}

QColor StepDots::dotColor(int index) const {
    if (index <= current_)
        return Style::accent();
    QColor gray = Style::gray();
    gray.setAlphaF(0.3f);
    return gray;
}

QSize StepDots::sizeHint() const {
    const int width = count_ > 0 ? count_ * kDiameter + (count_ - 1) * kSpacing : 0;
    return {width, kDiameter};
}

void StepDots::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const int top = (height() - kDiameter) / 2;
    for (int i = 0; i < count_; ++i) {
        p.setBrush(dotColor(i));
        p.drawEllipse(QRectF(i * (kDiameter + kSpacing), top, kDiameter, kDiameter));
    }
}

} // namespace dabswell
