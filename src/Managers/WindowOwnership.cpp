#include "Managers/WindowOwnership.h"

namespace dabswell {
namespace {

bool belongs(const QString& ownerId, std::int32_t ownerPid, const QString& bundleId,
             std::optional<std::int32_t> appPid) {
    if (ownerId == bundleId)
        return true;
    if (ownerId.startsWith(bundleId + QLatin1Char('.')))
        return true;
    return appPid && ownerPid == *appPid;
}

} // namespace

bool windowBelongsToApplication(const WindowInfo& entry, const QString& bundleId,
                                std::optional<std::int32_t> appPid, const Workspace& workspace) {
    if (!entry.ownerPid)
        return false;
    const auto owner = workspace.runningApplication(*entry.ownerPid);
    const QString ownerId = owner ? owner->bundleIdentifier.value_or(QString()) : QString();
    return belongs(ownerId, *entry.ownerPid, bundleId, appPid);
}

OwnerIdentifiers ownerIdentifiers(const Workspace& workspace) {
    OwnerIdentifiers owners;
    for (const auto& app : workspace.runningApplications())
        owners.emplace(app.processIdentifier, app.bundleIdentifier.value_or(QString()));
    return owners;
}

bool windowBelongsToApplication(const WindowInfo& entry, const QString& bundleId,
                                std::optional<std::int32_t> appPid,
                                const OwnerIdentifiers& owners) {
    if (!entry.ownerPid)
        return false;
    const auto it = owners.find(*entry.ownerPid);
    return belongs(it == owners.end() ? QString() : it->second, *entry.ownerPid, bundleId, appPid);
}

} // namespace dabswell
