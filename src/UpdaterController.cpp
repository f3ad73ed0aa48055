#include "UpdaterController.h"

#include "Platform/Bundle.h"

#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace dabswell {

namespace {
constexpr int kTimeoutMs = 15000;
constexpr qint64 kMaxFeedBytes = 64 * 1024;
} // namespace

std::unique_ptr<UpdaterController> UpdaterController::makeIfEligible(const Bundle& bundle) {
    const auto url =
        UpdateFeed::eligibleFeedURL(bundle.object(QString::fromLatin1(Bundle::kFeedURLKey)));
    if (!url)
        return nullptr;
    return std::make_unique<UpdaterController>(*url, bundle.version());
}

UpdaterController::UpdaterController(QUrl feedURL, QString currentVersion, QObject* parent)
    : QObject(parent), feedURL_(std::move(feedURL)), currentVersion_(std::move(currentVersion)) {
    // Starting only arms the updater; checks happen when the user asks.
    started_ = true;
}

UpdaterController::~UpdaterController() = default;

void UpdaterController::checkForUpdates() {
    if (reply_)
        return;
    if (feedURL_.scheme() != QStringLiteral("https")) {
        UpdateCheckResult r;
        r.error = QStringLiteral("The update feed must be an https address.");
        present(r);
        emit checkFinished(r);
        return;
    }
    if (!network_)
        network_ = new QNetworkAccessManager(this);
    QNetworkRequest request(feedURL_);
    // Redirects may never leave https.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(kTimeoutMs);
    reply_ = network_->get(request);
    connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (reply_ && received > kMaxFeedBytes)
            reply_->abort();
    });
    connect(reply_, &QNetworkReply::finished, this, [this, reply = reply_] { finish(reply); });
}

void UpdaterController::finish(QNetworkReply* reply) {
    reply->deleteLater();
    reply_ = nullptr;
    UpdateCheckResult r;
    if (reply->url().scheme() != QStringLiteral("https")) {
        r.error = QStringLiteral("The update feed was redirected away from https.");
    } else if (reply->error() != QNetworkReply::NoError) {
        r.error = reply->errorString();
    } else {
        auto parsed = UpdateFeed::parse(reply->read(kMaxFeedBytes));
        if (auto* text = std::get_if<QString>(&parsed)) {
            r.error = *text;
        } else {
            const auto& entry = std::get<UpdateFeedEntry>(parsed);
            r.latestVersion = entry.version;
            r.url = entry.url;
            r.kind = UpdateFeed::compareVersions(entry.version, currentVersion_) > 0
                         ? UpdateCheckResult::Kind::UpdateAvailable
                         : UpdateCheckResult::Kind::UpToDate;
        }
    }
    present(r);
    emit checkFinished(r);
}

QString UpdaterController::describe(const UpdateCheckResult& result,
                                    const QString& currentVersion) {
    switch (result.kind) {
    case UpdateCheckResult::Kind::UpToDate:
        return QStringLiteral("You're up to date — Dabswell %1 is the newest version.")
            .arg(currentVersion.toHtmlEscaped());
    case UpdateCheckResult::Kind::UpdateAvailable: {
        QString text =
            QStringLiteral("Dabswell %1 is available — you have %2.")
                .arg(result.latestVersion.toHtmlEscaped(), currentVersion.toHtmlEscaped());
        if (!result.url.isEmpty())
            text += QStringLiteral("<br><a href=\"%1\">%2</a>")
                        .arg(QString::fromUtf8(result.url.toEncoded()).toHtmlEscaped(),
                             result.url.toDisplayString().toHtmlEscaped());
        return text;
    }
    case UpdateCheckResult::Kind::Failed:
        return QStringLiteral("Could not check for updates: %1").arg(result.error.toHtmlEscaped());
    }
    return QString();
}

void UpdaterController::present(const UpdateCheckResult& result) {
    if (!presents_)
        return;
    auto* box = new QMessageBox(
        result.kind == UpdateCheckResult::Kind::Failed ? QMessageBox::Warning
                                                       : QMessageBox::Information,
        QStringLiteral("Check for Updates"), describe(result, currentVersion_), QMessageBox::Ok);
    box->setTextFormat(Qt::RichText);
    box->setTextInteractionFlags(Qt::TextBrowserInteraction);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

} // namespace dabswell
