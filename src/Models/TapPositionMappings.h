#pragma once

#include "Models/ProfileExport.h"
#include "Models/ProfileImportError.h"
#include "Models/TapPositionMapping.h"
#include "Models/TapProfile.h"
#include "Platform/Clock.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUuid>
#include <optional>
#include <variant>
#include <vector>

namespace dabswell {

class UserDefaults;

// The one store of all profiles and of which one is active. Every change is announced and then
// written to the user defaults: held there at once, in the file as soon as the defaults' writer
// gets to it, and at the latest when the store goes away.
class TapPositionMappings : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kProfilesKey = "tapProfiles.v1";
    static constexpr const char* kActiveKey = "tapActiveProfileId.v1";
    static constexpr const char* kLegacyKey = "tapPositionMappings.v1";
    // Where stored profiles that could not be read are kept before they are replaced.
    static constexpr const char* kUnreadableProfilesKey = "tapProfiles.v1.unreadable";

    TapPositionMappings(qint64 defaultSeedCount, UserDefaults& defaults, Clock& clock,
                        QObject* parent = nullptr);
    // Waits for the profiles to reach the file.
    ~TapPositionMappings() override;

    const std::vector<TapProfile>& profiles() const { return profiles_; }
    QUuid activeProfileId() const { return activeProfileId_; }
    qint64 defaultSeedCount() const { return defaultSeedCount_; }
    // Each assignment is announced and written, also when the value is unchanged.
    void setProfiles(std::vector<TapProfile> profiles);
    void setActiveProfileId(QUuid id);

    std::optional<TapProfile> activeProfile() const;
    // The active profile's bindings in place, without a copy; null without an active profile.
    const std::vector<TapPositionMapping>* activeBindings() const;

    void switchTo(QUuid profileId);

    // Binding operations on the active profile; without one they do nothing.
    void add(const TapPositionMapping& mapping);
    void update(const TapPositionMapping& mapping);
    void remove(QUuid mappingId);
    void resetToDefaultLayout(qint64 count);
    void clearAllBindings();

    QUuid createProfile(const QString& name);
    void renameProfile(QUuid id, const QString& name);
    void removeProfile(QUuid id);

    // The recorded binding of the active profile whose zone holds the point and whose samples'
    // centre is closest; the earlier one wins a tie.
    std::optional<TapPositionMapping> match(double x, double y) const;
    bool hasAnyRecorded() const;

    std::optional<QByteArray> exportActiveProfileData() const;
    ProfileImportResult importProfile(const QByteArray& data, bool asNewProfile);

signals:
    void profilesChanged();
    void activeProfileIdChanged();

private:
    void load();
    void preserveUnreadableProfiles(bool fromOlderList);
    std::optional<std::size_t> activeProfileIndex() const;
    void saveProfiles();
    void saveActive();
    void announceAndSaveProfiles();
    // Applies an edit to the active profile's bindings (nothing without one), then announces
    // the change and writes it, in that order. The edit returns false to leave both out.
    template <class Edit> void editActiveBindings(Edit edit);

    static std::vector<TapPositionMapping> buildDefaultLayout(qint64 count, Date now);
    static std::variant<ProfileExport, ProfileImportError> decodeExport(const QByteArray& data,
                                                                        bool requireClickFallback);
    static std::vector<TapPositionMapping>
    sanitizeForImport(const std::vector<TapPositionMapping>& mappings);
    QString uniqueProfileName(const QString& name) const;

    std::vector<TapProfile> profiles_;
    QUuid activeProfileId_;
    qint64 defaultSeedCount_;
    UserDefaults& defaults_;
    Clock& clock_;
};

} // namespace dabswell
