#pragma once

#include <QColor>
#include <QWidget>

namespace dabswell {

// One small circle per step at the leading edge: the steps up to the current one in the
// accent colour, the rest in faint gray.
class StepDots : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDiameter = 8;
    static constexpr int kSpacing = 8;

    StepDots(int count, QWidget* parent = nullptr);

    void setCurrent(int current);
    int count() const { return count_; }
    QColor dotColor(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int count_;
    int current_ = 0;
};

} // namespace dabswell
