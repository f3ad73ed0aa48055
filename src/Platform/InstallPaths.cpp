#include "Platform/InstallPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace dabswell::InstallPaths {

namespace {
QString below(const QString& executableDir, const char* relative) {
    return QDir::cleanPath(QDir(executableDir).filePath(QString::fromUtf8(relative)));
}
} // namespace

QString executableDir() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
}

QString libraryDir(const QString& executableDir) {
    return below(executableDir, DABSWELL_PRIVATE_LIBDIR_FROM_BINDIR);
}

QString dataDir(const QString& executableDir) {
    return below(executableDir, DABSWELL_DATADIR_FROM_BINDIR);
}

QString iconDir(const QString& executableDir) {
    return below(executableDir, DABSWELL_ICONDIR_FROM_BINDIR);
}

} // namespace dabswell::InstallPaths
