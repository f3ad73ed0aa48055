#include "Views/Onboarding/OnboardingSummaryRow.h"

#include "Views/Look/Style.h"
#include "Views/Look/SymbolLabel.h"

#include <QFontInfo>
#include <QHBoxLayout>

namespace dabswell {

OnboardingSummaryRow::OnboardingSummaryRow(const QString& label, QWidget* parent)
    : RoundedBox(6, Style::controlBackground(), parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    icon_ = new SymbolLabel(QStringLiteral("checkmark.circle.fill"),
                            QFontInfo(Style::font(Style::TextStyle::Caption)).pixelSize(),
                            Style::green(), this);
    row->addWidget(icon_);
    auto* title = new QLabel(label, this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(Style::semibold(Style::font(Style::TextStyle::Body)));
    row->addWidget(title);
    row->addStretch(1);
    value_ = new QLabel(this);
    value_->setTextFormat(Qt::PlainText);
    Style::setForeground(value_, Style::foreground(Style::Foreground::Secondary));
    row->addWidget(value_);
}

void OnboardingSummaryRow::setValue(const QString& value, bool ok) {
    ok_ = ok;
    value_->setText(value);
    if (ok)
        icon_->setSymbol(QStringLiteral("checkmark.circle.fill"), Style::green());
    else
        icon_->setSymbol(QStringLiteral("exclamationmark.triangle.fill"), Style::orange());
}

QString OnboardingSummaryRow::value() const {
    return value_->text();
}

QString OnboardingSummaryRow::symbolName() const {
    return icon_->symbolName();
}

} // namespace dabswell
