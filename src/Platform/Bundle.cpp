#include "Platform/Bundle.h"

#include "Platform/InstallPaths.h"
#include "Platform/Log.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace dabswell {

Bundle Bundle::load(const QString& folder) {
    return load(folder, QDir(folder).filePath(QStringLiteral("Info.json")));
}

Bundle Bundle::load(const QString& bundlePath, const QString& infoFile) {
    Bundle b;
    b.path_ = QDir(bundlePath).absolutePath();
    QFile file(infoFile);
    if (!file.open(QIODevice::ReadOnly))
        return b;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        Log::err(QStringLiteral("Bundle: %1 is not a JSON object — ignored").arg(file.fileName()));
        return b;
    }
    b.info_ = doc.object().toVariantMap();
    return b;
}

const Bundle& Bundle::main() {
    static const Bundle bundle =
        load(InstallPaths::executableDir(),
             QDir(InstallPaths::dataDir()).filePath(QStringLiteral("Info.json")));
    return bundle;
}

std::optional<QVariant> Bundle::object(const QString& key) const {
    const auto it = info_.constFind(key);
    if (it == info_.constEnd())
        return std::nullopt;
    return it.value();
}

std::optional<QString> Bundle::identifier() const {
    const auto v = object(QString::fromLatin1(kIdentifierKey));
    if (!v || v->typeId() != QMetaType::QString || v->toString().isEmpty())
        return std::nullopt;
    return v->toString();
}

QString Bundle::displayName() const {
    const auto v = object(QString::fromLatin1(kDisplayNameKey));
    if (v && v->typeId() == QMetaType::QString && !v->toString().isEmpty())
        return v->toString();
    return QStringLiteral("Dabswell");
}

QString Bundle::version() const {
    const auto v = object(QString::fromLatin1(kVersionKey));
    if (v && v->typeId() == QMetaType::QString)
        return v->toString();
    return QString();
}

} // namespace dabswell
