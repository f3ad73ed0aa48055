#pragma once

#include "Managers/MultitouchManager.h"
#include "Models/TapSample.h"
#include "Views/Pad/TrackpadSprites.h"

#include <QRectF>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class QPainter;

namespace dabswell {

// The binding editor's working picture of the touchpad: the samples being edited with their
// match zones, the position captured last and the fingers touching the pad now. A pure
// function of its inputs; setting one repaints.
class TrackpadMapView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMaxHeight = 220.0;
    static constexpr double kSampleDotSide = 12.0;
    static constexpr double kRingSide = 24.0;
    static constexpr double kTouchSide = 28.0;
    // Room kept on every side of the pad for a finger at its edge (the touch circle and its
    // stroke and their antialiased pixels); zones and dots that reach further get more.
    static constexpr double kMargin = 18.0;
    static constexpr double kTitleSpacing = 6.0;

    explicit TrackpadMapView(QWidget* parent = nullptr);

    void setSamples(std::vector<TapSample> samples);
    void setLiveTouches(std::vector<MultitouchManager::LiveTouch> touches);
    void setLastCaptured(std::optional<TapSample> sample);
    void setMatchRadius(std::optional<double> radius);
    void setTitle(std::optional<QString> title);

    const std::vector<TapSample>& samples() const { return samples_; }
    const std::vector<MultitouchManager::LiveTouch>& liveTouches() const { return liveTouches_; }
    const std::optional<TapSample>& lastCaptured() const { return lastCaptured_; }
    const std::optional<double>& matchRadius() const { return matchRadius_; }
    const std::optional<QString>& title() const { return title_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Where the pad lies in an area of this size, below the title.
    QRectF padRect(const QRectF& area) const;
    // What the marks cover on a pad of this size, in its coordinates; may reach past it.
    QRectF marksBounds(const QSizeF& pad) const;
    // The layers above the shared ones, onto a pad of this size at the painter's origin.
    void paintPad(QPainter& painter, const QSizeF& pad) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double titleHeight(int width) const;

    std::vector<TapSample> samples_;
    std::vector<MultitouchManager::LiveTouch> liveTouches_;
    std::optional<TapSample> lastCaptured_;
    std::optional<double> matchRadius_;
    std::optional<QString> title_;
    mutable TrackpadSprites sprites_;
};

} // namespace dabswell
