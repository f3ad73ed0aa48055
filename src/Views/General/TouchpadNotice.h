#pragma once

#include "Managers/MultitouchManager.h"

#include <QString>
#include <QWidget>

class QLabel;

namespace dabswell {

// Why no tap can be detected while the touchpad cannot be read, and how to fix it. It follows
// the manager: visible only while there is a problem (and while its owner wants it shown), so
// a touchpad that becomes readable takes it away without a restart.
class TouchpadNotice : public QWidget {
    Q_OBJECT
public:
    enum class Look {
        plain, // as a line of its screen's text
        boxed, // on a tinted box of its own
    };

    explicit TouchpadNotice(const MultitouchManager& trackpad, Look look = Look::boxed,
                            QWidget* parent = nullptr);

    // Whether taps cannot come now.
    bool hasProblem() const;
    // The owner's say: false keeps it hidden even while there is a problem.
    void setWanted(bool wanted);

    static QString reasonText(const MultitouchManager::TouchpadStatus& status);
    static QString fixText(const MultitouchManager::TouchpadStatus& status);

signals:
    // The touchpad became readable or stopped being so.
    void problemChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    const MultitouchManager& trackpad_;
    Look look_;
    bool wanted_ = true;
    bool hadProblem_ = false;
    QLabel* reason_ = nullptr;
    QLabel* fix_ = nullptr;
};

} // namespace dabswell
