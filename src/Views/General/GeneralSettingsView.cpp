#include "Views/General/GeneralSettingsView.h"

#include "Managers/AppCoordinator.h"
#include "Models/AppSettings.h"
#include "Platform/CFormat.h"
#include "Platform/UserDefaults.h"
#include "Views/General/TouchpadNotice.h"
#include "Views/Look/Controls.h"
#include "Views/Look/FormSlider.h"
#include "Views/Look/Labels.h"
#include "Views/Look/RoundedBox.h"
#include "Views/Look/Style.h"
#include "Views/Look/Symbols.h"
#include "Views/Look/WrappingLabel.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

namespace dabswell {

namespace {
using Style::Foreground;
using Style::TextStyle;

int toSliderSteps(double value) {
    const double clamped =
        std::clamp(value, GeneralSettingsView::kSliderMin, GeneralSettingsView::kSliderMax);
    return static_cast<int>(std::lround(clamped / GeneralSettingsView::kSliderStep));
}

constexpr int kSymbolSize = 14;
} // namespace

GeneralSettingsView::GeneralSettingsView(AppSettings& settings, AppCoordinator& coordinator,
                                         QWidget* parent)
    : QWidget(parent), settings_(settings), coordinator_(coordinator) {
    // A window too short for the column scrolls it rather than cutting its texts.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("generalScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("generalContent"));
    auto* layout = new QVBoxLayout(content);
    layout->setSpacing(16);
    layout->setContentsMargins(20, 20, 20, 20);

    layout->addWidget(Labels::text(QStringLiteral("General Settings"), TextStyle::Headline,
                                   Foreground::Primary, content));

    tapEnabled_ = Controls::checkBox(QStringLiteral("Enable Tap Detection"), content);
    tapEnabled_->setObjectName(QStringLiteral("tapEnabledToggle"));
    connect(tapEnabled_, &QCheckBox::toggled, this,
            [this](bool on) { settings_.setTapEnabled(on); });
    layout->addWidget(tapEnabled_);

    layout->addWidget(makePalmRejectionSection(content));

    auto* onboardingColumn = new QWidget(content);
    auto* oc = new QVBoxLayout(onboardingColumn);
    oc->setContentsMargins(0, 8, 0, 0);
    oc->setSpacing(8);
    onboarding_ =
        Controls::checkBox(QStringLiteral("Mark onboarding as complete"), onboardingColumn);
    onboarding_->setObjectName(QStringLiteral("onboardingToggle"));
    connect(onboarding_, &QCheckBox::toggled, this,
            [this](bool on) { settings_.setHasCompletedOnboarding(on); });
    oc->addWidget(onboarding_);
    layout->addWidget(onboardingColumn);

    layout->addStretch(1);
    scroll->setWidget(content);

    // The settings announce nothing; their store does, whoever wrote the value.
    connect(&settings_.defaults(), &UserDefaults::changed, this, [this] { refresh(); });
    connect(&coordinator_, &AppCoordinator::lastTapChanged, this, [this] { refreshReadout(); });
    connect(&coordinator_.trackpad(), &MultitouchManager::touchpadStatusChanged, this,
            [this] { refreshReadout(); });
    refresh();
}

QWidget* GeneralSettingsView::makePalmRejectionSection(QWidget* parent) {
    auto* box = new QGroupBox(QStringLiteral("Palm Rejection"), parent);
    box->setObjectName(QStringLiteral("palmRejectionSection"));
    auto* column = new QVBoxLayout(box);
    column->setSpacing(8);
    column->setContentsMargins(4 + 6, 4 + 6, 4 + 6, 4 + 6);

    palmRejection_ = Controls::checkBox(QStringLiteral("Ignore palm-sized taps"), box);
    palmRejection_->setObjectName(QStringLiteral("palmRejectionToggle"));
    connect(palmRejection_, &QCheckBox::toggled, this,
            [this](bool on) { settings_.setPalmRejection(on); });
    column->addWidget(palmRejection_);

    column->addWidget(
        Labels::wrapping(QStringLiteral("Drops taps whose contact patch is bigger than a "
                                        "fingertip — e.g. when your palm or thumb edge brushes "
                                        "the trackpad while typing."),
                         TextStyle::Caption, Foreground::Secondary, box));

    palmDetails_ = new QWidget(box);
    palmDetails_->setObjectName(QStringLiteral("palmDetails"));
    auto* details = new QVBoxLayout(palmDetails_);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(8);
    auto* divider = new QFrame(palmDetails_);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    details->addWidget(divider);
    details->addWidget(makeThresholdSlider(palmDetails_));
    details->addWidget(makeLiveTapReadout(palmDetails_));
    column->addWidget(palmDetails_);
    return box;
}

QWidget* GeneralSettingsView::makeThresholdSlider(QWidget* parent) {
    auto* block = new QWidget(parent);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto* top = new QHBoxLayout;
    auto* title = Labels::text(QStringLiteral("Treat taps wider than this as palms"),
                               TextStyle::Caption, Foreground::Primary, block);
    title->setFont(Style::semibold(Style::font(TextStyle::Caption)));
    top->addWidget(title);
    top->addStretch(1);
    thresholdValue_ = Labels::text(QString(), TextStyle::Caption, Foreground::Secondary, block);
    thresholdValue_->setObjectName(QStringLiteral("thresholdValue"));
    thresholdValue_->setFont(Style::monospacedDigits(Style::font(TextStyle::Caption)));
    top->addWidget(thresholdValue_);
    column->addLayout(top);

    // Whole steps of 0.5 on the slider, so no other value can be set.
    slider_ = Controls::slider(block);
    slider_->setObjectName(QStringLiteral("thresholdSlider"));
    slider_->setRange(toSliderSteps(kSliderMin), toSliderSteps(kSliderMax));
    slider_->setSingleStep(1);
    slider_->setPageStep(2);
    connect(slider_, &QSlider::valueChanged, this,
            [this](int steps) { settings_.setPalmRejectionMaxAxis(steps * kSliderStep); });
    column->addWidget(slider_);

    auto* ends = new QHBoxLayout;
    ends->addWidget(Labels::text(QStringLiteral("Stricter — fingertip only"), TextStyle::Caption2,
                                 Foreground::Secondary, block));
    ends->addStretch(1);
    ends->addWidget(Labels::text(QStringLiteral("Looser — almost anything"), TextStyle::Caption2,
                                 Foreground::Secondary, block));
    column->addLayout(ends);
    return block;
}

QWidget* GeneralSettingsView::makeLiveTapReadout(QWidget* parent) {
    auto* box = new RoundedBox(6, Style::controlBackground(), parent);
    box->setObjectName(QStringLiteral("liveTapReadout"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);

    hintRow_ = new QWidget(box);
    auto* hint = new QHBoxLayout(hintRow_);
    hint->setContentsMargins(0, 0, 0, 0);
    hint->setSpacing(6);
    auto* hintSymbol = new QLabel(hintRow_);
    hintSymbol->setObjectName(QStringLiteral("readoutHintSymbol"));
    hintSymbol->setProperty("symbolName", QStringLiteral("hand.tap"));
    hintSymbol->setPixmap(Symbols::pixmap(QStringLiteral("hand.tap"), kSymbolSize,
                                          Style::foreground(Foreground::Tertiary)));
    hint->addWidget(hintSymbol, 0, Qt::AlignVCenter);
    auto* hintText =
        Labels::wrapping(QStringLiteral("Tap the trackpad anywhere — your tap's size will show "
                                        "here so you can compare it to the slider."),
                         TextStyle::Caption, Foreground::Tertiary, hintRow_);
    hintText->setObjectName(QStringLiteral("readoutHint"));
    hint->addWidget(hintText, 1);
    column->addWidget(hintRow_);

    // In the hint's place while no touchpad can be read: why, and what to do about it.
    touchpadProblem_ =
        new TouchpadNotice(coordinator_.trackpad(), TouchpadNotice::Look::plain, box);
    touchpadProblem_->setObjectName(QStringLiteral("readoutTouchpadProblem"));
    column->addWidget(touchpadProblem_);

    tapRow_ = new QWidget(box);
    auto* row = new QHBoxLayout(tapRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    tapSymbol_ = new QLabel(tapRow_);
    tapSymbol_->setObjectName(QStringLiteral("readoutSymbol"));
    row->addWidget(tapSymbol_);
    auto* prefix = Labels::text(QStringLiteral("Your last tap: "), TextStyle::Caption,
                                Foreground::Primary, tapRow_);
    row->addWidget(prefix);
    tapValue_ = Labels::text(QString(), TextStyle::Caption, Foreground::Primary, tapRow_);
    tapValue_->setObjectName(QStringLiteral("readoutValue"));
    tapValue_->setFont(Style::monospacedDigits(Style::semibold(Style::font(TextStyle::Caption))));
    row->addWidget(tapValue_);
    tapVerdict_ = Labels::text(QString(), TextStyle::Caption, Foreground::Primary, tapRow_);
    tapVerdict_->setObjectName(QStringLiteral("readoutVerdict"));
    row->addWidget(tapVerdict_);
    row->addStretch(1);
    column->addWidget(tapRow_);

    auto* tip =
        Labels::wrapping(QStringLiteral("Tip: tap normally a few times, note the numbers, then set "
                                        "the slider a little above your typical reading. Palms are "
                                        "usually 15+, fingertips 5–10."),
                         TextStyle::Caption2, Foreground::Tertiary, box);
    tip->setObjectName(QStringLiteral("readoutTip"));
    column->addWidget(tip);
    return box;
}

void GeneralSettingsView::refresh() {
    {
        const QSignalBlocker b1(tapEnabled_), b2(palmRejection_), b3(onboarding_), b4(slider_);
        tapEnabled_->setChecked(settings_.tapEnabled());
        palmRejection_->setChecked(settings_.palmRejection());
        onboarding_->setChecked(settings_.hasCompletedOnboarding());
        // A value off the grid (written elsewhere) is shown at its nearest step and kept as
        // it is until the slider is moved.
        slider_->setValue(toSliderSteps(settings_.palmRejectionMaxAxis()));
    }
    palmDetails_->setVisible(settings_.palmRejection());
    thresholdValue_->setText(cformat("%.0f", settings_.palmRejectionMaxAxis()));
    refreshReadout();
}

void GeneralSettingsView::refreshReadout() {
    const auto tap = coordinator_.lastTap();
    const bool unreadable = touchpadProblem_->hasProblem();
    hintRow_->setVisible(!tap.has_value() && !unreadable);
    touchpadProblem_->setWanted(!tap.has_value());
    tapRow_->setVisible(tap.has_value());
    if (!tap)
        return;
    const bool rejected = settings_.rejectsAsPalm(tap->maxMajorAxis);
    const QColor color = rejected ? Style::orange() : Style::green();
    const QString symbol =
        rejected ? QStringLiteral("xmark.circle.fill") : QStringLiteral("checkmark.circle.fill");
    tapSymbol_->setProperty("symbolName", symbol);
    tapSymbol_->setPixmap(Symbols::pixmap(symbol, kSymbolSize, color));
    tapValue_->setText(cformat("%.1f", tap->maxMajorAxis));
    tapVerdict_->setText(rejected ? QStringLiteral("→ rejected (above slider)")
                                  : QStringLiteral("→ allowed (below slider)"));
    Style::setForeground(tapVerdict_, color);
}

} // namespace dabswell
