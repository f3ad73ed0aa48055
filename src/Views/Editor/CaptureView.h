#pragma once

#include <QWidget>

class QPropertyAnimation;
class QPushButton;

namespace dabswell {

// The recording's capture face: a pulsing red disc, the prompt to tap now and a Cancel button.
class CaptureView : public QWidget {
    Q_OBJECT
public:
    explicit CaptureView(QWidget* parent = nullptr);

    QPushButton* cancelButton() const { return cancel_; }
    // The pulse runs while the view is on screen.
    QPropertyAnimation* pulse() const { return pulse_; }

signals:
    void cancelClicked();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPropertyAnimation* pulse_;
    QPushButton* cancel_;
};

} // namespace dabswell
