#pragma once

#include <QColor>
#include <QLabel>
#include <QMargins>

namespace dabswell {

// A short text on a filled capsule. The capsule lies `padding` outside the text; `margins`
// is empty space around the capsule.
class CapsuleTag : public QLabel {
    Q_OBJECT
public:
    CapsuleTag(QMargins padding, QMargins margins = {}, QWidget* parent = nullptr);

    // Text colour and the capsule's fill.
    void setTag(const QString& text, const QColor& foreground, const QColor& fill);
    QColor fill() const { return fill_; }
    QColor foreground() const { return foreground_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QMargins padding_;
    QMargins margins_;
    QColor fill_;
    QColor foreground_;
};

} // namespace dabswell
