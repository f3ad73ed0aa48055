#pragma once

#include "Models/TapSample.h"

#include <QWidget>
#include <vector>

class QLabel;
class QPushButton;

namespace dabswell {

class CaptureView;
class CountdownView;
class MultitouchManager;
class PositionRecorder;
class TrackpadMapView;
class WrappingLabel;

// The binding editor's recording card: whether the binding has a position, the live picture of
// the pad with the position and its match zone, and the controls that follow the recorder
// through its countdown and capture. It shows the editor's samples and radius; taking a
// completed recording into the binding is the editor's part.
class BindingRecordingSection : public QWidget {
    Q_OBJECT
public:
    static constexpr std::int64_t kCountdown = 3;

    BindingRecordingSection(PositionRecorder& recorder, MultitouchManager& trackpad,
                            std::vector<TapSample> samples, double matchRadius,
                            QWidget* parent = nullptr);

    void setSamples(std::vector<TapSample> samples);
    void setMatchRadius(double radius);

    static QString recordedText(const TapSample& first);
    static QString legacyText(std::size_t count);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startRecording();
    void refreshPosition();
    void refreshControls();

    PositionRecorder& recorder_;
    MultitouchManager& trackpad_;
    std::vector<TapSample> samples_;

    QLabel* status_;
    TrackpadMapView* map_;
    WrappingLabel* noPosition_;
    QWidget* recordedRow_;
    QLabel* recordedText_;
    QWidget* legacyRow_;
    WrappingLabel* legacyText_;
    QWidget* countdownColumn_;
    CountdownView* countdown_;
    QWidget* captureColumn_;
    CaptureView* capture_;
    QWidget* recordRow_;
    QPushButton* record_;
};

} // namespace dabswell
