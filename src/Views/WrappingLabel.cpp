#include "Views/WrappingLabel.h"

#include <QEvent>
#include <QResizeEvent>

namespace dabswell {

WrappingLabel::WrappingLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int WrappingLabel::heightForWidth(int width) const {
    return QLabel::heightForWidth(width);
}

QSize WrappingLabel::sizeHint() const {
    const QSize natural = QLabel::sizeHint();
    // Before the first layout the label has no width of its own; its natural width stands in.
    const int width = lastWidth_ > 0 ? lastWidth_ : natural.width();
    return QSize(natural.width(), heightForWidth(width));
}

QSize WrappingLabel::minimumSizeHint() const {
    // Any width will do: the text wraps into it and the height follows.
    const int width = lastWidth_ > 0 ? lastWidth_ : QLabel::sizeHint().width();
    return QSize(fontMetrics().averageCharWidth() * 4, heightForWidth(width));
}

void WrappingLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    if (event->size().width() != lastWidth_) {
        lastWidth_ = event->size().width();
        updateGeometry();
    }
}

void WrappingLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateGeometry();
}

} // namespace dabswell
