#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <optional>
#include <variant>

namespace dabswell {

// The update feed: one JSON object at an https address,
//   {"version": "1.2.0", "url": "https://example.org/dabswell/1.2.0"}
// where "version" is the newest release (dot-separated numbers) and "url" the page a person
// opens to get it. Nothing is downloaded or run by the program.
struct UpdateFeedEntry {
    QString version;
    QUrl url; // https only; empty when the feed named none or an unsafe one

    friend bool operator==(const UpdateFeedEntry&, const UpdateFeedEntry&) = default;
};

namespace UpdateFeed {

// The feed address from the bundle's entry when it passes the gate: text, non-empty, without
// the template placeholder "YOUR-DOMAIN", a URL whose scheme is exactly "https" with a host.
std::optional<QUrl> eligibleFeedURL(const std::optional<QVariant>& entry);

// Parses a feed document; a text saying what is wrong otherwise.
std::variant<UpdateFeedEntry, QString> parse(const QByteArray& body);

// Compares dot-separated versions number by number ("1.10" > "1.9"; missing parts are 0).
// Non-numeric parts compare as 0.
int compareVersions(const QString& a, const QString& b);

} // namespace UpdateFeed
} // namespace dabswell
