#pragma once

#include <QString>
#include <QUuid>
#include <optional>

namespace dabswell {

// Canonical 36-character form, upper-case hexadecimal digits.
inline QString uuidText(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Parses the canonical 36-character form (either case); braces or other forms are absent.
inline std::optional<QUuid> uuidFromText(const QString& text) {
    if (text.size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    if (id.isNull() && text != QLatin1String("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return id;
}

} // namespace dabswell
