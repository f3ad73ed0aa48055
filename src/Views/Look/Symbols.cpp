#include "Views/Look/Symbols.h"

#include "Views/Look/SvgIconEngine.h"
#include "Views/Look/TemplateIconEngine.h"
#include "Views/Look/ThemeFallbackIconEngine.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

namespace dabswell::Symbols {

namespace {
struct Row {
    const char* symbol;
    const char* theme;
};
// Symbol names used by the screens, mapped to freedesktop icon names (empty where no theme icon
// means the same: bundled only, the theme is never searched). Every one has a bundled drawing
// under :/symbols/<symbol>.svg.
constexpr Row kRows[] = {
    {"hand.tap", "input-touchpad"},
    {"hand.tap.fill", "input-touchpad"},
    {"gear", "preferences-system"},
    {"lock.fill", "changes-prevent"},
    {"checkmark", "object-select"},
    {"checkmark.circle.fill", "emblem-ok"},
    {"xmark.circle.fill", "dialog-error"},
    {"exclamationmark.triangle.fill", "dialog-warning"},
    {"questionmark.circle.fill", "dialog-question"},
    {"info.circle.fill", "dialog-information"},
    {"info.circle", "dialog-information"},
    {"lock.shield", ""},
    {"accessibility", "preferences-desktop-accessibility"},
    {"bolt.horizontal", ""},
    {"rectangle.dashed.badge.record", ""},
    {"keyboard", "input-keyboard"},
    {"wrench.and.screwdriver", ""},
    {"arrow.up.right.square", ""},
    {"magnifyingglass", "edit-find"},
    {"arrow.clockwise", "view-refresh"},
    {"arrow.counterclockwise", ""},
    {"plus", "list-add"},
    {"plus.circle.fill", "list-add"},
    {"pencil", "document-edit"},
    {"trash", "edit-delete"},
    {"square.and.arrow.up", "document-send"},
    {"square.and.arrow.down", "document-open"},
    {"rectangle.split.2x1", "view-split-left-right"},
    // The actions' symbols.
    {"nosign", "action-unavailable"},
    {"arrow.left.circle", "go-previous"},
    {"arrow.right.circle", "go-next"},
    {"xmark.square", "window-close"},
    {"app.badge", "application-x-executable"},
    {"macwindow.on.rectangle", "preferences-system-windows"},
    {"eye.slash", "view-conceal"},
    {"power.circle", "system-shutdown"},
    {"terminal", "utilities-terminal"},
    // The binding editor's buttons and notes.
    {"record.circle.fill", "media-record"},
    {"arrow.clockwise.circle.fill", "view-refresh"},
    // The application and window pickers.
    {"app.fill", "application-x-executable"},
    {"app", "application-x-executable"},
    {"macwindow", "preferences-system-windows"},
    {"macwindow.badge.plus", "window-new"},
};

const Row* find(const QString& name) {
    for (const Row& r : kRows)
        if (name == QLatin1String(r.symbol))
            return &r;
    return nullptr;
}

QString resourcePath(const QString& name) {
    return QStringLiteral(":/symbols/%1.svg").arg(name);
}
} // namespace

QString themeName(const QString& symbolName) {
    const Row* r = find(symbolName);
    return r ? QString::fromLatin1(r->theme) : QString();
}

bool hasBundledFallback(const QString& symbolName) {
    return QFile::exists(resourcePath(symbolName));
}

QStringList knownSymbols() {
    QStringList out;
    for (const Row& r : kRows)
        out << QString::fromLatin1(r.symbol);
    return out;
}

QIcon icon(const QString& symbolName) {
    const QString theme = themeName(symbolName);
    const QString bundled = resourcePath(symbolName);
    QIcon fallback;
    if (QFile::exists(bundled))
        fallback = QIcon(new SvgIconEngine(bundled, SvgIconEngine::Colours::Template));
    if (theme.isEmpty())
        return fallback;
    // The theme is searched when the icon is first drawn, so a screen is built without it.
    return QIcon(new ThemeFallbackIconEngine(theme, fallback));
}

QPixmap pixmap(const QString& symbolName, int size, const QColor& tint, qreal devicePixelRatio) {
    if (devicePixelRatio <= 0) {
        const auto* gui = qobject_cast<const QGuiApplication*>(QCoreApplication::instance());
        devicePixelRatio = gui ? gui->devicePixelRatio() : 1.0;
    }
    const QSize pixels = QSize(size, size) * devicePixelRatio;
    // Always the bundled drawing, so the colour is exact whatever the theme does.
    QPixmap shape = SvgIconEngine::render(resourcePath(symbolName), pixels);
    if (shape.isNull())
        shape = icon(symbolName).pixmap(pixels);
    if (shape.isNull())
        return shape;
    shape.setDevicePixelRatio(1.0);
    // Black becomes the tint and white stays white (the marks inside filled circles); the
    // drawing's own transparency is kept, and a translucent tint (the secondary and tertiary
    // levels) fades the whole mark.
    QColor opaque = tint;
    opaque.setAlpha(255);
    QPixmap out = shape;
    {
        QPainter p(&out);
        p.setCompositionMode(QPainter::CompositionMode_Screen);
        p.fillRect(out.rect(), opaque);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawPixmap(0, 0, shape);
        if (tint.alpha() < 255)
            p.fillRect(out.rect(), QColor(0, 0, 0, tint.alpha()));
    }
    out.setDevicePixelRatio(devicePixelRatio);
    return out;
}

QPixmap templatePixmap(const QString& symbolName, int size, const QColor& tint,
                       qreal devicePixelRatio) {
    return SvgIconEngine::asTemplate(pixmap(symbolName, size, Qt::black, devicePixelRatio), tint);
}

QIcon templateIcon(const QString& symbolName, std::optional<QColor> color,
                   const QString& iconName) {
    const QString bundled = resourcePath(symbolName);
    if (!QFile::exists(bundled))
        return {};
    return QIcon(new TemplateIconEngine(bundled, color, iconName));
}

} // namespace dabswell::Symbols
