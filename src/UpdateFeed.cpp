#include "UpdateFeed.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>

namespace dabswell::UpdateFeed {

std::optional<QUrl> eligibleFeedURL(const std::optional<QVariant>& entry) {
    const QString text =
        entry && entry->typeId() == QMetaType::QString ? entry->toString() : QString();
    if (text.isEmpty() || text.contains(QStringLiteral("YOUR-DOMAIN")))
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    // QUrl lowers the scheme, so the exact spelling is checked on the text itself.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon <= 0 || text.left(colon) != QStringLiteral("https"))
        return std::nullopt;
    if (url.host().isEmpty())
        return std::nullopt;
    return url;
}

std::variant<UpdateFeedEntry, QString> parse(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return QStringLiteral("The update feed is not a JSON object.");
    const QJsonObject o = doc.object();
    const QString version = o.value(QStringLiteral("version")).toString().trimmed();
    if (version.isEmpty())
        return QStringLiteral("The update feed names no version.");
    UpdateFeedEntry entry{version, {}};
    const QUrl url(o.value(QStringLiteral("url")).toString(), QUrl::StrictMode);
    if (url.isValid() && url.scheme() == QStringLiteral("https") && !url.host().isEmpty())
        entry.url = url;
    return entry;
}

int compareVersions(const QString& a, const QString& b) {
    const QStringList pa = a.split(QLatin1Char('.'));
    const QStringList pb = b.split(QLatin1Char('.'));
    const qsizetype n = std::max(pa.size(), pb.size());
    for (qsizetype i = 0; i < n; ++i) {
        const qlonglong va = i < pa.size() ? pa[i].toLongLong() : 0;
        const qlonglong vb = i < pb.size() ? pb[i].toLongLong() : 0;
        if (va != vb)
            return va < vb ? -1 : 1;
    }
    return 0;
}

} // namespace dabswell::UpdateFeed
