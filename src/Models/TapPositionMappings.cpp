#include "Models/TapPositionMappings.h"

#include "Models/TapModelCoding.h"
#include "Models/Trimming.h"
#include "Models/Uuid.h"
#include "Platform/CFormat.h"
#include "Platform/Log.h"
#include "Platform/UserDefaults.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace dabswell {

namespace {

QString key(const char* k) {
    return QString::fromLatin1(k);
}

struct Seed {
    const char* side;
    int number;
    double x;
    double y;
};
constexpr Seed kSeeds[] = {
    {"Left", 1, 0.0, 0.9},  {"Left", 2, 0.0, 0.7},  {"Left", 3, 0.0, 0.5},  {"Left", 4, 0.0, 0.3},
    {"Left", 5, 0.0, 0.1},  {"Right", 1, 1.0, 0.9}, {"Right", 2, 1.0, 0.7}, {"Right", 3, 1.0, 0.5},
    {"Right", 4, 1.0, 0.3}, {"Right", 5, 1.0, 0.1},
};

const QString kDefaultProfileName = QStringLiteral("Default");
const QString kUntitledName = QStringLiteral("Untitled");
const QString kImportedName = QStringLiteral("Imported");

} // namespace

TapPositionMappings::TapPositionMappings(qint64 defaultSeedCount, UserDefaults& defaults,
                                         Clock& clock, QObject* parent)
    : QObject(parent), defaultSeedCount_(defaultSeedCount), defaults_(defaults), clock_(clock) {
    load();
}

TapPositionMappings::~TapPositionMappings() {
    defaults_.flush();
}

void TapPositionMappings::load() {
    const bool requireClickFallback = TapModelCoding::requireClickFallback(defaults_);
    const auto stored = defaults_.object(key(kProfilesKey));
    bool storedIsUnreadable = stored.has_value();
    if (const auto data = defaults_.dataForKey(key(kProfilesKey))) {
        if (auto list = TapModelCoding::decodeStoredProfiles(*data, requireClickFallback)) {
            storedIsUnreadable = false; // an empty list is readable, there is nothing to keep
            if (!list->empty()) {
                profiles_ = std::move(*list);
                const auto activeText = defaults_.stringForKey(key(kActiveKey));
                const auto activeId = activeText ? uuidFromText(*activeText) : std::nullopt;
                const bool known =
                    activeId && std::any_of(profiles_.begin(), profiles_.end(),
                                            [&](const TapProfile& p) { return p.id == *activeId; });
                activeProfileId_ = known ? *activeId : profiles_.front().id;
                return;
            }
        }
    }

    std::vector<TapPositionMapping> bindings;
    if (const auto legacy = defaults_.dataForKey(key(kLegacyKey))) {
        if (auto list = TapModelCoding::decodeStoredMappings(*legacy, requireClickFallback))
            bindings = std::move(*list);
    }
    const bool fromOlderList = !bindings.empty();
    if (!fromOlderList)
        bindings = buildDefaultLayout(defaultSeedCount_, clock_.now());

    if (storedIsUnreadable)
        preserveUnreadableProfiles(fromOlderList);
    TapProfile profile{QUuid::createUuid(), kDefaultProfileName, std::move(bindings)};
    activeProfileId_ = profile.id;
    profiles_ = {std::move(profile)};
    saveProfiles();
    saveActive();
}

// The fallback is about to overwrite the stored profiles; keep what was there so the user's
// bindings can still be recovered by hand.
void TapPositionMappings::preserveUnreadableProfiles(bool fromOlderList) {
    const auto stored = defaults_.object(key(kProfilesKey));
    if (!stored)
        return;
    defaults_.set(key(kUnreadableProfilesKey), *stored);
    Log::out(QStringLiteral("TapPositionMappings: the stored profiles (\"%1\") could not be read; "
                            "kept them under \"%2\" and started from %3")
                 .arg(key(kProfilesKey), key(kUnreadableProfilesKey),
                      fromOlderList ? QStringLiteral("the older bindings")
                                    : QStringLiteral("the default layout")));
}

void TapPositionMappings::setProfiles(std::vector<TapProfile> profiles) {
    profiles_ = std::move(profiles);
    announceAndSaveProfiles();
}

void TapPositionMappings::setActiveProfileId(QUuid id) {
    activeProfileId_ = id;
    emit activeProfileIdChanged();
    saveActive();
}

// Listeners hear of a change before it is written, as every edit does.
void TapPositionMappings::announceAndSaveProfiles() {
    emit profilesChanged();
    saveProfiles();
}

void TapPositionMappings::saveProfiles() {
    // A list that cannot be encoded leaves the stored value as it was.
    const auto bytes = TapModelCoding::encodeStoredProfiles(profiles_);
    if (!bytes)
        return;
    // Nor is a list written that the next start could not read back.
    if (bytes->size() > TapModelCoding::kMaxStoredBytes) {
        Log::out(cformat("TapPositionMappings: the profiles take %lld bytes, more than the %lld "
                         "that can be stored; the last stored profiles stay",
                         static_cast<long long>(bytes->size()),
                         static_cast<long long>(TapModelCoding::kMaxStoredBytes)));
        return;
    }
    // Every edit writes the whole list: the worker writes only the newest of quick edits.
    defaults_.setCoalesced(key(kProfilesKey), *bytes);
}

void TapPositionMappings::saveActive() {
    defaults_.set(key(kActiveKey), uuidText(activeProfileId_));
}

std::optional<std::size_t> TapPositionMappings::activeProfileIndex() const {
    for (std::size_t i = 0; i < profiles_.size(); ++i)
        if (profiles_[i].id == activeProfileId_)
            return i;
    return std::nullopt;
}

std::optional<TapProfile> TapPositionMappings::activeProfile() const {
    const auto index = activeProfileIndex();
    if (!index)
        return std::nullopt;
    return profiles_[*index];
}

const std::vector<TapPositionMapping>* TapPositionMappings::activeBindings() const {
    const auto index = activeProfileIndex();
    return index ? &profiles_[*index].bindings : nullptr;
}

void TapPositionMappings::switchTo(QUuid profileId) {
    const bool exists = std::any_of(profiles_.begin(), profiles_.end(),
                                    [&](const TapProfile& p) { return p.id == profileId; });
    if (exists)
        setActiveProfileId(profileId);
}

template <class Edit> void TapPositionMappings::editActiveBindings(Edit edit) {
    const auto index = activeProfileIndex();
    if (!index)
        return;
    if constexpr (std::is_void_v<decltype(edit(profiles_[*index].bindings))>) {
        edit(profiles_[*index].bindings);
    } else {
        if (!edit(profiles_[*index].bindings))
            return;
    }
    announceAndSaveProfiles();
}

void TapPositionMappings::add(const TapPositionMapping& mapping) {
    editActiveBindings([&](std::vector<TapPositionMapping>& b) { b.push_back(mapping); });
}

void TapPositionMappings::update(const TapPositionMapping& mapping) {
    editActiveBindings([&](std::vector<TapPositionMapping>& b) {
        const auto it = std::find_if(
            b.begin(), b.end(), [&](const TapPositionMapping& m) { return m.id == mapping.id; });
        if (it == b.end())
            return false;
        *it = mapping;
        return true;
    });
}

void TapPositionMappings::remove(QUuid mappingId) {
    editActiveBindings([&](std::vector<TapPositionMapping>& b) {
        std::erase_if(b, [&](const TapPositionMapping& m) { return m.id == mappingId; });
    });
}

void TapPositionMappings::resetToDefaultLayout(qint64 count) {
    editActiveBindings(
        [&](std::vector<TapPositionMapping>& b) { b = buildDefaultLayout(count, clock_.now()); });
}

void TapPositionMappings::clearAllBindings() {
    editActiveBindings([](std::vector<TapPositionMapping>& b) { b.clear(); });
}

QUuid TapPositionMappings::createProfile(const QString& name) {
    QString trimmed = trimmedSpacesAndTabs(name);
    if (trimmed.isEmpty())
        trimmed = kUntitledName;
    TapProfile profile{QUuid::createUuid(), trimmed, buildDefaultLayout(10, clock_.now())};
    const QUuid id = profile.id;
    auto list = profiles_;
    list.push_back(std::move(profile));
    setProfiles(std::move(list));
    setActiveProfileId(id);
    return id;
}

void TapPositionMappings::renameProfile(QUuid id, const QString& name) {
    const QString trimmed = trimmedSpacesAndTabs(name);
    if (trimmed.isEmpty())
        return;
    const auto it = std::find_if(profiles_.begin(), profiles_.end(),
                                 [&](const TapProfile& p) { return p.id == id; });
    if (it == profiles_.end())
        return;
    it->name = trimmed;
    announceAndSaveProfiles();
}

void TapPositionMappings::removeProfile(QUuid id) {
    auto list = profiles_;
    std::erase_if(list, [&](const TapProfile& p) { return p.id == id; });
    setProfiles(std::move(list));
    if (profiles_.empty()) {
        TapProfile fresh{QUuid::createUuid(), kDefaultProfileName,
                         buildDefaultLayout(10, clock_.now())};
        const QUuid freshId = fresh.id;
        setProfiles({std::move(fresh)});
        setActiveProfileId(freshId);
    } else if (activeProfileId_ == id) {
        setActiveProfileId(profiles_.front().id);
    }
}

std::vector<TapPositionMapping> TapPositionMappings::buildDefaultLayout(qint64 count, Date now) {
    std::vector<TapPositionMapping> layout;
    const qint64 n = std::clamp<qint64>(count, 0, static_cast<qint64>(std::size(kSeeds)));
    layout.reserve(static_cast<std::size_t>(n));
    for (qint64 i = 0; i < n; ++i) {
        const Seed& seed = kSeeds[i];
        TapPositionMapping m;
        m.id = QUuid::createUuid();
        m.name = QStringLiteral("%1 %2").arg(QLatin1String(seed.side)).arg(seed.number);
        m.action = TapAction::none;
        m.samples = {TapSample{seed.x, seed.y}};
        m.lastRecordedAt = now;
        m.matchTolerance = 1.0;
        m.explicitMatchRadius = 0.1;
        m.minimumPressure = 0.0;
        m.requireClick = false;
        m.clickForce = 0.6;
        layout.push_back(std::move(m));
    }
    return layout;
}

std::optional<TapPositionMapping> TapPositionMappings::match(double x, double y) const {
    const auto index = activeProfileIndex();
    if (!index)
        return std::nullopt;
    const TapSample tap{x, y};
    const TapPositionMapping* best = nullptr;
    double bestScore = std::numeric_limits<double>::infinity();
    for (const TapPositionMapping& m : profiles_[*index].bindings) {
        if (!m.isRecorded())
            continue;
        if (!(m.nearestDistance(tap) <= m.matchRadius()))
            continue;
        // Overlapping zones are decided by the samples' centre, not by the nearest sample.
        const TapSample c = m.centre();
        const double dx = x - c.x;
        const double dy = y - c.y;
        const double score = std::sqrt(dx * dx + dy * dy);
        if (!best || score < bestScore) {
            best = &m;
            bestScore = score;
        }
    }
    if (!best)
        return std::nullopt;
    return *best;
}

bool TapPositionMappings::hasAnyRecorded() const {
    const auto index = activeProfileIndex();
    if (!index)
        return false;
    const auto& bindings = profiles_[*index].bindings;
    return std::any_of(bindings.begin(), bindings.end(),
                       [](const TapPositionMapping& m) { return m.isRecorded(); });
}

std::optional<QByteArray> TapPositionMappings::exportActiveProfileData() const {
    auto profile = activeProfile();
    if (!profile)
        return std::nullopt;
    ProfileExport file;
    file.exportedAt = clock_.now();
    file.profile = std::move(*profile);
    return file.encoded();
}

std::variant<ProfileExport, ProfileImportError>
TapPositionMappings::decodeExport(const QByteArray& data, bool requireClickFallback) {
    auto file = ProfileExport::decoded(data, requireClickFallback);
    if (!file)
        return ProfileImportError::unreadable();
    if (file->format != QLatin1String(ProfileExport::kFormatTag))
        return ProfileImportError::notADabswellProfile();
    if (file->version > ProfileExport::kCurrentVersion)
        return ProfileImportError::tooNew(file->version);
    return std::move(*file);
}

std::vector<TapPositionMapping>
TapPositionMappings::sanitizeForImport(const std::vector<TapPositionMapping>& mappings) {
    // Window numbers belong to the exporting session; ids must not collide with local ones.
    std::vector<TapPositionMapping> clean = mappings;
    for (TapPositionMapping& m : clean) {
        m.id = QUuid::createUuid();
        m.targetWindowID.reset();
    }
    return clean;
}

QString TapPositionMappings::uniqueProfileName(const QString& name) const {
    QString base = trimmedSpacesAndTabs(name);
    if (base.isEmpty())
        base = kImportedName;
    const auto taken = [&](const QString& candidate) {
        return std::any_of(profiles_.begin(), profiles_.end(),
                           [&](const TapProfile& p) { return p.name == candidate; });
    };
    if (!taken(base))
        return base;
    for (qint64 n = 2;; ++n) {
        const QString candidate = base + QLatin1Char(' ') + QString::number(n);
        if (!taken(candidate))
            return candidate;
    }
}

ProfileImportResult TapPositionMappings::importProfile(const QByteArray& data, bool asNewProfile) {
    auto decoded = decodeExport(data, TapModelCoding::requireClickFallback(defaults_));
    if (auto* error = std::get_if<ProfileImportError>(&decoded))
        return ProfileImportResult::failure(*error);
    const ProfileExport& file = std::get<ProfileExport>(decoded);
    auto bindings = sanitizeForImport(file.profile.bindings);

    if (asNewProfile) {
        TapProfile profile{QUuid::createUuid(), uniqueProfileName(file.profile.name),
                           std::move(bindings)};
        const QUuid id = profile.id;
        auto list = profiles_;
        list.push_back(std::move(profile));
        setProfiles(std::move(list));
        setActiveProfileId(id);
        return ProfileImportResult::success(id);
    }
    editActiveBindings([&](std::vector<TapPositionMapping>& b) { b = std::move(bindings); });
    return ProfileImportResult::success(activeProfileId_);
}

} // namespace dabswell
