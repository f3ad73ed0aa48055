#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace dabswell {

// One entry of the application folders, as listed.
struct ApplicationFolderEntry {
    QString name; // the file name, e.g. "firefox-esr.desktop"
    QString path; // absolute path
    // The entry exists and is a real application entry (Linux: a readable desktop entry with
    // Type=Application and an Exec line; Hidden=true and NoDisplay=true entries count as not
    // real). This stands where the other platform checks "is an application bundle directory".
    bool isApplication = false;

    friend bool operator==(const ApplicationFolderEntry&, const ApplicationFolderEntry&) = default;
};

// What an application entry says about itself.
struct ApplicationBundleInfo {
    // Linux: the localised Name key.
    std::optional<QString> displayName;
    // Linux: the file name of the program of the Exec key (first word, without its folder).
    std::optional<QString> executable;

    friend bool operator==(const ApplicationBundleInfo&, const ApplicationBundleInfo&) = default;
};

// What the scan of installed applications takes from one application entry.
struct ApplicationEntryInfo {
    // Linux: Name in the user's language (Name[locale], else Name); an empty value counts.
    std::optional<QString> localizedName;
    // Linux: the untranslated Name.
    std::optional<QString> name;
    // The entry's icon at the size asked for, else the theme's generic application icon; null
    // when there is neither.
    QImage icon;

    friend bool operator==(const ApplicationEntryInfo&, const ApplicationEntryInfo&) = default;
};

// Reads application entries for the scan of installed applications, which runs off the main
// thread: a reader owns everything it reads with, so it outlives whatever made it, and read()
// may be called from several threads of one scan at once.
class ApplicationEntryReader {
public:
    virtual ~ApplicationEntryReader() = default;
    // The entry at this path; absent when it is not an application the user can launch (Linux:
    // not Type=Application, Hidden, NoDisplay, no program or a TryExec that is not found).
    virtual std::optional<ApplicationEntryInfo> read(const QString& path) const = 0;
};

// The folders where installed applications live.
class ApplicationFolders {
public:
    // The name ending of an application entry (the other platform's ".app").
    static constexpr const char* kEntrySuffix = ".desktop";

    virtual ~ApplicationFolders() = default;

    // One level of every application folder, in listing order, hidden entries included.
    // Linux: $XDG_DATA_HOME/applications then each $XDG_DATA_DIRS/applications, each in the
    // order the file system lists it. Absent when no folder could be listed.
    virtual std::optional<std::vector<ApplicationFolderEntry>> listEntries() const = 0;

    // The entry at this path opened as an application; absent when it cannot be read.
    virtual std::optional<ApplicationBundleInfo> bundleInfo(const QString& path) const = 0;

    // The folders the scan of installed applications walks, in the order in which a later
    // folder's entry replaces an earlier one with the same id. Linux: each $XDG_DATA_DIRS
    // entry's applications/ from the last listed to the first, then $XDG_DATA_HOME/applications.
    virtual QStringList scanRoots() const = 0;
    // A reader for one scan, loading icons of iconPixels × iconPixels. Called on the main
    // thread; the reader is then used by the scan's threads only.
    virtual std::shared_ptr<const ApplicationEntryReader> entryReader(int iconPixels) const = 0;
};

} // namespace dabswell
