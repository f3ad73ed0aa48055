#include "Platform/Date.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>

namespace dabswell {

namespace {
constexpr double kFirstIsoSecond = -62135596800.0; // 0001-01-01T00:00:00Z
constexpr double kLastIsoSecond = 253402300799.0;  // 9999-12-31T23:59:59Z
} // namespace

bool Date::hasIso8601Form() const {
    const double whole = std::floor(unixSeconds());
    return std::isfinite(whole) && whole >= kFirstIsoSecond && whole <= kLastIsoSecond;
}

QString Date::iso8601() const {
    if (!hasIso8601Form())
        return {};
    const auto whole = static_cast<qint64>(std::floor(unixSeconds()));
    return QDateTime::fromSecsSinceEpoch(whole, Qt::UTC).toString(Qt::ISODate);
}

std::optional<Date> Date::fromIso8601(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(Z|[+-]\d{2}:\d{2})$)"));
    const auto m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    int offsetSeconds = 0;
    const QString zone = m.captured(7);
    if (zone != QLatin1String("Z")) {
        const int hours = zone.mid(1, 2).toInt();
        const int minutes = zone.mid(4, 2).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 3600 + minutes * 60) * (zone.at(0) == u'-' ? -1 : 1);
    }
    const QDateTime utc(date, time, Qt::UTC);
    return fromUnixSeconds(static_cast<double>(utc.toSecsSinceEpoch() - offsetSeconds));
}

} // namespace dabswell
