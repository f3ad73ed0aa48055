#include "Views/BindingEditorSheet.h"

#include "Managers/PositionRecorder.h"

namespace dabswell {

// Placeholder until the editor is built: an empty sheet that cancels the recorder on its way
// out.
BindingEditorSheet::BindingEditorSheet(Mode mode, TapPositionMappings& positionMappings,
                                       PositionRecorder& recorder, MultitouchManager& trackpad,
                                       std::function<void()> onDismiss, PlatformServices* platform,
                                       QWidget* parent)
    : QDialog(parent), mode_(std::move(mode)), positionMappings_(positionMappings),
      recorder_(recorder), trackpad_(trackpad), onDismiss_(std::move(onDismiss)),
      platform_(platform) {
    setWindowModality(Qt::WindowModal);
    setFixedSize(kWidth, kHeight);
    connect(this, &QDialog::finished, this, [this] {
        recorder_.cancel();
        if (onDismiss_)
            onDismiss_();
    });
}

BindingEditorSheet::~BindingEditorSheet() = default;

} // namespace dabswell
