#pragma once

#include "UpdateFeed.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace dabswell {

class Bundle;

// Outcome of one manual check.
struct UpdateCheckResult {
    enum class Kind { UpToDate, UpdateAvailable, Failed };
    Kind kind = Kind::Failed;
    QString latestVersion;
    QUrl url;
    QString error;

    friend bool operator==(const UpdateCheckResult&, const UpdateCheckResult&) = default;
};

// The small updater: knows the feed address and the running version; checks on demand and
// tells the user. It never downloads or runs anything.
class UpdaterController : public QObject {
    Q_OBJECT
public:
    // The gate: a controller only when the bundle's feed entry is usable. The updater is
    // started at creation.
    static std::unique_ptr<UpdaterController> makeIfEligible(const Bundle& bundle);

    UpdaterController(QUrl feedURL, QString currentVersion, QObject* parent = nullptr);
    ~UpdaterController() override;

    QUrl feedURL() const { return feedURL_; }
    bool isStarted() const { return started_; }
    bool isChecking() const { return reply_ != nullptr; }

    // Fetches the feed; checkFinished() follows. A check already running is not restarted.
    void checkForUpdates();
    // When on (the default), the result is shown in a message box.
    void setPresentsResults(bool on) { presents_ = on; }

    // The text shown for a result (rich text with the link when there is one).
    static QString describe(const UpdateCheckResult& result, const QString& currentVersion);

signals:
    void checkFinished(const dabswell::UpdateCheckResult& result);

private:
    void finish(QNetworkReply* reply);
    void present(const UpdateCheckResult& result);

    QUrl feedURL_;
    QString currentVersion_;
    bool started_ = false;
    bool presents_ = true;
    QNetworkAccessManager* network_ = nullptr;
    QNetworkReply* reply_ = nullptr;
};

} // namespace dabswell
