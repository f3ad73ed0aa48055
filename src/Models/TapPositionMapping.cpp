#include "Models/TapPositionMapping.h"

#include "Platform/CFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace dabswell {

namespace {
constexpr double kMinimumDerivedRadius = 0.03;
constexpr double kSpreadFactor = 1.5;

double distance(TapSample a, TapSample b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}
} // namespace

double TapPositionMapping::nearestDistance(TapSample point) const {
    double best = std::numeric_limits<double>::infinity();
    for (const TapSample& s : samples) {
        const double d = distance(point, s);
        if (d < best)
            best = d;
    }
    return best;
}

double TapPositionMapping::matchRadius() const {
    if (explicitMatchRadius)
        return *explicitMatchRadius * matchTolerance;
    if (samples.size() < 2)
        return kMinimumDerivedRadius * matchTolerance;
    double sum = 0.0;
    std::size_t pairs = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        for (std::size_t j = i + 1; j < samples.size(); ++j) {
            sum += distance(samples[i], samples[j]);
            ++pairs;
        }
    }
    const double spread = sum / static_cast<double>(pairs) * kSpreadFactor * matchTolerance;
    return std::max(spread, kMinimumDerivedRadius);
}

TapSample TapPositionMapping::centre() const {
    TapSample sum;
    for (const TapSample& s : samples) {
        sum.x += s.x;
        sum.y += s.y;
    }
    const auto count = static_cast<double>(samples.size());
    return count > 0 ? TapSample{sum.x / count, sum.y / count} : sum;
}

QString TapPositionMapping::diagnose(TapSample point) const {
    if (!isRecorded())
        return QStringLiteral("(not recorded)");
    const double nearest = nearestDistance(point);
    const double radius = matchRadius();
    // Written piece by piece: the log writes one of these per binding on every tap.
    char text[128];
    char* const last = text + sizeof text;
    char* p = text;
    const auto put = [&](std::string_view s) {
        if (p && last - p >= static_cast<std::ptrdiff_t>(s.size())) {
            std::memcpy(p, s.data(), s.size());
            p += s.size();
        } else {
            p = nullptr;
        }
    };
    put(nearest <= radius ? "[MATCH] nearest=" : "[REJECT] nearest=");
    p = p ? cformatFixed(p, last, nearest, 4) : nullptr;
    put(" radius=");
    p = p ? cformatFixed(p, last, radius, 4) : nullptr;
    put(" (samples=");
    if (p) {
        const auto r = std::to_chars(p, last, static_cast<int>(samples.size()));
        p = r.ec == std::errc() ? r.ptr : nullptr;
    }
    put(", tolerance=");
    p = p ? cformatFixed(p, last, matchTolerance, 1) : nullptr;
    put(")");
    if (p)
        return QString::fromLatin1(text, p - text);
    return cformat("%s nearest=%.4f radius=%.4f (samples=%d, tolerance=%.1f)",
                   nearest <= radius ? "[MATCH]" : "[REJECT]", nearest, radius,
                   static_cast<int>(samples.size()), matchTolerance);
}

} // namespace dabswell
