#pragma once

#include "Platform/WindowList.h"
#include "Platform/Workspace.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <unordered_map>

namespace dabswell {

// Whether a window-list entry belongs to the application with this bundle identifier, whose
// first running instance has appPid: its owner's bundle identifier is the same, or extends it
// after a "." (helper processes such as "com.example.App.helper"), or the owner is that
// instance itself.
bool windowBelongsToApplication(const WindowInfo& entry, const QString& bundleId,
                                std::optional<std::int32_t> appPid, const Workspace& workspace);

// Bundle identifiers of the running applications by process id (empty text for none), read
// once, so a whole window list is judged against one snapshot.
using OwnerIdentifiers = std::unordered_map<std::int32_t, QString>;
OwnerIdentifiers ownerIdentifiers(const Workspace& workspace);
bool windowBelongsToApplication(const WindowInfo& entry, const QString& bundleId,
                                std::optional<std::int32_t> appPid, const OwnerIdentifiers& owners);

} // namespace dabswell
