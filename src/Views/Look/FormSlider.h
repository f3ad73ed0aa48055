#pragma once

#include <QSlider>
#include <QString>
#include <optional>

namespace dabswell {

// A slider inside a scrolling form. The wheel moves it only while it has keyboard focus;
// otherwise the wheel scrolls the form under the pointer. It can carry the value it stands for
// (its whole-step position times 1/stepsPerUnit, or a value off its grid) and that value's
// text, which assistive technology reads in place of the raw position.
class FormSlider : public QSlider {
    Q_OBJECT
public:
    explicit FormSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

    // How many positions make one unit of the value it stands for.
    void setStepsPerUnit(int steps) { stepsPerUnit_ = steps; }
    int stepsPerUnit() const { return stepsPerUnit_; }

    // The value shown for the slider and its text; announced when it changes.
    void setShownValue(double value, const QString& text);
    // The shown value, else the position in units.
    double shownValue() const;
    // The shown text, else the shown value as a number.
    QString shownValueText() const;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    int stepsPerUnit_ = 1;
    std::optional<double> shownValue_;
    QString shownText_;
};

} // namespace dabswell
