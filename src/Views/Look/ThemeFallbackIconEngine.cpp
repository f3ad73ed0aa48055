#include "Views/Look/ThemeFallbackIconEngine.h"

#include <QPainter>

namespace dabswell {

ThemeFallbackIconEngine::ThemeFallbackIconEngine(QString themeName, QIcon fallback)
    : choice_(std::make_shared<Choice>(Choice{std::move(themeName), std::move(fallback), {}})) {}

const QIcon& ThemeFallbackIconEngine::chosen() {
    if (!choice_->chosen)
        choice_->chosen = QIcon::hasThemeIcon(choice_->themeName)
                              ? QIcon::fromTheme(choice_->themeName, choice_->fallback)
                              : choice_->fallback;
    return *choice_->chosen;
}

void ThemeFallbackIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                                    QIcon::State state) {
    chosen().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize ThemeFallbackIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return chosen().actualSize(size, mode, state);
}

QPixmap ThemeFallbackIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    // An engine answers in device pixels; a ratio of 1 asks the chosen icon for exactly those.
    QPixmap out = chosen().pixmap(size, 1.0, mode, state);
    out.setDevicePixelRatio(1.0);
    return out;
}

QPixmap ThemeFallbackIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode,
                                              QIcon::State state, qreal scale) {
    // QIcon hands over device pixels (its logical size times the scale, rounded); for a scale
    // of at least 1 dividing gives that logical size back exactly.
    return chosen().pixmap((QSizeF(size) / scale).toSize(), scale, mode, state);
}

QList<QSize> ThemeFallbackIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) {
    return chosen().availableSizes(mode, state);
}

QIconEngine* ThemeFallbackIconEngine::clone() const {
    auto* copy = new ThemeFallbackIconEngine(QString(), QIcon());
    copy->choice_ = choice_;
    return copy;
}

QString ThemeFallbackIconEngine::key() const {
    return QStringLiteral("DabswellThemeFallbackIconEngine");
}

QString ThemeFallbackIconEngine::iconName() {
    return chosen().name();
}

bool ThemeFallbackIconEngine::isNull() {
    // A drawable fallback answers without the theme: either way the icon is not null.
    if (!choice_->chosen && !choice_->fallback.isNull())
        return false;
    return chosen().isNull();
}

} // namespace dabswell
