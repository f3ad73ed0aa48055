#include "Views/AppPickerView.h"

namespace dabswell {

// Placeholder until the picker is built.
AppPickerView::AppPickerView(PlatformServices* platform, std::optional<QString> selectedBundleId,
                             QWidget* parent)
    : QWidget(parent), platform_(platform), selectedBundleId_(std::move(selectedBundleId)) {}

void AppPickerView::setSelectedBundleId(std::optional<QString> bundleId) {
    selectedBundleId_ = std::move(bundleId);
}

} // namespace dabswell
