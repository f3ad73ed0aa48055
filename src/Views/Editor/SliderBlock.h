#pragma once

#include <QWidget>

class QLabel;

namespace dabswell {

class FormSlider;

// One slider block of the binding editor: a title with the value text, a slider on a fixed
// range and step, the two end labels and a help row. The value it shows is the editor's: a
// value off the slider's grid is shown unchanged until the user moves the slider; from then on
// it is a value of the grid. A value beyond an end sits at that end, and pushing the handle
// there (a key, the wheel, a drag) takes that end's value.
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
        // Decimals of the number in the value text; the slider's accessible name is the title
        // followed by that number.
        int decimals = 3;
    };

    SliderBlock(const Settings& settings, QWidget* parent = nullptr);

    // Places the handle on the step closest to the value (within the range) and announces
    // nothing.
    void setValue(double value);
    void setValueText(const QString& text);

    FormSlider* slider() const { return slider_; }
    QLabel* valueLabel() const { return value_; }

signals:
    // The user moved the slider: the value on its grid.
    void valueMoved(double value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The user put the handle on this position: its value becomes the shown one.
    void take(int position);
    void announce();

    Settings settings_;
    QLabel* value_;
    FormSlider* slider_;
    double shown_ = 0.0;
};

} // namespace dabswell
