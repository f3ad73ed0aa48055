#pragma once

#include "Models/TapPositionMapping.h"

#include <QDialog>
#include <functional>
#include <optional>

namespace dabswell {

class MultitouchManager;
class PositionRecorder;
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

    static constexpr int kWidth = 520;
    static constexpr int kHeight = 680;

    // The platform is what the application and window pickers list; may be absent in tests.
    BindingEditorSheet(Mode mode, TapPositionMappings& positionMappings, PositionRecorder& recorder,
                       MultitouchManager& trackpad, std::function<void()> onDismiss,
                       PlatformServices* platform = nullptr, QWidget* parent = nullptr);
    ~BindingEditorSheet() override;

    const Mode& mode() const { return mode_; }

private:
    Mode mode_;
    TapPositionMappings& positionMappings_;
    PositionRecorder& recorder_;
    MultitouchManager& trackpad_;
    std::function<void()> onDismiss_;
    PlatformServices* platform_;
};

} // namespace dabswell
