#include "Views/Look/FormSliderAccessible.h"

#include "Views/Look/FormSlider.h"

#include <cmath>

namespace dabswell {

namespace {
QAccessibleInterface* makeInterface(const QString& className, QObject* object) {
    if (className == QLatin1String(FormSlider::staticMetaObject.className()))
        if (auto* slider = qobject_cast<FormSlider*>(object))
            return new FormSliderAccessible(slider);
    return nullptr;
}
} // namespace

FormSliderAccessible::FormSliderAccessible(FormSlider* slider)
    : QAccessibleWidget(slider, QAccessible::Slider) {}

void FormSliderAccessible::install() {
    // Qt keeps the factory list for the process; one entry serves every slider.
    static const bool installed = [] {
        QAccessible::installFactory(&makeInterface);
        return true;
    }();
    (void)installed;
}

FormSlider* FormSliderAccessible::slider() const {
    return static_cast<FormSlider*>(widget());
}

void* FormSliderAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString FormSliderAccessible::text(QAccessible::Text type) const {
    if (type == QAccessible::Value)
        return slider()->shownValueText();
    return QAccessibleWidget::text(type);
}

QVariant FormSliderAccessible::currentValue() const {
    return slider()->shownValue();
}

void FormSliderAccessible::setCurrentValue(const QVariant& value) {
    const double steps = value.toDouble() * slider()->stepsPerUnit();
    slider()->setValue(static_cast<int>(std::lround(steps)));
}

QVariant FormSliderAccessible::maximumValue() const {
    return static_cast<double>(slider()->maximum()) / slider()->stepsPerUnit();
}

QVariant FormSliderAccessible::minimumValue() const {
    return static_cast<double>(slider()->minimum()) / slider()->stepsPerUnit();
}

QVariant FormSliderAccessible::minimumStepSize() const {
    return static_cast<double>(slider()->singleStep()) / slider()->stepsPerUnit();
}

} // namespace dabswell
