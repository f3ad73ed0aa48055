#pragma once

#include <QWidget>

class QLabel;
class QSlider;

namespace dabswell {

// One slider block of the binding editor: a title with the value text, a slider on a fixed
// range and step, the two end labels and a help row. The value it shows is the editor's: a
// value off the slider's grid is shown unchanged until the user moves the slider.
class SliderBlock : public QWidget {
    Q_OBJECT
public:
    struct Settings {
        QString title;
        double minimum = 0.0;
        double maximum = 1.0;
        // The grid is whole multiples of 1/stepsPerUnit, so every value the slider makes is
        // the closest double to its step.
        int stepsPerUnit = 1;
        QString leftLabel;
        QString rightLabel;
        QString help;
    };

    SliderBlock(const Settings& settings, QWidget* parent = nullptr);

    // Places the handle on the step closest to the value (within the range) and announces
    // nothing.
    void setValue(double value);
    void setValueText(const QString& text);

    QSlider* slider() const { return slider_; }
    QLabel* valueLabel() const { return value_; }

signals:
    // The user moved the slider: the value on its grid.
    void valueMoved(double value);

private:
    Settings settings_;
    QLabel* value_;
    QSlider* slider_;
};

} // namespace dabswell
