#pragma once

#include <QString>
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
};

} // namespace dabswell
