#include "Platform/InstallPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace dabswell::InstallPaths {

namespace {
QString below(const QString& binDir, const char* relative) {
    return QDir::cleanPath(QDir(binDir).filePath(QString::fromUtf8(relative)));
}
} // namespace

QString executableDir() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
}

QString libraryDir(const QString& binDir) {
    return below(binDir, DABSWELL_PRIVATE_LIBDIR_FROM_BINDIR);
}

QString dataDir(const QString& binDir) {
    return below(binDir, DABSWELL_DATADIR_FROM_BINDIR);
}

QString iconDir(const QString& binDir) {
    return below(binDir, DABSWELL_ICONDIR_FROM_BINDIR);
}

} // namespace dabswell::InstallPaths
