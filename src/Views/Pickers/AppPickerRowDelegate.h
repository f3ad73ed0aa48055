#pragma once

#include <QStyledItemDelegate>

namespace dabswell {

// Draws one row of the application picker: icon, name over bundle identifier, and the
// checkmark and tint of the chosen application. Texts too long for the row end in "…".
class AppPickerRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The whole name and identifier as the tooltip of a row that cuts them.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    static constexpr int kIcon = 18;
    static constexpr int kPadX = 6;
    static constexpr int kPadY = 4;
    static constexpr int kSpacing = 8;

private:
    // The width the name and identifier get in a row.
    static int textWidth(const QRect& row, bool selected);
};

} // namespace dabswell
