#include "Views/Editor/CaptureView.h"

#include "Views/Editor/EditorWidgets.h"
#include "Views/Look/ButtonStyles.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

namespace dabswell {

using Style::Foreground;
using Style::TextStyle;
namespace W = EditorWidgets;

namespace {
// A disc filling its square in red at the given opacity.
class Disc : public QWidget {
public:
    Disc(int size, qreal opacity, QWidget* parent) : QWidget(parent), opacity_(opacity) {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor c = Style::red();
        c.setAlphaF(static_cast<float>(opacity_));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QRectF(rect()));
    }

private:
    qreal opacity_;
};
} // namespace

CaptureView::CaptureView(QWidget* parent) : QWidget(parent) {
    auto* column = W::column(this, 8);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    auto* halo = new Disc(24, 0.2, this);
    halo->setObjectName(QStringLiteral("editor.captureHalo"));
    auto* dot = new Disc(10, 1.0, halo);
    dot->setObjectName(QStringLiteral("editor.captureDot"));
    dot->move(7, 7);
    auto* effect = new QGraphicsOpacityEffect(dot);
    dot->setGraphicsEffect(effect);
    pulse_ = new QPropertyAnimation(effect, "opacity", this);
    pulse_->setDuration(1000);
    pulse_->setStartValue(1.0);
    pulse_->setKeyValueAt(0.5, 0.25);
    pulse_->setEndValue(1.0);
    pulse_->setEasingCurve(QEasingCurve::InOutSine);
    pulse_->setLoopCount(-1);
    top->addWidget(halo);
    auto* prompt = W::label(QStringLiteral("Tap your laptop NOW (one tap)"), TextStyle::Body,
                            Foreground::Primary, this);
    prompt->setObjectName(QStringLiteral("editor.capturePrompt"));
    QFont medium = Style::font(TextStyle::Body);
    medium.setWeight(QFont::Medium);
    prompt->setFont(medium);
    top->addWidget(prompt);
    top->addStretch(1);
    column->addLayout(top);

    cancel_ = ButtonStyles::make(QStringLiteral("Cancel"), QString(), ButtonStyles::Look::Bordered,
                                 ButtonStyles::Size::Small, this);
    cancel_->setObjectName(QStringLiteral("editor.captureCancel"));
    connect(cancel_, &QPushButton::clicked, this, &CaptureView::cancelClicked);
    column->addWidget(cancel_, 0, Qt::AlignLeft);
}

void CaptureView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    pulse_->start();
}

void CaptureView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    pulse_->stop();
}

} // namespace dabswell
