#include "Views/Symbols.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>

namespace dabswell::Symbols {

namespace {
struct Row {
    const char* symbol;
    const char* theme;
};
// Symbol names used by the screens, mapped to freedesktop icon names. Every one has a bundled
// drawing under :/symbols/<symbol>.png.
constexpr Row kRows[] = {
    {"hand.tap", "input-touchpad"},
    {"hand.tap.fill", "input-touchpad"},
    {"gear", "preferences-system"},
    {"lock.fill", "changes-prevent"},
    {"checkmark", "object-select"},
    {"checkmark.circle.fill", "emblem-ok"},
    {"xmark.circle.fill", "dialog-error"},
    {"plus", "list-add"},
    {"plus.circle.fill", "list-add"},
    {"pencil", "document-edit"},
    {"trash", "edit-delete"},
    {"square.and.arrow.up", "document-send"},
    {"square.and.arrow.down", "document-open"},
    {"rectangle.split.2x1", "view-split-left-right"},
    {"info.circle", "dialog-information"},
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
    {"exclamationmark.triangle.fill", "dialog-warning"},
    {"info.circle.fill", "dialog-information"},
    // The application and window pickers.
    {"app.fill", "application-x-executable"},
    {"app", "application-x-executable"},
    {"magnifyingglass", "edit-find"},
    {"arrow.clockwise", "view-refresh"},
    {"macwindow", "preferences-system-windows"},
    {"macwindow.badge.plus", "window-new"},
    {"rectangle.dashed.badge.record", "media-record"},
};

const Row* find(const QString& name) {
    for (const Row& r : kRows)
        if (name == QLatin1String(r.symbol))
            return &r;
    return nullptr;
}

QString resourcePath(const QString& name) {
    return QStringLiteral(":/symbols/%1.png").arg(name);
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
        fallback = QIcon(bundled);
    if (!theme.isEmpty() && QIcon::hasThemeIcon(theme))
        return QIcon::fromTheme(theme, fallback);
    return fallback;
}

QPixmap pixmap(const QString& symbolName, int size, const QColor& tint) {
    // Always the bundled drawing, so the colour is exact whatever the theme does.
    QPixmap source(resourcePath(symbolName));
    if (source.isNull())
        source = icon(symbolName).pixmap(size, size);
    if (source.isNull())
        return source;
    const QPixmap shape = source.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Black becomes the tint and white stays white (the marks inside filled circles); the
    // drawing's own transparency is kept.
    QPixmap out = shape;
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    p.fillRect(out.rect(), tint);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawPixmap(0, 0, shape);
    return out;
}

} // namespace dabswell::Symbols
