#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace dabswell::x11 {

// One application desktop entry: the Linux counterpart of an application bundle.
struct DesktopEntry {
    // Desktop-file id without ".desktop", e.g. "org.gnome.Terminal" or "debian-xterm".
    QString id;
    QString name;
    // The .desktop file itself.
    QString path;
    // Basename of the program the entry runs (from Exec).
    QString executable;
    QString startupWMClass;
    QString iconName;
    // NoDisplay or not shown in this desktop: launchable, but not offered in lists.
    bool shown = true;
};

// What the scan of installed applications reads from one entry.
struct ScannedDesktopEntry {
    // Name for the user's language (Name[locale], else Name), absent when the entry has none.
    std::optional<QString> localizedName;
    std::optional<QString> name; // the untranslated Name
    QString icon;                // the Icon value: a theme name or a file path
};

// The XDG application folders ($XDG_DATA_HOME/applications, then each of
// $XDG_DATA_DIRS/applications) read through GIO, which applies the desktop-entry rules:
// Type=Application only, Hidden entries deleted, TryExec checked, earlier folders shadow later
// ones with the same id.
class DesktopEntries {
public:
    // A file larger than this is not read as an entry: GIO would read all of it on the
    // caller's thread, and real entries, every translation included, stay far below.
    static constexpr qint64 kMaxEntryBytes = 1024 * 1024;
    // Names are cut to this many characters: a name is one line of a list, and a longer one
    // only costs every measurement and search of that list.
    static constexpr int kMaxNameLength = 256;
    // An Icon value longer than a path can be names nothing.
    static constexpr int kMaxIconValueLength = 4096;

    // Every application entry that may be shown, sorted by id.
    static std::vector<DesktopEntry> all();
    // Also the entries kept out of menus (NoDisplay, OnlyShowIn other desktops).
    static std::vector<DesktopEntry> allIncludingUnshown();
    // Hidden-from-menus entries included; absent when no such entry exists.
    static std::optional<DesktopEntry> byId(const QString& id);
    // The entry whose .desktop file is at path (any folder), absent otherwise.
    static std::optional<DesktopEntry> byPath(const QString& path);
    // The entry at path (any folder) when it is an application the user can launch:
    // Type=Application with a program, not Hidden, not NoDisplay, TryExec found. Safe on any
    // thread.
    static std::optional<ScannedDesktopEntry> readLaunchable(const QString& path);
    // The file at path is no larger than kMaxEntryBytes (links followed).
    static bool withinSizeLimit(const QString& path);
    // The folders searched, in precedence order.
    static QStringList folders();

    // Starts the entry's program as the entry says (field codes expanded, no shell, nothing
    // waited for). Returns an error text on failure, empty on success.
    // display: the X display the program is to show on (DISPLAY in its environment); empty =
    // inherited.
    static QString launch(const QString& id, const QString& display = {});
    static QString launchPath(const QString& path, const QString& display = {});
};

} // namespace dabswell::x11
