#include "Views/Look/ElidingLabel.h"

#include "Views/Look/OneLineText.h"

#include <QPainter>
#include <QStyle>

namespace dabswell {

ElidingLabel::ElidingLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setText(text);
}

void ElidingLabel::setText(const QString& text) {
    const QString line = OneLineText::of(text);
    QLabel::setText(line);
    setToolTip(line);
    setAccessibleName(line);
}

QString ElidingLabel::shownText() const {
    const int width = contentsRect().width() - 2 * margin();
    if (fontMetrics().horizontalAdvance(text()) <= width)
        return text();
    return fontMetrics().elidedText(text(), Qt::ElideRight, width);
}

QSize ElidingLabel::minimumSizeHint() const {
    // Room for the ellipsis alone: the layout decides how much of the text shows.
    const QSize full = QLabel::minimumSizeHint();
    const QMargins m = contentsMargins();
    const int ellipsis = fontMetrics().horizontalAdvance(QStringLiteral("…"));
    return {ellipsis + m.left() + m.right() + 2 * margin(), full.height()};
}

void ElidingLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&p, area, QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), shownText(), foregroundRole());
}

} // namespace dabswell
