#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace dabswell {

// The document the save dialog writes: a profile file's whole contents.
struct ProfileJSONDocument {
    // Profile files are a few kilobytes; anything larger is not one and is never read whole.
    static constexpr qint64 kMaxFileSize = 1024 * 1024;

    QByteArray data;

    // The dialogs' filter: JSON files only, for reading and for writing.
    static QStringList nameFilters();
    static QString defaultSuffix() { return QStringLiteral("json"); }

    // A regular file's contents, at most kMaxFileSize bytes; absent when the path is no
    // readable regular file, is larger than that, or vanished.
    static std::optional<QByteArray> readFile(const QString& path);
    // Writes data unchanged to the path, replacing it whole or not at all.
    bool write(const QString& path) const;

    friend bool operator==(const ProfileJSONDocument&, const ProfileJSONDocument&) = default;
};

} // namespace dabswell
