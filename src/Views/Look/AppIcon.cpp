#include "Views/Look/AppIcon.h"

#include "Views/Look/SvgIconEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>

namespace dabswell::AppIcon {

QIcon themeIcon(const QString& identifier) {
    return QIcon::hasThemeIcon(identifier) ? QIcon::fromTheme(identifier) : QIcon();
}

QIcon installedIcon(const QString& identifier, const QString& iconDir) {
    const QDir hicolor(QDir(iconDir).filePath(QStringLiteral("hicolor")));
    const QString scalable =
        hicolor.filePath(QStringLiteral("scalable/apps/%1.svg").arg(identifier));
    if (QFileInfo::exists(scalable)) {
        auto* engine = new SvgIconEngine(scalable);
        // Every window takes its icon at these sizes (Qt's X11 window icon, at the screens'
        // ratio) as it is created; they are drawn meanwhile, off the GUI thread.
        if (const auto* gui = qobject_cast<const QGuiApplication*>(QCoreApplication::instance())) {
            QList<QSize> sizes;
            for (const int side : {16, 32, 64, 128})
                sizes << QSize(side, side) * gui->devicePixelRatio();
            engine->prerender(sizes);
        }
        return QIcon(engine);
    }
    QIcon out;
    for (const QString& size : hicolor.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString png =
            hicolor.filePath(QStringLiteral("%1/apps/%2.png").arg(size, identifier));
        if (QFileInfo::exists(png))
            out.addFile(png);
    }
    return out;
}

QString symbolicThemeName(const QString& identifier) {
    const QString name = identifier + QStringLiteral("-symbolic");
    const QString file = QStringLiteral("icons/hicolor/symbolic/apps/%1.svg").arg(name);
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation, file).isEmpty() ? QString()
                                                                                       : name;
}

} // namespace dabswell::AppIcon
