#include "Views/Editor/CountdownView.h"

#include "Platform/CFormat.h"
#include "Views/Editor/EditorWidgets.h"
#include "Views/Look/ButtonStyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace dabswell {

using Style::Foreground;
using Style::TextStyle;
namespace W = EditorWidgets;

// The 36-point ring with the whole seconds in its middle.
class CountdownView::Ring : public QWidget {
public:
    explicit Ring(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("editor.countdownRing"));
        setFixedSize(36, 36);
    }
    void setText(const QString& text) {
        text_ = text;
        update();
    }
    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor ring = Style::orange();
        ring.setAlphaF(0.3f);
        p.setPen(QPen(ring, 3));
        p.setBrush(Qt::NoBrush);
        // The stroke straddles the circle's edge, as a stroked circle shape does.
        p.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
        QFont f = font();
        f.setPixelSize(18);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Style::orange());
        p.drawText(rect(), Qt::AlignCenter, text_);
    }

private:
    QString text_;
};

CountdownView::CountdownView(QWidget* parent) : QWidget(parent) {
    auto* column = W::column(this, 10);

    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    ring_ = new Ring(this);
    top->addWidget(ring_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* hint = W::label(QStringLiteral("Get ready — lift your hand from the trackpad"),
                          TextStyle::Body, Foreground::Primary, this);
    QFont medium = Style::font(TextStyle::Body);
    medium.setWeight(QFont::Medium);
    hint->setFont(medium);
    texts->addWidget(hint);
    startsIn_ = W::label(QString(), TextStyle::Caption, Foreground::Secondary, this);
    startsIn_->setObjectName(QStringLiteral("editor.countdownText"));
    texts->addWidget(startsIn_);
    top->addLayout(texts);
    top->addStretch(1);
    column->addLayout(top);

    cancel_ = ButtonStyles::make(QStringLiteral("Cancel"), QString(), ButtonStyles::Look::Bordered,
                                 ButtonStyles::Size::Small, this);
    cancel_->setObjectName(QStringLiteral("editor.countdownCancel"));
    connect(cancel_, &QPushButton::clicked, this, &CountdownView::cancelClicked);
    column->addWidget(cancel_, 0, Qt::AlignLeft);
    setSeconds(0);
}

QString CountdownView::startsInText(std::int64_t seconds) {
    return QStringLiteral("Recording starts in ") +
           cformat("%lld", static_cast<long long>(seconds)) + QStringLiteral(" second") +
           (seconds == 1 ? QString() : QStringLiteral("s")) + QStringLiteral("…");
}

void CountdownView::setSeconds(std::int64_t seconds) {
    ring_->setText(cformat("%lld", static_cast<long long>(seconds)));
    ring_->setAccessibleName(ring_->text());
    startsIn_->setText(startsInText(seconds));
}

} // namespace dabswell
