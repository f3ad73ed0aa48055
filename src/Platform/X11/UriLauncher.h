#pragma once

#include <QString>

namespace dabswell::x11 {

// Hands links and files to the desktop: the default handler of a URI's scheme or type, and
// the file manager for showing a file in its folder.
class UriLauncher {
public:
    // Empty on success, else why it failed. Links into macOS System Settings have no handler
    // on Linux and fail without anything being started.
    static QString openUri(const QString& uri);
    // org.freedesktop.FileManager1.ShowItems, else the containing folder opened.
    static QString revealFile(const QString& path);
};

} // namespace dabswell::x11
