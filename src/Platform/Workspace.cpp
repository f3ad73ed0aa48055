#include "Platform/Workspace.h"

namespace dabswell {

std::vector<RunningApplication>
Workspace::runningApplications(const QString& bundleIdentifier) const {
    std::vector<RunningApplication> out;
    for (const auto& app : runningApplications())
        if (app.bundleIdentifier == bundleIdentifier)
            out.push_back(app);
    return out;
}

std::optional<RunningApplication> Workspace::runningApplication(std::int32_t pid) const {
    for (const auto& app : runningApplications())
        if (app.processIdentifier == pid)
            return app;
    return std::nullopt;
}

} // namespace dabswell
