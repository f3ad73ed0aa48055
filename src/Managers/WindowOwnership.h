#pragma once

#include "Platform/WindowList.h"
#include "Platform/Workspace.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace dabswell {

// Whether a window-list entry belongs to the application with this bundle identifier, whose
// first running instance has appPid: its owner's bundle identifier is the same, or extends it
// after a "." (helper processes such as "com.example.App.helper"), or the owner is that
// instance itself.
bool windowBelongsToApplication(const WindowInfo& entry, const QString& bundleId,
                                std::optional<std::int32_t> appPid, const Workspace& workspace);

} // namespace dabswell
