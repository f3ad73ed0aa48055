#include "Views/Tap/BindingRow.h"

#include "Platform/CFormat.h"
#include "Views/Look/ButtonStyles.h"
#include "Views/Look/OneLineText.h"
#include "Views/Look/Style.h"
#include "Views/Look/Symbols.h"
#include "Views/Pad/BindingColor.h"
#include "Views/Pad/TrackpadPadPainter.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace dabswell {

namespace {
QFont nameFont() {
    QFont f = Style::font(Style::TextStyle::Body);
    f.setWeight(QFont::Medium);
    return f;
}
QFont captionFont() {
    return Style::font(Style::TextStyle::Caption);
}
QFont statusFont() {
    return TrackpadPadPainter::systemFont(10, QFont::Normal);
}
constexpr int kTextSpacing = 2;
constexpr int kTextLeft =
    BindingRow::kDotSide + BindingRow::kSpacing + BindingRow::kIconSlot + BindingRow::kSpacing;
} // namespace

BindingRow::BindingRow(std::function<void(QUuid)> onEdit, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kTextLeft, kPadding, 0, kPadding);
    row->setSpacing(kSpacing);
    row->addStretch(1);
    edit_ = ButtonStyles::make(QStringLiteral("Edit"), QString(), ButtonStyles::Look::Bordered,
                               ButtonStyles::Size::Small, this);
    edit_->setObjectName(QStringLiteral("tap.editBinding"));
    connect(edit_, &QPushButton::clicked, this, [this, onEdit = std::move(onEdit)] {
        if (onEdit)
            onEdit(id_);
    });
    row->addWidget(edit_, 0, Qt::AlignVCenter);
}

BindingRow::BindingRow(const TapPositionMapping& binding, std::size_t colorIndex,
                       std::function<void(QUuid)> onEdit, QWidget* parent)
    : BindingRow(std::move(onEdit), parent) {
    setBinding(binding, colorIndex);
}

void BindingRow::setBinding(const TapPositionMapping& binding, std::size_t colorIndex) {
    id_ = binding.id;
    name_ = binding.name;
    actionName_ = TapActions::displayName(binding.action);
    status_ = statusText(binding);
    const QString symbol = TapActions::symbolName(binding.action);
    appName_ = binding.appName && !binding.appName->isEmpty() ? *binding.appName : QString();
    if (symbol != symbolName_)
        icon_ = QPixmap();
    symbolName_ = symbol;
    recorded_ = binding.isRecorded();
    colorIndex_ = colorIndex;
    refreshColours();

    // The texts are painted and may be cut: the whole of them is read out and shown on hover.
    const QString name = OneLineText::of(name_);
    QString action = actionName_;
    if (!appName_.isEmpty())
        action += QStringLiteral(" → ") + OneLineText::of(appName_);
    setAccessibleName(name + QStringLiteral(", ") + action);
    setAccessibleDescription(status_);
    setToolTip(name + QLatin1Char('\n') + action + QLatin1Char('\n') + status_);
    edit_->setAccessibleName(QStringLiteral("Edit ") + name);
    update();
}

void BindingRow::refreshColours() {
    QColor gray = Style::gray();
    gray.setAlphaF(0.4f);
    dotColor_ = recorded_ ? BindingColor::forIndex(colorIndex_) : gray;
    const QColor icon = recorded_ ? Style::blue() : Style::foreground(Style::Foreground::Secondary);
    if (icon != iconColor_)
        icon_ = QPixmap();
    iconColor_ = icon;
    statusColor_ = recorded_ ? Style::foreground(Style::Foreground::Tertiary) : Style::orange();
}

void BindingRow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Rows are kept and reused: their colours follow a palette that changed meanwhile.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::ApplicationPaletteChange) {
        refreshColours();
        update();
    }
}

QString BindingRow::statusText(const TapPositionMapping& binding) {
    if (!binding.isRecorded())
        return QStringLiteral("Not recorded — won't trigger");
    const auto count = binding.samples.size();
    return QString::number(count) + QStringLiteral(" sample") +
           (count == 1 ? QString() : QStringLiteral("s")) +
           QStringLiteral("  \u2022  match radius \u2248 ") +
           cformat("%.5f", binding.matchRadius());
}

int BindingRow::textHeight() const {
    return QFontMetrics(nameFont()).height() + kTextSpacing + QFontMetrics(captionFont()).height() +
           kTextSpacing + QFontMetrics(statusFont()).height();
}

QSize BindingRow::sizeHint() const {
    const int height =
        std::max({textHeight(), kDotSide, edit_->sizeHint().height()}) + 2 * kPadding;
    return QSize(kTextLeft + 200 + kSpacing + edit_->sizeHint().width(), height);
}

QSize BindingRow::minimumSizeHint() const {
    return QSize(kTextLeft + 60 + kSpacing + edit_->sizeHint().width(), sizeHint().height());
}

void BindingRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int mid = height() / 2;

    const QRectF dot(0.5, mid - kDotSide / 2.0 + 0.5, kDotSide - 1.0, kDotSide - 1.0);
    p.setPen(QPen(Qt::white, 1.0));
    p.setBrush(dotColor_);
    p.drawEllipse(dot);

    // Rendered at the first paint, not at construction, so building a long list stays quick.
    if (icon_.isNull())
        icon_ = Symbols::pixmap(symbolName_, kIconSize, iconColor_);
    const int iconX = kDotSide + kSpacing + (kIconSlot - kIconSize) / 2;
    p.drawPixmap(iconX, mid - kIconSize / 2, kIconSize, kIconSize, icon_);

    const int textWidth = std::max(0, edit_->geometry().left() - kSpacing - kTextLeft);
    int y = mid - textHeight() / 2;
    auto line = [&](const QFont& font, const QColor& colour, const QString& text, int x,
                    int width) {
        const QFontMetrics metrics(font);
        p.setFont(font);
        p.setPen(colour);
        p.drawText(QRect(x, y, std::max(0, width), metrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   OneLineText::elided(text, metrics, width));
        return metrics.horizontalAdvance(OneLineText::of(text));
    };
    line(nameFont(), Style::foreground(Style::Foreground::Primary), name_, kTextLeft, textWidth);
    y += QFontMetrics(nameFont()).height() + kTextSpacing;

    const QColor secondary = Style::foreground(Style::Foreground::Secondary);
    int x = kTextLeft;
    x += line(captionFont(), secondary, actionName_, x, textWidth) + 4;
    if (!appName_.isEmpty()) {
        x += line(captionFont(), Style::foreground(Style::Foreground::Tertiary),
                  QStringLiteral("→"), x, kTextLeft + textWidth - x) +
             4;
        line(captionFont(), secondary, appName_, x, kTextLeft + textWidth - x);
    }
    y += QFontMetrics(captionFont()).height() + kTextSpacing;
    line(statusFont(), statusColor_, status_, kTextLeft, textWidth);
}

} // namespace dabswell
