#include "Platform/X11/UriLauncher.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QUrl>

#include "Platform/X11/Gio.h"

namespace dabswell::x11 {

namespace {
constexpr int fileManagerTimeoutMs = 1500;
}

QString UriLauncher::openUri(const QString& uri) {
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return QStringLiteral("not a valid link: %1").arg(uri);
    if (url.scheme() == QLatin1String("x-apple.systempreferences"))
        return QStringLiteral("no settings pane on this desktop for %1").arg(uri);
    const Gio* gio = Gio::get();
    if (!gio)
        return QStringLiteral("no handler for %1").arg(uri);
    const QByteArray encoded = url.toEncoded();
    GError* error = nullptr;
    const gboolean ok =
        gio->g_app_info_launch_default_for_uri(encoded.constData(), nullptr, &error);
    QString message;
    if (!ok)
        message = error && error->message ? QString::fromUtf8(error->message)
                                          : QStringLiteral("no handler for %1").arg(uri);
    if (error)
        g_error_free(error);
    return message;
}

QString UriLauncher::revealFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("no such file: %1").arg(path);
    const QString fileUri =
        QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << QStringList{fileUri} << QString();
        const QDBusMessage reply = bus.call(call, QDBus::Block, fileManagerTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return {};
    }
    const QString folder = QUrl::fromLocalFile(info.absolutePath()).toString(QUrl::FullyEncoded);
    return openUri(folder);
}

} // namespace dabswell::x11
