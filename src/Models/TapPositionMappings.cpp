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
#include <utility>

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

// The fewest bytes a profile and a binding take in the stored list: empty texts, no optional
// members, the shortest action name and numbers. A list of n profiles with m bindings in all
// takes at least 2 + n * profile + m * binding bytes.
struct MinimumSizes {
    qsizetype profile;
    qsizetype binding;
};
const MinimumSizes& minimumSizes() {
    static const MinimumSizes sizes = [] {
        TapProfile profile{QUuid(), QString(), {}};
        const qsizetype empty = TapModelCoding::encodeStoredProfiles({profile})->size();
        qsizetype binding = std::numeric_limits<qsizetype>::max();
        for (const TapAction action : TapActions::allCases) {
            TapPositionMapping m;
            m.action = action;
            m.matchTolerance = 0.0;
            m.minimumPressure = 0.0;
            m.clickForce = 0.0;
            profile.bindings = {m};
            binding =
                std::min(binding, TapModelCoding::encodeStoredProfiles({profile})->size() - empty);
        }
        return MinimumSizes{empty - 2, binding};
    }();
    return sizes;
}

qsizetype minimumStoredSize(const std::vector<TapProfile>& list) {
    const MinimumSizes& min = minimumSizes();
    qsizetype size = 2;
    for (const TapProfile& p : list)
        size += min.profile + static_cast<qsizetype>(p.bindings.size()) * min.binding;
    return size;
}

// What one more element adds to a list: its text and a comma.
std::optional<qsizetype> elementSize(const TapProfile& profile) {
    const auto bytes = TapModelCoding::encodeStoredProfiles({profile});
    return bytes ? std::optional<qsizetype>(bytes->size() - 1) : std::nullopt;
}
std::optional<qsizetype> elementSize(const TapPositionMapping& mapping) {
    const auto with = elementSize(TapProfile{QUuid(), QString(), {mapping, mapping}});
    const auto without = elementSize(TapProfile{QUuid(), QString(), {mapping}});
    return with && without ? std::optional<qsizetype>(*with - *without) : std::nullopt;
}

QString tooLargeToStore(qsizetype bytes, bool atLeast) {
    return cformat("the profiles take %s%lld bytes, more than the %lld that can be stored",
                   atLeast ? "at least " : "", static_cast<long long>(bytes),
                   static_cast<long long>(TapModelCoding::kMaxStoredBytes));
}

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
    keepUnreadableListAside();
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
    const Encoded encoded = encodeForStoring(profiles_);
    noteRefusal(encoded.refusal);
    if (encoded.refusal)
        return; // an older list too large to store: used, but the stored keys stay
    saveProfiles(encoded);
    saveActive();
}

// The fallback is about to overwrite the stored profiles; keep what was there so the user's
// bindings can still be recovered by hand.
// Kept in a file of its own beside the defaults where there is one, so a list of megabytes does
// not count against the defaults file's bound; else under a key of its own.
void TapPositionMappings::preserveUnreadableProfiles(bool fromOlderList) {
    const auto stored = defaults_.object(key(kProfilesKey));
    if (!stored)
        return;
    const QString from =
        fromOlderList ? QStringLiteral("the older bindings") : QStringLiteral("the default layout");
    if (const auto file = defaults_.copyToFileOfItsOwn(key(kProfilesKey))) {
        Log::out(QStringLiteral("TapPositionMappings: the stored profiles (\"%1\") could not be "
                                "read; kept them in %2 and started from %3")
                     .arg(key(kProfilesKey), *file, from));
        return;
    }
    defaults_.set(key(kUnreadableProfilesKey), *stored);
    Log::out(QStringLiteral("TapPositionMappings: the stored profiles (\"%1\") could not be read; "
                            "kept them under \"%2\" and started from %3")
                 .arg(key(kProfilesKey), key(kUnreadableProfilesKey), from));
}

// A list kept aside in the defaults by an earlier start moves to a file of its own.
void TapPositionMappings::keepUnreadableListAside() {
    const QString aside = key(kUnreadableProfilesKey);
    if (!defaults_.object(aside))
        return;
    if (const auto file = defaults_.copyToFileOfItsOwn(aside)) {
        if (defaults_.remove(aside))
            Log::out(QStringLiteral("TapPositionMappings: moved \"%1\" to %2").arg(aside, *file));
    }
}

bool TapPositionMappings::setProfiles(std::vector<TapProfile> profiles) {
    const Encoded encoded = encodeForStoring(profiles);
    noteRefusal(encoded.refusal);
    if (encoded.refusal)
        return false;
    profiles_ = std::move(profiles);
    emit profilesChanged();
    saveProfiles(encoded);
    return true;
}

void TapPositionMappings::setActiveProfileId(QUuid id) {
    activeProfileId_ = id;
    emit activeProfileIdChanged();
    saveActive();
}

bool TapPositionMappings::appendProfile(TapProfile profile) {
    std::optional<qsizetype> growth = elementSize(profile);
    if (growth && profiles_.empty())
        --*growth; // no comma before the first
    if (auto refusal = refusalByGrowth(growth)) {
        noteRefusal(std::move(refusal));
        return false;
    }
    profiles_.push_back(std::move(profile));
    const Encoded encoded = encodeForStoring(profiles_, growth);
    noteRefusal(encoded.refusal);
    if (encoded.refusal) {
        profiles_.pop_back();
        return false;
    }
    emit profilesChanged();
    saveProfiles(encoded);
    return true;
}

std::optional<qsizetype> TapPositionMappings::storedSize() {
    // Known after the first change; once after start it takes an encoding.
    if (!storedSize_) {
        if (const auto bytes = TapModelCoding::encodeStoredProfiles(profiles_))
            storedSize_ = bytes->size();
    }
    return storedSize_;
}

std::optional<QString> TapPositionMappings::refusalByGrowth(std::optional<qsizetype> growth) {
    if (!growth)
        return std::nullopt;
    const auto before = storedSize();
    if (!before)
        return std::nullopt;
    const qsizetype size = *before + *growth;
    if (size > TapModelCoding::kMaxStoredBytes)
        return tooLargeToStore(size, false);
    return defaults_.dataWouldNotFit(key(kProfilesKey), size);
}

TapPositionMappings::Encoded
TapPositionMappings::encodeForStoring(const std::vector<TapProfile>& list,
                                      std::optional<qsizetype> growth) const {
    // Past the bound a change is refused without the cost of encoding every binding: from the
    // size last stored and what the change adds, or from the least any such list takes.
    if (growth && storedSize_) {
        const qsizetype size = *storedSize_ + *growth;
        if (size > TapModelCoding::kMaxStoredBytes)
            return {std::nullopt, tooLargeToStore(size, false)};
        if (auto why = defaults_.dataWouldNotFit(key(kProfilesKey), size))
            return {std::nullopt, std::move(why)};
    }
    if (const qsizetype least = minimumStoredSize(list); least > TapModelCoding::kMaxStoredBytes)
        return {std::nullopt, tooLargeToStore(least, true)};
    auto bytes = TapModelCoding::encodeStoredProfiles(list);
    if (!bytes)
        return {}; // a list that cannot be encoded leaves the stored value as it was
    // The next start could not read back a longer list, nor a defaults file over its bound.
    if (bytes->size() > TapModelCoding::kMaxStoredBytes)
        return {std::nullopt, tooLargeToStore(bytes->size(), false)};
    if (auto why = defaults_.dataWouldNotFit(key(kProfilesKey), bytes->size()))
        return {std::nullopt, std::move(why)};
    return {std::move(bytes), std::nullopt};
}

void TapPositionMappings::noteRefusal(std::optional<QString> refusal) {
    if (refusal)
        Log::out(QStringLiteral("TapPositionMappings: %1; the change is not made").arg(*refusal));
    if (refusal == saveRefusal_)
        return;
    saveRefusal_ = std::move(refusal);
    emit saveRefusalChanged();
}

void TapPositionMappings::saveProfiles(const Encoded& encoded) {
    // Every edit writes the whole list: the worker writes only the newest of quick edits.
    if (encoded.bytes) {
        storedSize_ = encoded.bytes->size();
        defaults_.setCoalesced(key(kProfilesKey), *encoded.bytes);
    } else {
        storedSize_.reset();
    }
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

template <class Edit>
bool TapPositionMappings::editActiveBindings(qsizetype growth, std::optional<qsizetype> growthBytes,
                                             Edit edit) {
    const auto index = activeProfileIndex();
    if (!index)
        return true;
    if (growth > 0) {
        const qsizetype least = minimumStoredSize(profiles_) + growth * minimumSizes().binding;
        if (least > TapModelCoding::kMaxStoredBytes) {
            noteRefusal(tooLargeToStore(least, true));
            return false;
        }
    }
    if (auto refusal = refusalByGrowth(growthBytes)) {
        noteRefusal(std::move(refusal));
        return false;
    }
    // Edited on a copy, so a list that cannot be stored is never shown.
    std::vector<TapPositionMapping> bindings = profiles_[*index].bindings;
    if constexpr (std::is_void_v<decltype(edit(bindings))>) {
        edit(bindings);
    } else {
        if (!edit(bindings))
            return true;
    }
    std::swap(profiles_[*index].bindings, bindings);
    const Encoded encoded = encodeForStoring(profiles_, growthBytes);
    noteRefusal(encoded.refusal);
    if (encoded.refusal) {
        std::swap(profiles_[*index].bindings, bindings);
        return false;
    }
    emit profilesChanged();
    saveProfiles(encoded);
    return true;
}

void TapPositionMappings::add(const TapPositionMapping& mapping) {
    editActiveBindings(1, elementSize(mapping),
                       [&](std::vector<TapPositionMapping>& b) { b.push_back(mapping); });
}

void TapPositionMappings::update(const TapPositionMapping& mapping) {
    std::optional<qsizetype> growth;
    if (const auto* bindings = activeBindings()) {
        const auto old =
            std::find_if(bindings->begin(), bindings->end(),
                         [&](const TapPositionMapping& m) { return m.id == mapping.id; });
        if (old != bindings->end()) {
            const auto before = elementSize(*old);
            const auto after = elementSize(mapping);
            if (before && after)
                growth = *after - *before;
        }
    }
    editActiveBindings(0, growth, [&](std::vector<TapPositionMapping>& b) {
        const auto it = std::find_if(
            b.begin(), b.end(), [&](const TapPositionMapping& m) { return m.id == mapping.id; });
        if (it == b.end())
            return false;
        *it = mapping;
        return true;
    });
}

void TapPositionMappings::remove(QUuid mappingId) {
    editActiveBindings(0, std::nullopt, [&](std::vector<TapPositionMapping>& b) {
        std::erase_if(b, [&](const TapPositionMapping& m) { return m.id == mappingId; });
    });
}

void TapPositionMappings::resetToDefaultLayout(qint64 count) {
    editActiveBindings(
        std::clamp<qint64>(count, 0, qint64(std::size(kSeeds))), std::nullopt,
        [&](std::vector<TapPositionMapping>& b) { b = buildDefaultLayout(count, clock_.now()); });
}

void TapPositionMappings::clearAllBindings() {
    editActiveBindings(0, std::nullopt, [](std::vector<TapPositionMapping>& b) { b.clear(); });
}

QUuid TapPositionMappings::createProfile(const QString& name) {
    QString trimmed = trimmedSpacesAndTabs(name);
    if (trimmed.isEmpty())
        trimmed = kUntitledName;
    TapProfile profile{QUuid::createUuid(), trimmed, buildDefaultLayout(10, clock_.now())};
    const QUuid id = profile.id;
    if (!appendProfile(std::move(profile)))
        return {};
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
    std::optional<qsizetype> growth;
    const auto before = elementSize(TapProfile{it->id, it->name, {}});
    const auto after = elementSize(TapProfile{it->id, trimmed, {}});
    if (before && after)
        growth = *after - *before;
    if (auto refusal = refusalByGrowth(growth)) {
        noteRefusal(std::move(refusal));
        return;
    }
    QString previous = std::exchange(it->name, trimmed);
    const Encoded encoded = encodeForStoring(profiles_, growth);
    noteRefusal(encoded.refusal);
    if (encoded.refusal) {
        it->name = std::move(previous);
        return;
    }
    emit profilesChanged();
    saveProfiles(encoded);
}

void TapPositionMappings::removeProfile(QUuid id) {
    auto list = profiles_;
    std::erase_if(list, [&](const TapProfile& p) { return p.id == id; });
    if (!setProfiles(std::move(list)))
        return;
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
        if (!appendProfile(std::move(profile)))
            return ProfileImportResult::failure(ProfileImportError::cannotStore(*saveRefusal_));
        setActiveProfileId(id);
        return ProfileImportResult::success(id);
    }
    if (!editActiveBindings(static_cast<qsizetype>(bindings.size()), std::nullopt,
                            [&](std::vector<TapPositionMapping>& b) { b = std::move(bindings); }))
        return ProfileImportResult::failure(ProfileImportError::cannotStore(*saveRefusal_));
    return ProfileImportResult::success(activeProfileId_);
}

} // namespace dabswell
