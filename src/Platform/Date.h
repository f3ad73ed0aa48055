#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace dabswell {

// A moment in time as the stored form writes it: seconds since 2001-01-01 00:00:00 UTC.
// Kept as the double itself so a stored date round-trips bit for bit.
struct Date {
    double secondsSinceReferenceDate = 0.0;

    static constexpr double kReferenceToUnix = 978307200.0;

    static Date fromUnixSeconds(double unixSeconds) { return {unixSeconds - kReferenceToUnix}; }
    double unixSeconds() const { return secondsSinceReferenceDate + kReferenceToUnix; }

    // ISO 8601 to the whole second, UTC, e.g. "2026-12-18T12:00:00Z" (fraction dropped toward
    // the past, as a formatter that prints whole seconds does). Empty outside the years 1 to
    // 9999, which the text form cannot hold.
    QString iso8601() const;
    bool hasIso8601Form() const;
    // Accepts "YYYY-MM-DDTHH:MM:SSZ" and "…±HH:MM"; anything else is absent.
    static std::optional<Date> fromIso8601(const QString& text);

    friend bool operator==(const Date&, const Date&) = default;
    friend auto operator<=>(const Date&, const Date&) = default;
};

} // namespace dabswell
