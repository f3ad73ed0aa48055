#include "Views/SettingsWindow/SaveFailureNotice.h"

#include "Models/TapPositionMappings.h"
#include "Platform/UserDefaults.h"
#include "Views/Look/Style.h"
#include "Views/Look/SymbolLabel.h"
#include "Views/Look/WrappingLabel.h"

#include <QHBoxLayout>

namespace dabswell {

SaveFailureNotice::SaveFailureNotice(UserDefaults& defaults, TapPositionMappings& store,
                                     QWidget* parent)
    : QWidget(parent), defaults_(defaults), store_(&store) {
    setObjectName(QStringLiteral("saveFailureNotice"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 8, 20, 8);
    row->setSpacing(6);
    auto* symbol =
        new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), 14, Style::orange(), this);
    row->addWidget(symbol, 0, Qt::AlignTop);
    // Wrapped, never cut: the reason names a folder, which can be long.
    label_ = new WrappingLabel(QString(), this);
    label_->setObjectName(QStringLiteral("saveFailureNotice.text"));
    label_->setTextFormat(Qt::PlainText);
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Style::apply(label_, Style::TextStyle::Caption, Style::Foreground::Primary);
    row->addWidget(label_, 1);
    connect(&defaults_, &UserDefaults::writeErrorChanged, this, &SaveFailureNotice::refresh);
    connect(&store, &TapPositionMappings::saveRefusalChanged, this, &SaveFailureNotice::refresh);
    refresh();
}

std::optional<QString> SaveFailureNotice::text() const {
    // A failed write loses every change since the last good one; it comes first.
    if (const auto written = defaults_.writeError())
        return QStringLiteral("Changes are not being saved: ") + *written;
    if (const auto refused = store_ ? store_->saveRefusal() : std::nullopt)
        return QStringLiteral("Changes are not being saved: ") + *refused;
    return std::nullopt;
}

void SaveFailureNotice::refresh() {
    const auto shown = text();
    if (shown) {
        label_->setText(*shown);
        setAccessibleName(*shown);
    }
    setVisible(shown.has_value());
}

} // namespace dabswell
