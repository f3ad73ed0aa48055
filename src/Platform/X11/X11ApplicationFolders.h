#pragma once

#include "Platform/ApplicationFolders.h"

namespace dabswell::x11 {

// The XDG application folders; a desktop entry stands for an application bundle.
class X11ApplicationFolders final : public ApplicationFolders {
public:
    std::optional<std::vector<ApplicationFolderEntry>> listEntries() const override;
    std::optional<ApplicationBundleInfo> bundleInfo(const QString& path) const override;
    QStringList scanRoots() const override;
    // Icons come from the desktop's icon theme as Qt sees it when the reader is made.
    std::shared_ptr<const ApplicationEntryReader> entryReader(int iconPixels) const override;

    // A desktop entry a user can launch: Type=Application with a program, not Hidden, not
    // NoDisplay, TryExec found.
    static bool isApplicationEntry(const QString& path);

private:
    // Read from the environment once, on first use.
    mutable std::optional<QStringList> scanRoots_;
};

} // namespace dabswell::x11
