#pragma once

#include <QColor>
#include <QString>
#include <optional>

namespace dabswell {
class CapsuleTag;
}

namespace dabswell::PermissionStatus {

// A permission's state as the screens show it: granted, not granted, or undetermined (no way
// to observe it).
using Status = std::optional<bool>;

// The status icon: a green check, an orange warning triangle or a gray question mark.
QString symbolName(Status status);
QColor color(Status status);

// The status tag: "Granted" in green, notGranted in orange, "Check in Settings" in gray.
void showTag(CapsuleTag& tag, Status status, const QString& notGranted);

constexpr int kIconSize = 22;
constexpr int kIconFrameWidth = 28;

} // namespace dabswell::PermissionStatus
