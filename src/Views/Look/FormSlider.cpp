#include "Views/Look/FormSlider.h"

#include "Views/Look/FormSliderAccessible.h"

#include <QAccessible>
#include <QWheelEvent>

namespace dabswell {

FormSlider::FormSlider(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent) {
    FormSliderAccessible::install();
    // Never focused by the wheel, so a wheel turn over it keeps scrolling the form.
    setFocusPolicy(Qt::StrongFocus);
}

void FormSlider::setShownValue(double value, const QString& text) {
    const bool changed = shownValue_ != value || shownText_ != text;
    shownValue_ = value;
    shownText_ = text;
    if (changed) {
        QAccessibleValueChangeEvent event(this, value);
        QAccessible::updateAccessibility(&event);
    }
}

double FormSlider::shownValue() const {
    return shownValue_.value_or(static_cast<double>(value()) / stepsPerUnit_);
}

QString FormSlider::shownValueText() const {
    return shownText_.isEmpty() ? QString::number(shownValue()) : shownText_;
}

void FormSlider::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        // Ignored, the wheel goes on to the scroll area around the form.
        event->ignore();
        return;
    }
    QSlider::wheelEvent(event);
}

} // namespace dabswell
