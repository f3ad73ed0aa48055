#include "Views/FocusWindowPicker.h"

namespace dabswell {

// Placeholder until the picker is built.
FocusWindowPicker::FocusWindowPicker(PlatformServices* platform, std::optional<QString> bundleId,
                                     QString windowTitle,
                                     std::optional<std::uint32_t> targetWindowID,
                                     bool hideAlreadyBound, QWidget* parent)
    : QWidget(parent), platform_(platform), bundleId_(std::move(bundleId)),
      windowTitle_(std::move(windowTitle)), targetWindowID_(targetWindowID),
      hideAlreadyBound_(hideAlreadyBound) {}

void FocusWindowPicker::setBundleId(std::optional<QString> bundleId) {
    bundleId_ = std::move(bundleId);
}

} // namespace dabswell
