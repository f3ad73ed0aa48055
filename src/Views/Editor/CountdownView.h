#pragma once

#include <QWidget>
#include <cstdint>

class QLabel;
class QPushButton;

namespace dabswell {

// The recording's countdown face: an orange ring with the seconds left, the hint to lift the
// hand and the seconds spelt out, and a Cancel button.
class CountdownView : public QWidget {
    Q_OBJECT
public:
    explicit CountdownView(QWidget* parent = nullptr);

    void setSeconds(std::int64_t seconds);
    // "Recording starts in 3 seconds…", singular for exactly one.
    static QString startsInText(std::int64_t seconds);

    QPushButton* cancelButton() const { return cancel_; }

signals:
    void cancelClicked();

private:
    class Ring;
    Ring* ring_;
    QLabel* startsIn_;
    QPushButton* cancel_;
};

} // namespace dabswell
