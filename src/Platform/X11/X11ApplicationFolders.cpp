#include "Platform/X11/X11ApplicationFolders.h"

#include "Platform/X11/DesktopEntries.h"
#include "Platform/X11/IconTheme.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <algorithm>

#include "Platform/X11/Gio.h"

namespace dabswell::x11 {

namespace {
// The generic icon of an application that names none or whose icon the theme lacks.
constexpr const char* kGenericApplicationIcon = "application-x-executable";

class DesktopEntryReader final : public ApplicationEntryReader {
public:
    DesktopEntryReader(QString themeName, int iconPixels)
        : icons_(std::move(themeName)), pixels_(std::max(1, iconPixels)) {}

    std::optional<ApplicationEntryInfo> read(const QString& path) const override {
        const auto entry = DesktopEntries::readLaunchable(path);
        if (!entry)
            return std::nullopt;
        ApplicationEntryInfo info;
        info.localizedName = entry->localizedName;
        info.name = entry->name;
        if (!entry->icon.isEmpty())
            info.icon = icons_.load(entry->icon, pixels_);
        if (info.icon.isNull())
            info.icon = icons_.load(QString::fromLatin1(kGenericApplicationIcon), pixels_);
        return info;
    }

private:
    // Shared by the scan's threads; it guards itself.
    mutable IconTheme icons_;
    int pixels_;
};
} // namespace

bool X11ApplicationFolders::isApplicationEntry(const QString& path) {
    const QFileInfo fi(path);
    if (!fi.isFile() || !fi.fileName().endsWith(QLatin1String(ApplicationFolders::kEntrySuffix)) ||
        fi.size() > DesktopEntries::kMaxEntryBytes)
        return false;
    const Gio* gio = Gio::get();
    if (!gio)
        return false;
    const QByteArray file = QFile::encodeName(fi.absoluteFilePath());
    // GIO only loads Type=Application entries whose TryExec (if any) is found.
    GDesktopAppInfo* info = gio->g_desktop_app_info_new_from_filename(file.constData());
    if (!info)
        return false;
    const bool real = !gio->g_desktop_app_info_get_is_hidden(info) &&
                      !gio->g_desktop_app_info_get_nodisplay(info) &&
                      gio->g_app_info_get_executable(gio->appInfo(info)) != nullptr;
    gio->g_object_unref(info);
    return real;
}

std::optional<std::vector<ApplicationFolderEntry>> X11ApplicationFolders::listEntries() const {
    std::vector<ApplicationFolderEntry> out;
    bool listed = false;
    for (const QString& folder : DesktopEntries::folders()) {
        QDir dir(folder);
        if (!dir.exists() || !dir.isReadable())
            continue;
        listed = true;
        const QStringList names = dir.entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QString& name : names) {
            ApplicationFolderEntry e;
            e.name = name;
            e.path = dir.absoluteFilePath(name);
            e.isApplication = isApplicationEntry(e.path);
            out.push_back(std::move(e));
        }
    }
    if (!listed)
        return std::nullopt;
    return out;
}

std::optional<ApplicationBundleInfo> X11ApplicationFolders::bundleInfo(const QString& path) const {
    const auto entry = DesktopEntries::byPath(path);
    if (!entry)
        return std::nullopt;
    ApplicationBundleInfo info;
    if (!entry->name.isEmpty())
        info.displayName = entry->name;
    if (!entry->executable.isEmpty())
        info.executable = entry->executable;
    return info;
}

} // namespace dabswell::x11

namespace dabswell::x11 {

QStringList X11ApplicationFolders::scanRoots() const {
    if (!scanRoots_) {
        QStringList roots = DesktopEntries::folders();
        std::reverse(roots.begin(), roots.end());
        scanRoots_ = roots;
    }
    return *scanRoots_;
}

std::shared_ptr<const ApplicationEntryReader>
X11ApplicationFolders::entryReader(int iconPixels) const {
    QString theme = QIcon::themeName();
    if (theme.isEmpty())
        theme = QIcon::fallbackThemeName();
    return std::make_shared<DesktopEntryReader>(theme, iconPixels);
}

} // namespace dabswell::x11
