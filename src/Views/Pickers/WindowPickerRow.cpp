#include "Views/Pickers/WindowPickerRow.h"

#include "Platform/CFormat.h"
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
    : QAbstractButton(parent), windowID_(windowID), bound_(bound) {
    setObjectName(QStringLiteral("windowPicker.row.%1").arg(windowID));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(6);

    const QString symbol =
        bound ? QStringLiteral("macwindow.badge.plus") : QStringLiteral("macwindow");
    auto* mark = passive(new QLabel(this));
    const int size = QFontMetrics(Style::font(TextStyle::Caption2)).height();
    mark->setPixmap(Symbols::pixmap(symbol, size, Style::blue()));
    mark->setProperty("symbolName", symbol);
    mark->setObjectName(QStringLiteral("windowPicker.rowSymbol"));
    row->addWidget(mark, 0, Qt::AlignTop);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(1);
    auto* number = passive(Labels::text(cformat("Window ID %u", windowID),
                                        Style::semibold(Style::font(TextStyle::Caption)),
                                        Style::foreground(Foreground::Primary), this));
    number->setObjectName(QStringLiteral("windowPicker.rowNumber"));
    lines->addWidget(number);
    auto* current = passive(Labels::text(QStringLiteral("current: ") + title, TextStyle::Caption2,
                                         Foreground::Tertiary, this));
    current->setObjectName(QStringLiteral("windowPicker.rowTitle"));
    current->setMinimumWidth(1);
    lines->addWidget(current);
    row->addLayout(lines, 1);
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
}

} // namespace dabswell
