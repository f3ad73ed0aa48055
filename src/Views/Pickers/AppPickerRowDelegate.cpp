#include "Views/Pickers/AppPickerRowDelegate.h"

#include "Views/Look/OneLineText.h"
#include "Views/Look/PointFont.h"
#include "Views/Look/Style.h"
#include "Views/Look/Symbols.h"
#include "Views/Pickers/AppPickerListModel.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace dabswell {

namespace {
QFont nameFont() {
    return pointFont(12);
}
QFont idFont() {
    return pointFont(9);
}
QFont checkFont() {
    return pointFont(11, QFont::Bold);
}
} // namespace

int AppPickerRowDelegate::textWidth(const QRect& row, bool selected) {
    // As paint() lays the row out: icon, texts, and the checkmark of the chosen row.
    const QRect content = row.adjusted(kPadX, kPadY, -kPadX, -kPadY - 1);
    int right = content.right();
    if (selected)
        right -= QFontMetrics(checkFont()).height() - 1 + kSpacing;
    return std::max(0, right - (content.left() + kIcon + kSpacing));
}

bool AppPickerRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                     const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString name = OneLineText::of(index.data(Qt::DisplayRole).toString());
    const QString id = OneLineText::of(index.data(AppPickerListModel::IdRole).toString());
    const int width = textWidth(option.rect, index.data(AppPickerListModel::SelectedRole).toBool());
    const bool cut = QFontMetrics(nameFont()).horizontalAdvance(name) > width ||
                     QFontMetrics(idFont()).horizontalAdvance(id) > width;
    if (cut)
        QToolTip::showText(event->globalPos(), name + QLatin1Char('\n') + id, view->viewport(),
                           option.rect);
    else
        QToolTip::hideText();
    return true;
}

QSize AppPickerRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int text = QFontMetrics(nameFont()).height() + QFontMetrics(idFont()).height();
    // One point below each row keeps rows apart.
    return QSize(option.rect.width(), std::max(kIcon, text) + 2 * kPadY + 1);
}

void AppPickerRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const bool selected = index.data(AppPickerListModel::SelectedRole).toBool();
    const QRect r = option.rect.adjusted(0, 0, 0, -1);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (selected) {
        QColor tint = Style::blue();
        tint.setAlphaF(0.15f);
        QPainterPath path;
        path.addRoundedRect(QRectF(r), 4, 4);
        p->fillPath(path, tint);
    }

    // The row the keyboard is on, while the list has the focus.
    if (option.state & QStyle::State_HasFocus) {
        QPainterPath path;
        path.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        p->setPen(QPen(Style::accent(), 1));
        p->drawPath(path);
    }

    const QRect content = r.adjusted(kPadX, kPadY, -kPadX, -kPadY);
    const QRect iconRect(content.left(), content.center().y() - kIcon / 2 + 1, kIcon, kIcon);
    const QPixmap icon = index.data(Qt::DecorationRole).value<QPixmap>();
    if (!icon.isNull())
        p->drawPixmap(iconRect, icon);
    else
        p->drawPixmap(iconRect, Symbols::pixmap(QStringLiteral("app"), kIcon,
                                                Style::foreground(Style::Foreground::Primary)));

    int right = content.right();
    if (selected) {
        const QFontMetrics fm(checkFont());
        const int size = fm.height();
        const QRect mark(right - size + 1, content.center().y() - size / 2 + 1, size, size);
        p->drawPixmap(mark, Symbols::pixmap(QStringLiteral("checkmark"), size, Style::blue()));
        right = mark.left() - kSpacing;
    }

    const int textLeft = iconRect.right() + 1 + kSpacing;
    const QFontMetrics nameMetrics(nameFont());
    const QFontMetrics idMetrics(idFont());
    const int textHeight = nameMetrics.height() + idMetrics.height();
    int y = content.center().y() - textHeight / 2 + 1;
    const int width = std::max(0, right - textLeft);
    p->setFont(nameFont());
    p->setPen(Style::foreground(Style::Foreground::Primary));
    p->drawText(QRect(textLeft, y, width, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                nameMetrics.elidedText(OneLineText::of(index.data(Qt::DisplayRole).toString()),
                                       Qt::ElideRight, width));
    y += nameMetrics.height();
    p->setFont(idFont());
    p->setPen(Style::foreground(Style::Foreground::Tertiary));
    p->drawText(
        QRect(textLeft, y, width, idMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        idMetrics.elidedText(OneLineText::of(index.data(AppPickerListModel::IdRole).toString()),
                             Qt::ElideRight, width));
    p->restore();
}

} // namespace dabswell
