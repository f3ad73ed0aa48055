#pragma once

#include <QString>
#include <array>
#include <optional>

namespace dabswell {

// The sections of the settings window, in sidebar order. The raw value is also the title.
enum class NavigationSection { general, tap, permissions };

namespace NavigationSections {
inline constexpr std::array<NavigationSection, 3> allCases = {
    NavigationSection::general, NavigationSection::tap, NavigationSection::permissions};

QString rawValue(NavigationSection section);
// Exact, case-sensitive.
std::optional<NavigationSection> fromRawValue(const QString& raw);
QString symbolName(NavigationSection section);
} // namespace NavigationSections

} // namespace dabswell
