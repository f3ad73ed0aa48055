#include "Views/Pad/TrackpadMapView.h"

#include "Views/Look/Style.h"
#include "Views/Pad/TrackpadGeometry.h"
#include "Views/Pad/TrackpadPadPainter.h"

#include <QPainter>
#include <cmath>

namespace dabswell {

namespace {
QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}
QFont titleFont() {
    return Style::semibold(Style::font(Style::TextStyle::Caption));
}
} // namespace

TrackpadMapView::TrackpadMapView(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TrackpadMapView::setSamples(std::vector<TapSample> samples) {
    samples_ = std::move(samples);
    update();
}
void TrackpadMapView::setLiveTouches(std::vector<MultitouchManager::LiveTouch> touches) {
    liveTouches_ = std::move(touches);
    update();
}
void TrackpadMapView::setLastCaptured(std::optional<TapSample> sample) {
    lastCaptured_ = sample;
    update();
}
void TrackpadMapView::setMatchRadius(std::optional<double> radius) {
    matchRadius_ = radius;
    update();
}
void TrackpadMapView::setTitle(std::optional<QString> title) {
    const bool heightChanges = title.has_value() != title_.has_value();
    title_ = std::move(title);
    if (heightChanges)
        updateGeometry();
    update();
}

double TrackpadMapView::titleHeight(int width) const {
    if (!title_)
        return 0.0;
    const QFontMetricsF metrics(titleFont());
    const QRectF bounds =
        metrics.boundingRect(QRectF(0, 0, std::max(width, 1), 1e6), Qt::TextWordWrap, *title_);
    return std::ceil(bounds.height()) + kTitleSpacing;
}

QRectF TrackpadMapView::padRect(const QRectF& area) const {
    const double top = titleHeight(static_cast<int>(area.width())) + kMargin;
    return TrackpadGeometry::fitPad(area.adjusted(kMargin, top, -kMargin, -kMargin), kMaxHeight);
}

int TrackpadMapView::heightForWidth(int width) const {
    const QRectF pad = padRect(QRectF(0, 0, width, 1e6));
    return static_cast<int>(std::ceil(pad.bottom() + kMargin));
}

QSize TrackpadMapView::sizeHint() const {
    const int width = static_cast<int>(kMaxHeight * TrackpadGeometry::kAspectRatio + 2 * kMargin);
    return QSize(width, heightForWidth(width));
}

QSize TrackpadMapView::minimumSizeHint() const {
    const int width = static_cast<int>(2 * kMargin + 80);
    return QSize(width, heightForWidth(width));
}

void TrackpadMapView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (title_) {
        p.setFont(titleFont());
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRectF(0, 0, width(), titleHeight(width())), Qt::TextWordWrap | Qt::AlignLeft,
                   *title_);
    }
    const QRectF pad = padRect(QRectF(rect()));
    p.translate(pad.topLeft().toPoint());
    sprites_.drawBase(p, pad.size());
    paintPad(p, pad.size());
}

void TrackpadMapView::paintPad(QPainter& p, const QSizeF& pad) const {
    std::vector<QPointF> points;
    points.reserve(samples_.size());
    for (const TapSample& s : samples_)
        points.push_back(TrackpadGeometry::point(s.x, s.y, pad));

    const QColor red = Style::red();
    if (matchRadius_ && *matchRadius_ > 0) {
        for (const QPointF& at : points)
            sprites_.drawCircle(p, at, TrackpadGeometry::zone(at, *matchRadius_, pad).width(),
                                withAlpha(red, 0.12), withAlpha(red, 0.45), 1.0);
    }

    const QFont numberFont = TrackpadPadPainter::systemFont(8, QFont::Bold);
    for (std::size_t k = 0; k < points.size(); ++k)
        sprites_.drawNumberedDot(p, points[k], kSampleDotSide, withAlpha(red, 0.85),
                                 QString::number(k + 1), numberFont, Qt::white);

    if (lastCaptured_)
        sprites_.drawCircle(p, TrackpadGeometry::point(lastCaptured_->x, lastCaptured_->y, pad),
                            kRingSide, Qt::transparent, red, 2.0);

    // The stroke first, the translucent fill over it.
    const QColor blue = Style::blue();
    for (const MultitouchManager::LiveTouch& touch : liveTouches_) {
        const QPointF at = TrackpadGeometry::point(touch.x, touch.y, pad);
        sprites_.drawCircle(p, at, kTouchSide, Qt::transparent, blue, 3.0);
        sprites_.drawCircle(p, at, kTouchSide, withAlpha(blue, 0.25), Qt::transparent, 0.0);
    }
}

} // namespace dabswell
