#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QSlider;

namespace dabswell {

class AppSettings;
class AppCoordinator;
class TouchpadNotice;

// The General section: tap detection, palm rejection with its threshold and a live readout of
// the last tap judged against it, and the walkthrough's completion flag. It keeps no state:
// every control reads and writes the settings, and the readout follows the coordinator.
class GeneralSettingsView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kSliderMin = 8.0;
    static constexpr double kSliderMax = 25.0;
    static constexpr double kSliderStep = 0.5;

    GeneralSettingsView(AppSettings& settings, AppCoordinator& coordinator,
                        QWidget* parent = nullptr);

private:
    void refresh();
    void refreshReadout();
    QWidget* makePalmRejectionSection(QWidget* parent);
    QWidget* makeThresholdSlider(QWidget* parent);
    QWidget* makeLiveTapReadout(QWidget* parent);

    AppSettings& settings_;
    AppCoordinator& coordinator_;
    QCheckBox* tapEnabled_ = nullptr;
    QCheckBox* palmRejection_ = nullptr;
    QWidget* palmDetails_ = nullptr;
    QLabel* thresholdValue_ = nullptr;
    QSlider* slider_ = nullptr;
    QCheckBox* onboarding_ = nullptr;
    QWidget* hintRow_ = nullptr;
    TouchpadNotice* touchpadProblem_ = nullptr;
    QWidget* tapRow_ = nullptr;
    QLabel* tapSymbol_ = nullptr;
    QLabel* tapValue_ = nullptr;
    QLabel* tapVerdict_ = nullptr;
};

} // namespace dabswell
