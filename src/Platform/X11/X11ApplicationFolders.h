#pragma once

#include "Platform/ApplicationFolders.h"

namespace dabswell::x11 {

// The XDG application folders; a desktop entry stands for an application bundle.
class X11ApplicationFolders final : public ApplicationFolders {
public:
    std::optional<std::vector<ApplicationFolderEntry>> listEntries() const override;
    std::optional<ApplicationBundleInfo> bundleInfo(const QString& path) const override;

    // A desktop entry a user can launch: Type=Application with a program, not Hidden, not
    // NoDisplay, TryExec found.
    static bool isApplicationEntry(const QString& path);
};

} // namespace dabswell::x11
