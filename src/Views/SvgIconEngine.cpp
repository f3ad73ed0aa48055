#include "Views/SvgIconEngine.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace dabswell {

namespace {
constexpr qreal kDisabledOpacity = 0.4;

qreal opacityFor(QIcon::Mode mode) {
    return mode == QIcon::Disabled ? kDisabledOpacity : 1.0;
}

QString cacheKey(const QString& path, const QSize& pixels, qreal devicePixelRatio, qreal opacity) {
    return QStringLiteral("dabswell-svg:%1:%2x%3:%4:%5")
        .arg(path)
        .arg(pixels.width())
        .arg(pixels.height())
        .arg(devicePixelRatio)
        .arg(opacity);
}

QPixmap draw(QSvgRenderer& renderer, const QSize& pixels, qreal devicePixelRatio, qreal opacity) {
    QPixmap out(pixels);
    out.fill(Qt::transparent);
    {
        QPainter painter(&out);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(opacity);
        // Keep the drawing's proportions, centred.
        QSizeF drawn = renderer.defaultSize();
        drawn.scale(QSizeF(pixels), Qt::KeepAspectRatio);
        const QPointF origin((pixels.width() - drawn.width()) / 2,
                             (pixels.height() - drawn.height()) / 2);
        renderer.render(&painter, QRectF(origin, drawn));
    }
    out.setDevicePixelRatio(devicePixelRatio);
    return out;
}
} // namespace

struct SvgIconEngine::Drawing {
    bool parsed = false;
    std::unique_ptr<QSvgRenderer> renderer;
};

SvgIconEngine::SvgIconEngine(QString path)
    : path_(std::move(path)), drawing_(std::make_shared<Drawing>()) {}

QSvgRenderer* SvgIconEngine::renderer() {
    if (!drawing_->parsed) {
        drawing_->parsed = true;
        auto renderer = std::make_unique<QSvgRenderer>(path_);
        if (renderer->isValid())
            drawing_->renderer = std::move(renderer);
    }
    return drawing_->renderer.get();
}

QPixmap SvgIconEngine::render(const QString& path, const QSize& pixels, qreal devicePixelRatio,
                              qreal opacity) {
    if (pixels.isEmpty())
        return {};
    const QString key = cacheKey(path, pixels, devicePixelRatio, opacity);
    QPixmap out;
    if (QPixmapCache::find(key, &out))
        return out;
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    out = draw(renderer, pixels, devicePixelRatio, opacity);
    QPixmapCache::insert(key, out);
    return out;
}

void SvgIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                          QIcon::State state) {
    Q_UNUSED(state);
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QPixmap drawing = drawn(rect.size() * dpr, dpr, opacityFor(mode));
    painter->drawPixmap(rect.topLeft(), drawing);
}

QPixmap SvgIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    Q_UNUSED(state);
    // QIcon asks for device pixels (logical size times the ratio) and sets the ratio itself.
    return drawn(size, 1.0, opacityFor(mode));
}

QPixmap SvgIconEngine::drawn(const QSize& pixels, qreal devicePixelRatio, qreal opacity) {
    if (pixels.isEmpty())
        return {};
    const QString key = cacheKey(path_, pixels, devicePixelRatio, opacity);
    QPixmap out;
    if (QPixmapCache::find(key, &out))
        return out;
    QSvgRenderer* parsed = renderer();
    if (!parsed)
        return {};
    out = draw(*parsed, pixels, devicePixelRatio, opacity);
    QPixmapCache::insert(key, out);
    return out;
}

QIconEngine* SvgIconEngine::clone() const {
    auto* copy = new SvgIconEngine(path_);
    copy->drawing_ = drawing_;
    return copy;
}

QString SvgIconEngine::key() const {
    return QStringLiteral("DabswellSvgIconEngine");
}

bool SvgIconEngine::isNull() {
    return renderer() == nullptr;
}

} // namespace dabswell
