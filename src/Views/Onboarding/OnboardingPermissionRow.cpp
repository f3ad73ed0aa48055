#include "Views/Onboarding/OnboardingPermissionRow.h"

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

OnboardingPermissionRow::OnboardingPermissionRow(const QString& key, const QString& icon,
                                                 const QColor& color, const QString& title,
                                                 const QString& tag, const QString& description,
                                                 QWidget* parent)
    : RoundedBox(8, Style::controlBackground(), parent), tag_(tag), granted_(false) {
    setObjectName(QStringLiteral("onboarding.row.") + key);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);

    statusIcon_ = new SymbolLabel(PermissionStatus::symbolName(false), PermissionStatus::kIconSize,
                                  PermissionStatus::color(false), this);
    statusIcon_->setObjectName(QStringLiteral("onboarding.status.") + key);
    statusIcon_->setFixedWidth(PermissionStatus::kIconFrameWidth);
    row->addWidget(statusIcon_, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    auto* symbol =
        new SymbolLabel(icon, QFontInfo(Style::font(TextStyle::Caption)).pixelSize(), color, this);
    symbol->setObjectName(QStringLiteral("onboarding.icon.") + key);
    titleLine->addWidget(symbol);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setFont(Style::semibold(Style::font(TextStyle::Body)));
    titleLine->addWidget(titleLabel);
    titleLine->addStretch(1);
    // The capsule 4 outside the text, the whole tag inset 6 by 2 within the line.
    statusTag_ = new CapsuleTag(QMargins(4, 4, 4, 4), QMargins(6, 2, 6, 2), this);
    statusTag_->setObjectName(QStringLiteral("onboarding.tag.") + key);
    titleLine->addWidget(statusTag_);
    column->addLayout(titleLine);

    auto* text = new WrappingLabel(description, this);
    text->setTextFormat(Qt::PlainText);
    Style::apply(text, TextStyle::Caption, Foreground::Secondary);
    column->addWidget(text);
    // Why the permission is missing here, when the system says (hidden otherwise).
    reason_ = new WrappingLabel(QString(), this);
    reason_->setObjectName(QStringLiteral("onboarding.reason.") + key);
    reason_->setTextFormat(Qt::PlainText);
    Style::apply(reason_, TextStyle::Caption, Foreground::Primary);
    Style::setForeground(reason_, Style::orange());
    reason_->hide();
    column->addWidget(reason_);

    column->addSpacing(2);
    grant_ = ButtonStyles::make(QStringLiteral("Grant + Open Settings"),
                                QStringLiteral("arrow.up.right.square"),
                                ButtonStyles::Look::Prominent, ButtonStyles::Size::Small, this);
    grant_->setObjectName(QStringLiteral("onboarding.grant.") + key);
    connect(grant_, &QPushButton::clicked, this, &OnboardingPermissionRow::grantClicked);
    column->addWidget(grant_, 0, Qt::AlignLeft);
    row->addLayout(column, 1);

    setGranted(false);
}

void OnboardingPermissionRow::setGranted(PermissionStatus::Status granted) {
    granted_ = granted;
    statusIcon_->setSymbol(PermissionStatus::symbolName(granted), PermissionStatus::color(granted));
    PermissionStatus::showTag(*statusTag_, granted, tag_);
    grant_->setText(granted.value_or(false) ? QStringLiteral("Re-open Settings")
                                            : QStringLiteral("Grant + Open Settings"));
}

void OnboardingPermissionRow::setReason(const QString& reason) {
    reason_->setText(reason);
    reason_->setVisible(!reason.isEmpty());
}

} // namespace dabswell
