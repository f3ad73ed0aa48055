#include "Views/SettingsWindow/SidebarRow.h"

#include "Views/Look/Style.h"

#include <QPainter>
#include <QPainterPath>

namespace dabswell {

namespace {
constexpr int kPadH = 10;
constexpr int kPadV = 6;
constexpr int kSpacing = 8;
constexpr int kIconWidth = 18;
constexpr int kIconSize = 16;
} // namespace

SidebarRow::SidebarRow(const QIcon& icon, const QString& title, QWidget* parent)
    : QAbstractButton(parent) {
    setIcon(icon);
    setText(title);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SidebarRow::setSelected(bool selected) {
    if (selected_ == selected)
        return;
    selected_ = selected;
    update();
}

QSize SidebarRow::sizeHint() const {
    const QFontMetrics fm(font());
    const int h = std::max(fm.height(), kIconSize) + 2 * kPadV;
    return {2 * kPadH + kIconWidth + kSpacing + fm.horizontalAdvance(text()), h};
}

void SidebarRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (selected_) {
        QColor fill = Style::accent();
        fill.setAlphaF(0.25f);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(path, fill);
    }
    const QRect content = rect().adjusted(kPadH, kPadV, -kPadH, -kPadV);
    const QRect iconBox(content.left(), content.top(), kIconWidth, content.height());
    const QRect iconRect(iconBox.center().x() - kIconSize / 2 + 1,
                         iconBox.center().y() - kIconSize / 2 + 1, kIconSize, kIconSize);
    icon().paint(&p, iconRect, Qt::AlignCenter);
    const QRect textRect = content.adjusted(kIconWidth + kSpacing, 0, 0, 0);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text());
    // Focus the window hands out on activation is not shown; keyboard navigation is.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        QPen pen(Style::accent());
        pen.setWidthF(1.5);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
}

} // namespace dabswell
