// Loading and saving a store of 100 profiles x 100 bindings.
#include "Models/TapModelCoding.h"
#include "Models/TapPositionMappings.h"
#include "Platform/UserDefaults.h"
#include "support/Bindings.h"
#include "support/VirtualClock.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

using namespace dabswell;

namespace {

std::vector<TapProfile> bigStore() {
    std::vector<TapProfile> profiles;
    for (int p = 0; p < 100; ++p) {
        TapProfile profile{QUuid::createUuid(), QStringLiteral("Profile %1").arg(p), {}};
        for (int b = 0; b < 100; ++b) {
            TapPositionMapping m =
                test::binding(QStringLiteral("Binding %1").arg(b),
                              b % 2 ? TapAction::openApp : TapAction::switchDesktopLeft,
                              {{b / 100.0, 1.0 - b / 100.0}}, 0.05);
            if (b % 2)
                m.appName = QStringLiteral("org.example.App%1").arg(b);
            m.lastRecordedAt = Date{788918400.0 + b + 0.123};
            profile.bindings.push_back(std::move(m));
        }
        profiles.push_back(std::move(profile));
    }
    return profiles;
}

const QString kKey = QString::fromLatin1(TapPositionMappings::kProfilesKey);

void BM_LoadStore(benchmark::State& state) {
    UserDefaults defaults{QString()};
    const QByteArray bytes = *TapModelCoding::encodeStoredProfiles(bigStore());
    defaults.set(kKey, bytes);
    test::VirtualClock clock;
    for (auto _ : state) {
        TapPositionMappings store(10, defaults, clock);
        benchmark::DoNotOptimize(store.profiles().data());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_LoadStore)->Unit(benchmark::kMillisecond);

// The coding alone, without the store around it.
void BM_EncodeStoredProfiles(benchmark::State& state) {
    const auto profiles = bigStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(TapModelCoding::encodeStoredProfiles(profiles));
}
BENCHMARK(BM_EncodeStoredProfiles)->Unit(benchmark::kMillisecond);

void BM_DecodeStoredProfiles(benchmark::State& state) {
    const QByteArray bytes = *TapModelCoding::encodeStoredProfiles(bigStore());
    for (auto _ : state)
        benchmark::DoNotOptimize(TapModelCoding::decodeStoredProfiles(bytes, true));
}
BENCHMARK(BM_DecodeStoredProfiles)->Unit(benchmark::kMillisecond);

// One binding edit: encode all profiles and write the defaults. The file is written by the
// defaults' worker; with flush the edit is timed until it is in the file.
void saveOnce(benchmark::State& state, UserDefaults& defaults, bool flush = false) {
    test::VirtualClock clock;
    defaults.set(kKey, *TapModelCoding::encodeStoredProfiles(bigStore()));
    TapPositionMappings store(10, defaults, clock);
    auto edited = store.activeProfile()->bindings.front();
    for (auto _ : state) {
        edited.matchTolerance += 0.001;
        store.update(edited);
        if (flush)
            defaults.flush();
    }
    state.SetBytesProcessed(state.iterations() * defaults.dataForKey(kKey)->size());
}

void BM_SaveStoreInMemory(benchmark::State& state) {
    UserDefaults defaults{QString()};
    saveOnce(state, defaults);
}
BENCHMARK(BM_SaveStoreInMemory)->Unit(benchmark::kMillisecond);

void BM_SaveStoreToFile(benchmark::State& state) {
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    saveOnce(state, defaults);
}
BENCHMARK(BM_SaveStoreToFile)->Unit(benchmark::kMillisecond);

void BM_SaveStoreToFileAndFlush(benchmark::State& state) {
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    saveOnce(state, defaults, true);
}
BENCHMARK(BM_SaveStoreToFileAndFlush)->Unit(benchmark::kMillisecond);

// The same store read from its file: the defaults and then the profiles.
void BM_LoadStoreFromFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    UserDefaults(path).set(kKey, *TapModelCoding::encodeStoredProfiles(bigStore()));
    test::VirtualClock clock;
    for (auto _ : state) {
        UserDefaults defaults(path);
        TapPositionMappings store(10, defaults, clock);
        benchmark::DoNotOptimize(store.profiles().data());
    }
}
BENCHMARK(BM_LoadStoreFromFile)->Unit(benchmark::kMillisecond);

// The defaults alone: the file read and its data value decoded from base64.
void BM_LoadDefaultsFromFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    UserDefaults(path).set(kKey, *TapModelCoding::encodeStoredProfiles(bigStore()));
    for (auto _ : state) {
        UserDefaults defaults(path);
        benchmark::DoNotOptimize(defaults.dataForKey(kKey));
    }
}
BENCHMARK(BM_LoadDefaultsFromFile)->Unit(benchmark::kMillisecond);

// Baselines that do the same work by other means.

// The defaults file as the store leaves it, with the 100 x 100 profiles in it.
QByteArray storedFile(const QString& path) {
    {
        UserDefaults defaults(path);
        defaults.set(kKey, *TapModelCoding::encodeStoredProfiles(bigStore()));
        defaults.flush();
    }
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

std::optional<QString> optionalText(const QJsonObject& o, QLatin1StringView key) {
    const QJsonValue v = o.value(key);
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

std::optional<double> optionalNumber(const QJsonObject& o, QLatin1StringView key) {
    const QJsonValue v = o.value(key);
    return v.isDouble() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

TapPositionMapping mappingFrom(const QJsonObject& o) {
    TapPositionMapping m;
    m.id = QUuid::fromString(o.value(QLatin1StringView("id")).toString());
    m.name = o.value(QLatin1StringView("name")).toString();
    m.action = TapActions::fromRawValue(o.value(QLatin1StringView("action")).toString())
                   .value_or(TapAction::none);
    m.appName = optionalText(o, QLatin1StringView("appName"));
    m.windowTitle = optionalText(o, QLatin1StringView("windowTitle"));
    if (const auto w = optionalNumber(o, QLatin1StringView("targetWindowID")))
        m.targetWindowID = static_cast<std::uint32_t>(*w);
    for (const QJsonValue& sample : o.value(QLatin1StringView("samples")).toArray()) {
        const QJsonObject xy = sample.toObject();
        m.samples.push_back({xy.value(QLatin1StringView("x")).toDouble(),
                             xy.value(QLatin1StringView("y")).toDouble()});
    }
    if (const auto at = optionalNumber(o, QLatin1StringView("lastRecordedAt")))
        m.lastRecordedAt = Date{*at};
    m.matchTolerance = o.value(QLatin1StringView("matchTolerance")).toDouble(1.0);
    m.explicitMatchRadius = optionalNumber(o, QLatin1StringView("explicitMatchRadius"));
    m.minimumPressure = o.value(QLatin1StringView("minimumPressure")).toDouble(0.0);
    m.requireClick = o.value(QLatin1StringView("requireClick")).toBool(false);
    m.clickForce = o.value(QLatin1StringView("clickForce")).toDouble(0.6);
    return m;
}

// The file read, the defaults document parsed, its data value decoded from base64 and the
// profiles parsed and copied into the same structs, through QJsonDocument. It checks less than
// the store does.
void BM_BaselineQJsonLoadIntoStructs(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    storedFile(path);
    std::size_t bindings = 0;
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
        const QByteArray data = QByteArray::fromBase64(
            root.value(kKey).toObject().value(QLatin1StringView("$data")).toString().toLatin1());
        std::vector<TapProfile> profiles;
        for (const QJsonValue& p : QJsonDocument::fromJson(data).array()) {
            const QJsonObject o = p.toObject();
            TapProfile profile{QUuid::fromString(o.value(QLatin1StringView("id")).toString()),
                               o.value(QLatin1StringView("name")).toString(),
                               {}};
            for (const QJsonValue& b : o.value(QLatin1StringView("bindings")).toArray())
                profile.bindings.push_back(mappingFrom(b.toObject()));
            profiles.push_back(std::move(profile));
        }
        bindings = profiles.size() * profiles.front().bindings.size();
        benchmark::DoNotOptimize(profiles.data());
    }
    state.counters["bindings"] = static_cast<double>(bindings);
}
BENCHMARK(BM_BaselineQJsonLoadIntoStructs)->Unit(benchmark::kMillisecond);

// The floor of a save: the bytes of the stored file written to a temporary file, fsynced and
// renamed over it, as the defaults do; no coding at all.
void BM_BaselineFileFloorSave(benchmark::State& state) {
    QTemporaryDir dir;
    const QString qpath = dir.filePath(QStringLiteral("defaults.json"));
    const QByteArray bytes = storedFile(qpath);
    const std::string path = qpath.toStdString();
    const std::string tmp = path + ".tmp";
    for (auto _ : state) {
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        ::fsync(fd);
        ::close(fd);
        ::rename(tmp.c_str(), path.c_str());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_BaselineFileFloorSave)->Unit(benchmark::kMillisecond);

} // namespace

// A profile file just under the import bound, and the worst shape of text within it: tiny
// arrays, the most values per byte.
QByteArray fileNearTheBound() {
    auto profiles = bigStore();
    TapProfile one = profiles.front();
    while (one.bindings.size() < 4000)
        one.bindings.insert(one.bindings.end(), profiles[1].bindings.begin(),
                            profiles[1].bindings.end());
    ProfileExport file;
    file.profile = one;
    QByteArray bytes = *file.encoded();
    while (bytes.size() > ProfileExport::kMaxFileBytes) {
        file.profile.bindings.resize(file.profile.bindings.size() * 9 / 10);
        bytes = *file.encoded();
    }
    return bytes;
}

void BM_ImportNearTheBound(benchmark::State& state) {
    const QByteArray bytes = fileNearTheBound();
    for (auto _ : state) {
        UserDefaults defaults{QString()};
        test::VirtualClock clock;
        TapPositionMappings store(0, defaults, clock);
        benchmark::DoNotOptimize(store.importProfile(bytes, true));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ImportNearTheBound)->Unit(benchmark::kMillisecond);

void BM_DecodeEmptyArraysAtTheStoredBound(benchmark::State& state) {
    QByteArray bytes = "[";
    while (bytes.size() < TapModelCoding::kMaxStoredBytes - 4)
        bytes += "[],";
    bytes += "[]]";
    for (auto _ : state)
        benchmark::DoNotOptimize(TapModelCoding::decodeStoredProfiles(bytes, true));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DecodeEmptyArraysAtTheStoredBound)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
