#pragma once

#include "Models/TapPositionMapping.h"

#include <QDialog>
#include <QUuid>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace dabswell {

class AppPickerView;
class BindingRecordingSection;
class ClickRequirementSection;
class Clock;
class FocusWindowPicker;
class MultitouchManager;
class PositionRecorder;
class SliderBlock;
class TapPositionMappings;
struct PlatformServices;

// The window-modal sheet in which a binding of the active profile is created or edited. It
// edits a private copy and touches the store only on Save and Delete; every way out cancels
// the recorder and ends in onDismiss.
class BindingEditorSheet : public QDialog {
    Q_OBJECT
public:
    // create, or edit carrying the binding being edited.
    struct Mode {
        static Mode create() { return Mode{}; }
        static Mode edit(TapPositionMapping binding) { return Mode{std::move(binding)}; }
        bool isEdit() const { return editing.has_value(); }
        std::optional<TapPositionMapping> editing;
        friend bool operator==(const Mode&, const Mode&) = default;
    };

    // The values being edited, filled once from the mode.
    struct EditingState {
        QString name;
        TapAction action = TapAction::switchDesktopRight;
        std::optional<QString> bundleId;
        QString windowTitle;
        std::optional<std::uint32_t> targetWindowID;
        std::vector<TapSample> samples;
        std::optional<Date> lastRecordedAt;
        double matchRadius = 0.1;
        double minimumPressure = 0.0;
        bool requireClick = false;
        double clickForce = 0.6;
        friend bool operator==(const EditingState&, const EditingState&) = default;
    };

    static constexpr int kWidth = 520;
    static constexpr int kHeight = 680;

    // The clock gives "now" for the recorded time; the platform is what the application and
    // window pickers list, and may be absent in tests.
    BindingEditorSheet(Mode mode, TapPositionMappings& positionMappings, PositionRecorder& recorder,
                       MultitouchManager& trackpad, Clock& clock, std::function<void()> onDismiss,
                       PlatformServices* platform = nullptr, QWidget* parent = nullptr);
    ~BindingEditorSheet() override;

    const Mode& mode() const { return mode_; }
    QUuid mappingId() const { return mappingId_; }
    const EditingState& editingState() const { return state_; }

    // The word for a minimum pressure: "any touch", "light", "medium", "firm", "very firm".
    static QString pressureLabel(double pressure);
    QString pressureLabel() const { return pressureLabel(state_.minimumPressure); }
    static QString radiusText(double radius);
    static QString pressureText(double pressure);

    // Every way out ends here: the recorder is cancelled and onDismiss runs, once.
    void done(int result) override;

private:
    static EditingState initialState(const Mode& mode);

    QWidget* makeHeader(QWidget* parent);
    QWidget* makeNameBlock(QWidget* parent);
    QWidget* makeActionBlock(QWidget* parent);
    QWidget* makeCard(QWidget* content, int spacing, const char* objectName, QWidget* parent);
    QWidget* makeBottomBar();

    void chooseAction(TapAction action);
    void setBundleId(const std::optional<QString>& bundleId);
    void refreshPickerPlaces();
    void refreshSaveEnabled();
    void refreshPressureCard();
    void takeCompletedRecording();

    bool canSave() const;
    TapPositionMapping builtBinding() const;
    void save();
    void deleteBinding();
    void cancel();
    void runDismissal();

    Mode mode_;
    TapPositionMappings& positionMappings_;
    PositionRecorder& recorder_;
    MultitouchManager& trackpad_;
    std::function<void()> onDismiss_;
    PlatformServices* platform_;
    Clock& clock_;
    QUuid mappingId_;
    EditingState state_;
    bool dismissed_ = false;

    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* form_ = nullptr;
    QLineEdit* nameField_ = nullptr;
    QComboBox* actionMenu_ = nullptr;
    QWidget* openAppBlock_ = nullptr;
    AppPickerView* openAppPicker_ = nullptr;
    QWidget* focusWindowBlock_ = nullptr;
    AppPickerView* focusAppPicker_ = nullptr;
    FocusWindowPicker* windowPicker_ = nullptr;
    BindingRecordingSection* recording_ = nullptr;
    SliderBlock* radius_ = nullptr;
    ClickRequirementSection* click_ = nullptr;
    QWidget* pressureCard_ = nullptr;
    SliderBlock* pressure_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
};

} // namespace dabswell
