#include "Views/Editor/SliderBlock.h"

#include "Platform/CFormat.h"
#include "Views/Editor/EditorWidgets.h"
#include "Views/Look/Controls.h"
#include "Views/Look/FormSlider.h"
#include "Views/Look/WrappingLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace dabswell {

using Style::Foreground;
using Style::TextStyle;
namespace W = EditorWidgets;

SliderBlock::SliderBlock(const Settings& settings, QWidget* parent)
    : QWidget(parent), settings_(settings) {
    auto* column = W::column(this, 6);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    auto* title = W::captionTitle(settings.title, this);
    header->addWidget(title);
    header->addStretch(1);
    value_ = W::label(QString(), TextStyle::Caption, Foreground::Secondary, this);
    value_->setFont(Style::monospacedDigits(Style::font(TextStyle::Caption)));
    header->addWidget(value_);
    column->addLayout(header);

    slider_ = Controls::slider(this);
    slider_->setStepsPerUnit(settings.stepsPerUnit);
    slider_->setRange(static_cast<int>(std::lround(settings.minimum * settings.stepsPerUnit)),
                      static_cast<int>(std::lround(settings.maximum * settings.stepsPerUnit)));
    slider_->setSingleStep(1);
    slider_->setPageStep(2);
    connect(slider_, &QSlider::valueChanged, this, &SliderBlock::take);
    // A key, the wheel or a click that finds the handle already at an end changes no position,
    // yet takes the end's value when the shown one lies beyond it.
    connect(slider_, &QAbstractSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderNoAction)
            take(slider_->sliderPosition());
    });
    // So does dragging the handle on past its end.
    slider_->installEventFilter(this);
    title->setBuddy(slider_);
    column->addWidget(slider_);

    auto* ends = new QHBoxLayout;
    ends->setSpacing(6);
    ends->addWidget(W::label(settings.leftLabel, TextStyle::Caption2, Foreground::Secondary, this));
    ends->addStretch(1);
    ends->addWidget(
        W::label(settings.rightLabel, TextStyle::Caption2, Foreground::Secondary, this));
    column->addLayout(ends);

    auto* help = new QHBoxLayout;
    help->setSpacing(4);
    const QColor tertiary = Style::foreground(Foreground::Tertiary);
    help->addWidget(W::symbol(QStringLiteral("info.circle"), TextStyle::Caption2, tertiary, this),
                    0, Qt::AlignTop);
    auto* helpText = W::wrapping(settings.help, TextStyle::Caption2, tertiary, this);
    help->addWidget(helpText, 1);
    column->addSpacing(2);
    column->addLayout(help);
}

void SliderBlock::setValue(double value) {
    shown_ = value;
    const double clamped = std::clamp(value, settings_.minimum, settings_.maximum);
    const QSignalBlocker quiet(slider_);
    slider_->setValue(static_cast<int>(std::lround(clamped * settings_.stepsPerUnit)));
    announce();
}

void SliderBlock::setValueText(const QString& text) {
    value_->setText(text);
    announce();
}

void SliderBlock::take(int position) {
    const double value = static_cast<double>(position) / settings_.stepsPerUnit;
    if (value == shown_)
        return;
    shown_ = value;
    announce();
    emit valueMoved(value);
}

void SliderBlock::announce() {
    slider_->setAccessibleName(settings_.title + QLatin1Char(' ') +
                               cformat("%.*f", settings_.decimals, shown_));
    slider_->setShownValue(shown_, value_->text());
}

bool SliderBlock::eventFilter(QObject* watched, QEvent* event) {
    if (watched == slider_ && event->type() == QEvent::MouseMove && slider_->isSliderDown())
        take(slider_->sliderPosition());
    return QWidget::eventFilter(watched, event);
}

} // namespace dabswell
