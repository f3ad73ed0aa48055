#include "Views/Editor/ClickRequirementSection.h"

#include "Views/Editor/EditorWidgets.h"
#include "Views/Look/Controls.h"
#include "Views/Look/WrappingLabel.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>

namespace dabswell {

using Style::Foreground;
using Style::TextStyle;
namespace W = EditorWidgets;

ClickRequirementSection::ClickRequirementSection(bool requireClick, TapAction action,
                                                 QWidget* parent)
    : QWidget(parent), requireClick_(requireClick), action_(action) {
    auto* column = W::column(this, 6);

    toggle_ = Controls::checkBox(QStringLiteral("Require trackpad click"), this);
    toggle_->setObjectName(QStringLiteral("editor.requireClick"));
    toggle_->setFont(Style::semibold(Style::font(TextStyle::Caption)));
    connect(toggle_, &QCheckBox::toggled, this, [this](bool on) {
        requireClick_ = on;
        refresh();
        emit requireClickToggled(on);
    });
    column->addWidget(toggle_, 0, Qt::AlignLeft);

    explanation_ =
        W::wrapping(QString(), TextStyle::Caption2, Style::foreground(Foreground::Secondary), this);
    explanation_->setObjectName(QStringLiteral("editor.clickExplanation"));
    column->addWidget(explanation_);

    headsUp_ = new QWidget(this);
    headsUp_->setObjectName(QStringLiteral("editor.headsUp"));
    auto* row = W::row(headsUp_, 4);
    row->addWidget(W::symbol(QStringLiteral("info.circle.fill"), TextStyle::Caption2,
                             Style::orange(), headsUp_),
                   0, Qt::AlignVCenter);
    row->addWidget(W::wrapping(QStringLiteral("Heads up: with click off, a stray tap on this spot "
                                              "can disable tap detection. Tapping the same spot "
                                              "again re-enables it — even while detection is "
                                              "off, Toggle Dabswell stays live."),
                               TextStyle::Caption2, Style::orange(), headsUp_),
                   1);
    column->addWidget(headsUp_);

    refresh();
}

QString ClickRequirementSection::explanation(bool requireClick) {
    return requireClick
               ? QStringLiteral("ON — fires only when you physically click the trackpad, not on a "
                                "light tap. Click and tap are separate events; this waits for "
                                "the real click.")
               : QStringLiteral("OFF — a light tap on the spot is enough. More sensitive, easier "
                                "to trigger accidentally. Use the pressure slider below to filter "
                                "out very light brushes.");
}

void ClickRequirementSection::setRequireClick(bool on) {
    requireClick_ = on;
    refresh();
}

void ClickRequirementSection::setAction(TapAction action) {
    action_ = action;
    refresh();
}

void ClickRequirementSection::refresh() {
    {
        const QSignalBlocker quiet(toggle_);
        toggle_->setChecked(requireClick_);
    }
    explanation_->setText(explanation(requireClick_));
    headsUp_->setVisible(action_ == TapAction::toggleDabswell && !requireClick_);
}

} // namespace dabswell
