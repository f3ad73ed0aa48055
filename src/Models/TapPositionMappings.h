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
    // Each assignment is announced and written, also when the value is unchanged. A list that
    // cannot be stored is refused (false): nothing changes and saveRefusal() says why.
    bool setProfiles(std::vector<TapProfile> profiles);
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

    // The new profile's id; a null id when the profiles with it could not be stored.
    QUuid createProfile(const QString& name);
    void renameProfile(QUuid id, const QString& name);
    void removeProfile(QUuid id);

    // The recorded binding of the active profile whose zone holds the point and whose samples'
    // centre is closest; the earlier one wins a tie.
    std::optional<TapPositionMapping> match(double x, double y) const;
    bool hasAnyRecorded() const;

    std::optional<QByteArray> exportActiveProfileData() const;
    ProfileImportResult importProfile(const QByteArray& data, bool asNewProfile);

    // Why the newest change of the profiles was refused (they would be larger than can be
    // stored, so the next start could not read them back); absent once one is stored. A
    // refused change is not made.
    const std::optional<QString>& saveRefusal() const { return saveRefusal_; }

signals:
    void profilesChanged();
    void activeProfileIdChanged();
    void saveRefusalChanged();

private:
    void load();
    void preserveUnreadableProfiles(bool fromOlderList);
    std::optional<std::size_t> activeProfileIndex() const;
    // The profiles as they would be stored, or why they cannot be. A list that a cheap bound
    // already shows to be too large is not encoded: growth, when given, is how many bytes the
    // change adds to the list as last stored.
    struct Encoded {
        std::optional<QByteArray> bytes; // absent: a value JSON cannot hold, nothing is written
        std::optional<QString> refusal;
    };
    Encoded encodeForStoring(const std::vector<TapProfile>& list,
                             std::optional<qsizetype> growth = std::nullopt) const;
    // The size of the stored list of the profiles as they are, when they can be encoded.
    std::optional<qsizetype> storedSize();
    // Why a change that adds growth bytes to that list cannot be stored, found without encoding.
    std::optional<QString> refusalByGrowth(std::optional<qsizetype> growth);
    // Appends, announces and writes a profile; false when the list with it cannot be stored.
    bool appendProfile(TapProfile profile);
    // Takes the refusal of a change (or its absence) and announces a change of it.
    void noteRefusal(std::optional<QString> refusal);
    void saveProfiles(const Encoded& encoded);
    void saveActive();
    void keepUnreadableListAside();
    // Applies an edit to the active profile's bindings (nothing without one), then announces
    // the change and writes it, in that order. The edit returns false to leave both out. An
    // edit whose list cannot be stored is undone; growth is how many bindings it adds at most,
    // so one that cannot fit is refused before it is made. False when refused.
    template <class Edit>
    bool editActiveBindings(qsizetype growth, std::optional<qsizetype> growthBytes, Edit edit);

    static std::vector<TapPositionMapping> buildDefaultLayout(qint64 count, Date now);
    static std::variant<ProfileExport, ProfileImportError> decodeExport(const QByteArray& data,
                                                                        bool requireClickFallback);
    static std::vector<TapPositionMapping>
    sanitizeForImport(const std::vector<TapPositionMapping>& mappings);
    QString uniqueProfileName(const QString& name) const;

    std::vector<TapProfile> profiles_;
    QUuid activeProfileId_;
    std::optional<QString> saveRefusal_;
    // The size of the list as last stored by this store, once known.
    std::optional<qsizetype> storedSize_;
    qint64 defaultSeedCount_;
    UserDefaults& defaults_;
    Clock& clock_;
};

} // namespace dabswell
