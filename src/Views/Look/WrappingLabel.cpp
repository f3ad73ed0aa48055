#include "Views/Look/WrappingLabel.h"

#include <QEvent>
#include <QResizeEvent>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace dabswell {

namespace {
// Texts wider than this on one line ask for this width and wrap, as a page of text would.
constexpr int kPreferredCharacters = 80;
} // namespace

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

int WrappingLabel::naturalWidth() const {
    // QLabel's own hint guesses a narrow block for short texts (a half or a quarter of its
    // guess), which leaves them on three lines beside a spacer; the text's one-line width
    // is what it wants.
    int line = 0;
    const bool rich = textFormat() == Qt::RichText ||
                      (textFormat() == Qt::AutoText && Qt::mightBeRichText(text()));
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(font());
        doc.setDocumentMargin(0);
        doc.setHtml(text());
        line = static_cast<int>(std::ceil(doc.idealWidth()));
    } else {
        line = fontMetrics().size(0, text()).width();
    }
    const QMargins m = contentsMargins();
    const int extra = m.left() + m.right() + 2 * margin() + std::max(indent(), 0);
    const int cap = fontMetrics().averageCharWidth() * kPreferredCharacters;
    return std::min(std::min(line, cap) + extra, maximumWidth());
}

QSize WrappingLabel::sizeHint() const {
    const int natural = naturalWidth();
    // Before the first layout the label has no width of its own; its natural width stands in.
    // After it, the height is the one for the width the layout gave: a fixed vertical policy
    // makes that the label's maximum as well, so no layout hands it spare height.
    const int width = lastWidth_ > 0 ? lastWidth_ : natural;
    return QSize(natural, heightForWidth(width));
}

QSize WrappingLabel::minimumSizeHint() const {
    // Any width will do: the text wraps into it and the height follows.
    const int width = lastWidth_ > 0 ? lastWidth_ : naturalWidth();
    return QSize(std::min(fontMetrics().averageCharWidth() * 4, naturalWidth()),
                 heightForWidth(width));
}

void WrappingLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    if (event->size().width() != lastWidth_) {
        lastWidth_ = event->size().width();
        // The hints now describe the new width; the layout asks again on its next pass.
        updateGeometry();
    }
}

void WrappingLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateGeometry();
}

} // namespace dabswell
