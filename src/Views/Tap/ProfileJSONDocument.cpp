#include "Views/Tap/ProfileJSONDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace dabswell {

QStringList ProfileJSONDocument::nameFilters() {
    return {QStringLiteral("JSON (*.json)")};
}

std::optional<QByteArray> ProfileJSONDocument::readFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || info.size() > kMaxFileSize)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The file may have grown since it was looked at: read one byte past the cap to tell.
    QByteArray bytes = file.read(kMaxFileSize + 1);
    if (bytes.size() > kMaxFileSize || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

bool ProfileJSONDocument::write(const QString& path) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace dabswell
