#include "Views/Tap/ProfilePicker.h"

#include "Views/Look/OneLineText.h"

#include <QAbstractItemView>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>

namespace dabswell {

ProfilePicker::ProfilePicker(QWidget* parent) : QComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setMinimumContentsLength(kMinimumCharacters);
    view()->setTextElideMode(Qt::ElideMiddle);
    connect(this, &QComboBox::currentIndexChanged, this, [this] { followCurrent(); });
}

void ProfilePicker::setCurrentProfile(const QVariant& id) {
    setCurrentIndex(findData(id));
    followCurrent();
}

void ProfilePicker::followCurrent() {
    setToolTip(currentData(Qt::ToolTipRole).toString());
}

void ProfilePicker::addProfile(const QString& name, const QVariant& id) {
    // Shown on one line; read out and hovered whole.
    addItem(OneLineText::of(name), id);
    const int index = count() - 1;
    setItemData(index, name, Qt::ToolTipRole);
    setItemData(index, OneLineText::of(name), Qt::AccessibleTextRole);
}

QSize ProfilePicker::sizeHint() const {
    const QSize hint = QComboBox::sizeHint();
    return QSize(std::min(hint.width(), kMaxWidth), hint.height());
}

QSize ProfilePicker::minimumSizeHint() const {
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    const QSize text(fontMetrics().horizontalAdvance(QLatin1Char('x')) * kMinimumCharacters,
                     fontMetrics().height());
    const QSize size = style()->sizeFromContents(QStyle::CT_ComboBox, &opt, text, this);
    return QSize(std::min(size.width(), sizeHint().width()), QComboBox::minimumSizeHint().height());
}

void ProfilePicker::showPopup() {
    QComboBox::showPopup();
    // The list is as wide as the box or its widest name, never wider than kMaxWidth.
    QWidget* popup = view()->window();
    const int width = std::max(this->width(), kMaxWidth);
    if (!popup || popup == window() || popup->width() <= width)
        return;
    // A list as wide as the screen was placed at its left edge: back under the box.
    int x = mapToGlobal(QPoint(0, 0)).x();
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        x = std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - width));
    }
    popup->setGeometry(x, popup->y(), width, popup->height());
}

int ProfilePicker::textWidth() const {
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    const int icon = opt.currentIcon.isNull() ? 0 : opt.iconSize.width() + 4;
    return std::max(0, field.width() - icon - 2);
}

QString ProfilePicker::shownText() const {
    return fontMetrics().elidedText(currentText(), Qt::ElideMiddle, textWidth());
}

void ProfilePicker::paintEvent(QPaintEvent*) {
    // As the box paints itself, with the name cut to fit.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    opt.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

} // namespace dabswell
