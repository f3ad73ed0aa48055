#pragma once

#include <QString>
#include <QUuid>
#include <QtGlobal>
#include <optional>

namespace dabswell {

// Why a profile file was refused; errorDescription() is the text the user sees.
struct ProfileImportError {
    enum class Kind { tooNew, unreadable, notADabswellProfile, cannotStore };

    Kind kind = Kind::unreadable;
    qint64 version = 0; // the file's version, for tooNew
    QString reason;     // why the store refused it, for cannotStore

    static ProfileImportError tooNew(qint64 fileVersion) { return {Kind::tooNew, fileVersion, {}}; }
    static ProfileImportError unreadable() { return {Kind::unreadable, 0, {}}; }
    static ProfileImportError notADabswellProfile() { return {Kind::notADabswellProfile, 0, {}}; }
    // A readable file whose profile would make the stored profiles larger than can be kept.
    static ProfileImportError cannotStore(QString why) {
        return {Kind::cannotStore, 0, std::move(why)};
    }

    QString errorDescription() const;

    friend bool operator==(const ProfileImportError&, const ProfileImportError&) = default;
};

// The outcome of an import: the id of the profile that received the bindings, or the error.
struct ProfileImportResult {
    std::optional<QUuid> profileId;
    std::optional<ProfileImportError> error;

    static ProfileImportResult success(QUuid id) { return {id, std::nullopt}; }
    static ProfileImportResult failure(ProfileImportError e) { return {std::nullopt, e}; }
    bool ok() const { return profileId.has_value(); }

    friend bool operator==(const ProfileImportResult&, const ProfileImportResult&) = default;
};

} // namespace dabswell
