#include "Managers/WindowOwnership.h"

namespace dabswell {

bool windowBelongsToApplication(const WindowInfo& entry, const QString& bundleId,
                                std::optional<std::int32_t> appPid, const Workspace& workspace) {
    if (!entry.ownerPid)
        return false;
    const auto owner = workspace.runningApplication(*entry.ownerPid);
    const QString ownerId = owner ? owner->bundleIdentifier.value_or(QString()) : QString();
    if (ownerId == bundleId)
        return true;
    if (ownerId.startsWith(bundleId + QLatin1Char('.')))
        return true;
    return appPid && *entry.ownerPid == *appPid;
}

} // namespace dabswell
