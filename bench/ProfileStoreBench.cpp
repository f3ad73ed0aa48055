// Loading and saving a store of 100 profiles x 100 bindings.
#include "Models/TapModelCoding.h"
#include "Models/TapPositionMappings.h"
#include "Platform/UserDefaults.h"
#include "support/Bindings.h"
#include "support/VirtualClock.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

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

// Baselines: what the same defaults document costs through nlohmann alone, a tree already built.
nlohmann::ordered_json defaultsDocument() {
    const QByteArray bytes = *TapModelCoding::encodeStoredProfiles(bigStore());
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    doc[TapPositionMappings::kActiveKey] = "3F2504E0-4F89-11D3-9A0C-0305E82C3301";
    doc[TapPositionMappings::kProfilesKey]["$data"] = bytes.toBase64().toStdString();
    return doc;
}

void BM_BaselineNlohmannSave(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("defaults.json")).toStdString();
    const std::string tmp = path + ".tmp";
    const auto doc = defaultsDocument();
    for (auto _ : state) {
        const std::string text = doc.dump(2);
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        ::fsync(fd);
        ::close(fd);
        ::rename(tmp.c_str(), path.c_str());
    }
}
BENCHMARK(BM_BaselineNlohmannSave)->Unit(benchmark::kMillisecond);

void BM_BaselineNlohmannLoad(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray::fromStdString(defaultsDocument().dump(2)));
    }
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        benchmark::DoNotOptimize(
            nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size()));
    }
}
BENCHMARK(BM_BaselineNlohmannLoad)->Unit(benchmark::kMillisecond);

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
