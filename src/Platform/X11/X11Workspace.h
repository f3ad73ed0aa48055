#pragma once

#include "Platform/Workspace.h"
#include "Platform/X11/XConnection.h"

namespace dabswell::x11 {

// Running applications are the processes owning client windows, matched to desktop entries;
// installed applications are desktop entries.
class X11Workspace final : public Workspace {
public:
    explicit X11Workspace(XConnection& x) : x_(x) {}

    std::vector<RunningApplication> runningApplications() const override;
    bool activate(const RunningApplication& app) override;
    bool hide(const RunningApplication& app) override;
    std::optional<QString> urlForApplication(const QString& bundleIdentifier) const override;
    void openApplication(const QString& applicationPath) override;
    OpenResult openUrl(const QUrl& url) override;
    OpenResult activateFileViewerSelecting(const QList<QUrl>& fileUrls) override;

private:
    XConnection& x_;
};

} // namespace dabswell::x11
