#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace dabswell {

// The installed program: the folder that holds the executable, and the information dictionary
// of its Info.json (identifier, display name, version, update feed entry).
class Bundle {
public:
    // Info.json keys.
    static constexpr const char* kIdentifierKey = "CFBundleIdentifier";
    static constexpr const char* kDisplayNameKey = "CFBundleDisplayName";
    static constexpr const char* kVersionKey = "CFBundleShortVersionString";
    static constexpr const char* kFeedURLKey = "UpdateFeedURL";

    // Reads infoFile; a missing or unreadable file gives an empty dictionary.
    static Bundle load(const QString& bundlePath, const QString& infoFile);
    // Reads <folder>/Info.json.
    static Bundle load(const QString& folder);
    // The running program's bundle: the executable's folder, with the Info.json of the
    // program's data folder; loaded once.
    static const Bundle& main();

    QString bundlePath() const { return path_; }
    const QVariantMap& infoDictionary() const { return info_; }
    std::optional<QVariant> object(const QString& key) const;
    std::optional<QString> identifier() const;
    QString displayName() const;
    QString version() const;

private:
    QString path_;
    QVariantMap info_;
};

} // namespace dabswell
