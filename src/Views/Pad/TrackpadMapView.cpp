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
    updateGeometry();
    update();
}
void TrackpadMapView::setLiveTouches(std::vector<MultitouchManager::LiveTouch> touches) {
    liveTouches_ = std::move(touches);
    update();
}
void TrackpadMapView::setLastCaptured(std::optional<TapSample> sample) {
    lastCaptured_ = sample;
    updateGeometry();
    update();
}
void TrackpadMapView::setMatchRadius(std::optional<double> radius) {
    matchRadius_ = radius;
    updateGeometry();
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

QRectF TrackpadMapView::marksBounds(const QSizeF& pad) const {
    // Live touches come and go with every frame: they get the room of a finger anywhere on the
    // pad, so the picture keeps its size while they move.
    QRectF out(-kMargin, -kMargin, pad.width() + 2 * kMargin, pad.height() + 2 * kMargin);
    const QFontMetricsF numbers(TrackpadPadPainter::systemFont(8, QFont::Bold));
    for (std::size_t k = 0; k < samples_.size(); ++k) {
        const QPointF at = TrackpadGeometry::point(samples_[k].x, samples_[k].y, pad);
        // Each with the sprite's pixel of room around its stroke.
        if (matchRadius_ && *matchRadius_ > 0)
            out |= TrackpadGeometry::mark(
                at, TrackpadGeometry::zone(at, *matchRadius_, pad).width() + 3.0);
        const double side = std::max(kSampleDotSide + 2.0,
                                     numbers.horizontalAdvance(QString::number(k + 1)) + 2.0) +
                            2.0;
        out |= TrackpadGeometry::mark(at, side);
    }
    if (lastCaptured_)
        out |= TrackpadGeometry::mark(
            TrackpadGeometry::point(lastCaptured_->x, lastCaptured_->y, pad), kRingSide + 5.0);
    return out;
}

QRectF TrackpadMapView::padRect(const QRectF& area) const {
    const double top = titleHeight(static_cast<int>(area.width()));
    const TrackpadGeometry::Placement placed = TrackpadGeometry::place(
        area.width(), kMaxHeight, [this](const QSizeF& pad) { return marksBounds(pad); });
    return placed.pad.translated(area.topLeft() + QPointF(0, top));
}

int TrackpadMapView::heightForWidth(int width) const {
    const TrackpadGeometry::Placement placed = TrackpadGeometry::place(
        width, kMaxHeight, [this](const QSizeF& pad) { return marksBounds(pad); });
    return static_cast<int>(std::ceil(titleHeight(width) + placed.height));
}

QSize TrackpadMapView::sizeHint() const {
    const QSizeF pad(kMaxHeight * TrackpadGeometry::kAspectRatio, kMaxHeight);
    const QMarginsF room = TrackpadGeometry::room(marksBounds(pad), pad);
    const int width = static_cast<int>(std::ceil(pad.width() + room.left() + room.right()));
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
