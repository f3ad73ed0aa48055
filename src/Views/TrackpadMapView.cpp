#include "Views/TrackpadMapView.h"

namespace dabswell {

// Placeholder until the pictures are drawn: holds its inputs, paints nothing.
TrackpadMapView::TrackpadMapView(QWidget* parent) : QWidget(parent) {}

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
    title_ = std::move(title);
    update();
}

void TrackpadMapView::paintEvent(QPaintEvent*) {}

} // namespace dabswell
