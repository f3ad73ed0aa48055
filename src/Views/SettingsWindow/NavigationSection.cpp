#include "Views/SettingsWindow/NavigationSection.h"

namespace dabswell::NavigationSections {

QString rawValue(NavigationSection section) {
    switch (section) {
    case NavigationSection::general:
        return QStringLiteral("General");
    case NavigationSection::tap:
        return QStringLiteral("Tap");
    case NavigationSection::permissions:
        return QStringLiteral("Permissions");
    }
    return QString();
}

std::optional<NavigationSection> fromRawValue(const QString& raw) {
    for (NavigationSection s : allCases)
        if (rawValue(s) == raw)
            return s;
    return std::nullopt;
}

QString symbolName(NavigationSection section) {
    switch (section) {
    case NavigationSection::general:
        return QStringLiteral("gear");
    case NavigationSection::tap:
        return QStringLiteral("hand.tap.fill");
    case NavigationSection::permissions:
        return QStringLiteral("lock.fill");
    }
    return QString();
}

} // namespace dabswell::NavigationSections
