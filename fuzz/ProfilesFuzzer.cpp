// Feeds arbitrary bytes to the profile-file decoder, the import path, the stored-profile
// decoders and the store's start-up loading. Round trips must be stable.
#include "Models/ProfileExport.h"
#include "Models/TapModelCoding.h"
#include "Models/TapPositionMappings.h"
#include "Platform/Clock.h"
#include "Platform/Log.h"
#include "Platform/UserDefaults.h"

#include <QByteArray>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace dabswell;

namespace {

class FixedClock final : public Clock {
public:
    Date now() const override { return Date{788918400.25}; }
    double uptime() const override { return 1.0; }
    TimerId schedule(double, std::function<void()>) override { return 0; }
    TimerId scheduleRepeating(double, std::function<void()>) override { return 0; }
    void cancel(TimerId) override {}
};

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

FixedClock& fixedClock() {
    static FixedClock c;
    return c;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::setSink([](Log::Stream, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Both readings of a binding without its own "requireClick".
    const bool requireClickFallback = size > 0 && (data[size - 1] & 1);

    if (const auto file = ProfileExport::decoded(bytes, requireClickFallback)) {
        const auto again = file->encoded();
        check(again.has_value(), "a decoded profile file encodes");
        const auto reread = ProfileExport::decoded(*again, requireClickFallback);
        check(reread.has_value() && *reread == *file, "profile file round trip");
    }

    if (const auto profiles = TapModelCoding::decodeStoredProfiles(bytes, requireClickFallback)) {
        const auto again = TapModelCoding::encodeStoredProfiles(*profiles);
        check(again.has_value(), "decoded stored profiles encode");
        const auto reread = TapModelCoding::decodeStoredProfiles(*again, requireClickFallback);
        check(reread.has_value() && *reread == *profiles, "stored profiles round trip");
        // A stored profile that can be written as a file must read back from it.
        if (!profiles->empty()) {
            ProfileExport file;
            file.exportedAt = fixedClock().now();
            file.profile = profiles->front();
            if (const auto bytes = file.encoded())
                check(ProfileExport::decoded(*bytes, requireClickFallback).has_value(),
                      "an exported profile reads");
        }
    }
    (void)TapModelCoding::decodeStoredMappings(bytes, requireClickFallback);

    // Import into a long-lived store; replacing the active bindings keeps it from growing.
    static UserDefaults importDefaults{QString()};
    static TapPositionMappings importStore(3, importDefaults, fixedClock());
    const QUuid before = importStore.activeProfileId();
    const auto result = importStore.importProfile(bytes, /*asNewProfile=*/false);
    check(!result.ok() || *result.profileId == before, "import in place keeps the active id");

    // Start-up loading from whatever is stored.
    UserDefaults stored{QString()};
    stored.set(QString::fromLatin1(TapPositionMappings::kProfilesKey), bytes);
    if (size > 0 && (data[0] & 1))
        stored.set(QString::fromLatin1(TapPositionMappings::kLegacyKey), bytes);
    TapPositionMappings store(2, stored, fixedClock());
    check(!store.profiles().empty() && store.activeProfile().has_value(),
          "the store always starts with an active profile");
    return 0;
}
