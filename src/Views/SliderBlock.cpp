#include "Views/SliderBlock.h"

#include "Views/EditorWidgets.h"
#include "Views/WrappingLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace dabswell {

using Style::Foreground;
using Style::TextStyle;
namespace W = EditorWidgets;

SliderBlock::SliderBlock(const Spec& spec, QWidget* parent) : QWidget(parent), spec_(spec) {
    auto* column = W::column(this, 6);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(W::captionTitle(spec.title, this));
    header->addStretch(1);
    value_ = W::label(QString(), TextStyle::Caption, Foreground::Secondary, this);
    value_->setFont(Style::monospacedDigits(Style::font(TextStyle::Caption)));
    header->addWidget(value_);
    column->addLayout(header);

    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setRange(static_cast<int>(std::lround(spec.minimum * spec.stepsPerUnit)),
                      static_cast<int>(std::lround(spec.maximum * spec.stepsPerUnit)));
    slider_->setSingleStep(1);
    slider_->setPageStep(2);
    connect(slider_, &QSlider::valueChanged, this, [this](int steps) {
        emit valueMoved(static_cast<double>(steps) / spec_.stepsPerUnit);
    });
    column->addWidget(slider_);

    auto* ends = new QHBoxLayout;
    ends->setSpacing(6);
    ends->addWidget(W::label(spec.leftLabel, TextStyle::Caption2, Foreground::Secondary, this));
    ends->addStretch(1);
    ends->addWidget(W::label(spec.rightLabel, TextStyle::Caption2, Foreground::Secondary, this));
    column->addLayout(ends);

    auto* help = new QHBoxLayout;
    help->setSpacing(4);
    const QColor tertiary = Style::foreground(Foreground::Tertiary);
    help->addWidget(W::symbol(QStringLiteral("info.circle"), TextStyle::Caption2, tertiary, this),
                    0, Qt::AlignTop);
    auto* helpText = W::wrapping(spec.help, TextStyle::Caption2, tertiary, this);
    help->addWidget(helpText, 1);
    column->addSpacing(2);
    column->addLayout(help);
}

void SliderBlock::setValue(double value) {
    const double clamped = std::clamp(value, spec_.minimum, spec_.maximum);
    const QSignalBlocker quiet(slider_);
    slider_->setValue(static_cast<int>(std::lround(clamped * spec_.stepsPerUnit)));
}

void SliderBlock::setValueText(const QString& text) {
    value_->setText(text);
}

} // namespace dabswell
