#pragma once

#include "Models/TapProfile.h"
#include "Platform/Date.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace dabswell {

// The body of a profile file.
struct ProfileExport {
    static constexpr const char* kFormatTag = "dabswell.profile";
    static constexpr qint64 kCurrentVersion = 1;
    // Profile files are kilobytes; a larger file is not read (it imports as unreadable).
    static constexpr qint64 kMaxFileBytes = qint64(1) * 1024 * 1024;

    QString format = QString::fromLatin1(kFormatTag);
    qint64 version = kCurrentVersion;
    Date exportedAt;
    TapProfile profile;

    // Pretty-printed UTF-8 JSON, keys sorted at every level, every date ISO 8601 text.
    // Absent when a value cannot be written (a non-finite number).
    std::optional<QByteArray> encoded() const;
    // Reads any JSON layout with ISO 8601 dates; absent when a member is missing or malformed,
    // the bytes are over kMaxFileBytes, nest too deep or exhaust memory. The format tag and
    // version are not judged here. A binding without "requireClick" reads the fallback given.
    static std::optional<ProfileExport> decoded(const QByteArray& bytes, bool requireClickFallback);

    friend bool operator==(const ProfileExport&, const ProfileExport&) = default;

private:
    static std::optional<ProfileExport> decodedWithinBounds(const QByteArray& bytes,
                                                            bool requireClickFallback);
};

} // namespace dabswell
