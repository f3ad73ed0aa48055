#pragma once

#include <QColor>
#include <QWidget>

namespace dabswell {

// A plain container drawn as a filled rounded rectangle.
class RoundedBox : public QWidget {
    Q_OBJECT
public:
    RoundedBox(qreal radius, QColor fill, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal radius_;
    QColor fill_;
};

} // namespace dabswell
