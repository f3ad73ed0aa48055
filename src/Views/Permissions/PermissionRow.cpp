#include "Views/Permissions/PermissionRow.h"

#include "Views/Look/ButtonStyles.h"
#include "Views/Look/CapsuleTag.h"
#include "Views/Look/Style.h"
#include "Views/Look/SymbolLabel.h"
#include "Views/Look/WrappingLabel.h"

#include <QFontInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace dabswell {

namespace {
using Style::Foreground;
using Style::TextStyle;
} // namespace

PermissionRow::PermissionRow(const QString& key, const QString& symbolName, const QString& title,
                             const QString& description, PermissionStatus::Status status,
                             QWidget* parent)
    : RoundedBox(8, Style::controlBackground(), parent), status_(status) {
    setObjectName(QStringLiteral("perm.row.") + key);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);

    statusIcon_ = new SymbolLabel(PermissionStatus::symbolName(status), PermissionStatus::kIconSize,
                                  PermissionStatus::color(status), this);
    statusIcon_->setObjectName(QStringLiteral("perm.status.") + key);
    statusIcon_->setFixedWidth(PermissionStatus::kIconFrameWidth);
    row->addWidget(statusIcon_, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    const QFont caption = Style::font(TextStyle::Caption);
    auto* symbol = new SymbolLabel(symbolName, QFontInfo(caption).pixelSize(),
                                   Style::foreground(Foreground::Secondary), this);
    header->addWidget(symbol);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setFont(Style::semibold(Style::font(TextStyle::Body)));
    // At the window's smallest width a long title goes onto two lines beside its tag.
    titleLabel->setWordWrap(true);
    header->addWidget(titleLabel, 1);
    tag_ = new CapsuleTag(QMargins(6, 2, 6, 2), {}, this);
    tag_->setObjectName(QStringLiteral("perm.tag.") + key);
    header->addWidget(tag_);
    column->addLayout(header);

    auto* text = new WrappingLabel(description, this);
    text->setTextFormat(Qt::PlainText);
    Style::apply(text, TextStyle::Caption, Foreground::Secondary);
    column->addWidget(text);
    // Why the permission is missing here, when the system says (hidden otherwise).
    reason_ = new WrappingLabel(QString(), this);
    reason_->setObjectName(QStringLiteral("perm.reason.") + key);
    reason_->setTextFormat(Qt::PlainText);
    Style::apply(reason_, TextStyle::Caption, Foreground::Primary);
    Style::setForeground(reason_, Style::orange());
    reason_->hide();
    column->addWidget(reason_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    auto* grant = ButtonStyles::make(
        QStringLiteral("Grant + Open Settings"), QStringLiteral("arrow.up.right.square"),
        ButtonStyles::Look::Prominent, ButtonStyles::Size::Small, this);
    grant->setObjectName(QStringLiteral("perm.grant.") + key);
    connect(grant, &QPushButton::clicked, this, &PermissionRow::grantClicked);
    buttons->addWidget(grant);
    auto* reveal =
        ButtonStyles::make(QStringLiteral("Reveal Dabswell.app"), QStringLiteral("magnifyingglass"),
                           ButtonStyles::Look::Bordered, ButtonStyles::Size::Small, this);
    reveal->setObjectName(QStringLiteral("perm.reveal.") + key);
    reveal->setToolTip(QStringLiteral("If Dabswell doesn't appear in the Settings list "
                                      "automatically, drag it from the Finder window into the +."));
    connect(reveal, &QPushButton::clicked, this, &PermissionRow::revealClicked);
    buttons->addWidget(reveal);
    buttons->addStretch(1);
    column->addLayout(buttons);
    row->addLayout(column, 1);

    setStatus(status);
}

void PermissionRow::setStatus(PermissionStatus::Status status) {
    status_ = status;
    statusIcon_->setSymbol(PermissionStatus::symbolName(status), PermissionStatus::color(status));
    PermissionStatus::showTag(*tag_, status, QStringLiteral("Not Granted"));
}

void PermissionRow::setReason(const QString& reason) {
    reason_->setText(reason);
    reason_->setVisible(!reason.isEmpty());
}

} // namespace dabswell
