#include "Views/Pickers/WindowPickerRow.h"

#include "Platform/CFormat.h"
#include "Views/Look/ElidingLabel.h"
#include "Views/Look/Labels.h"
#include "Views/Look/Style.h"
#include "Views/Look/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace dabswell {

namespace {
using Style::Foreground;
using Style::TextStyle;

// Clicks anywhere on the row reach the button.
QLabel* passive(QLabel* label) {
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}
} // namespace

WindowPickerRow::WindowPickerRow(std::uint32_t windowID, const QString& title, bool bound,
                                 QWidget* parent)
    : QAbstractButton(parent), windowID_(windowID), title_(title), bound_(bound) {
    setObjectName(QStringLiteral("windowPicker.row.%1").arg(windowID));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(6);

    mark_ = passive(new QLabel(this));
    mark_->setObjectName(QStringLiteral("windowPicker.rowSymbol"));
    refreshMark();
    row->addWidget(mark_, 0, Qt::AlignTop);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(1);
    auto* number = passive(Labels::text(cformat("Window ID %u", windowID),
                                        Style::semibold(Style::font(TextStyle::Caption)),
                                        Style::foreground(Foreground::Primary), this));
    number->setObjectName(QStringLiteral("windowPicker.rowNumber"));
    lines->addWidget(number);
    auto* current = passive(new ElidingLabel(QStringLiteral("current: ") + title, this));
    current->setObjectName(QStringLiteral("windowPicker.rowTitle"));
    Style::apply(current, TextStyle::Caption2, Foreground::Tertiary);
    lines->addWidget(current);
    row->addLayout(lines, 1);
    // The labels let the pointer through, so the row carries the whole title's tooltip.
    setToolTip(current->text());
    setAccessibleName(number->text() + QStringLiteral(", ") + current->text());
}

void WindowPickerRow::setBound(bool bound) {
    if (bound == bound_)
        return;
    bound_ = bound;
    refreshMark();
    update();
}

void WindowPickerRow::refreshMark() {
    const QString symbol =
        bound_ ? QStringLiteral("macwindow.badge.plus") : QStringLiteral("macwindow");
    const int size = QFontMetrics(Style::font(TextStyle::Caption2)).height();
    mark_->setPixmap(Symbols::pixmap(symbol, size, Style::blue()));
    mark_->setProperty("symbolName", symbol);
}

QSize WindowPickerRow::sizeHint() const {
    return layout()->sizeHint();
}

QSize WindowPickerRow::minimumSizeHint() const {
    return layout()->minimumSize();
}

void WindowPickerRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = Style::blue();
    fill.setAlphaF(bound_ ? 0.25f : 0.1f);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 4, 4);
    p.fillPath(path, fill);
    // The row the keyboard is on.
    if (hasFocus()) {
        QPainterPath outline;
        outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        p.setPen(QPen(Style::accent(), 1));
        p.drawPath(outline);
    }
}

} // namespace dabswell
