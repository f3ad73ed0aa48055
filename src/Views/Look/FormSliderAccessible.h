#pragma once

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

namespace dabswell {

class FormSlider;

// What assistive technology reads of a FormSlider: a slider whose value is the value it stands
// for (0.1, not the position 20) and whose value text is the text shown for it.
class FormSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit FormSliderAccessible(FormSlider* slider);

    // Makes Qt's accessibility use this interface for every FormSlider (once per process).
    static void install();

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text type) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    FormSlider* slider() const;
};

} // namespace dabswell
