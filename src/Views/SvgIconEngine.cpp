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
} // namespace

SvgIconEngine::SvgIconEngine(QString path)
    : path_(std::move(path)), valid_(QSvgRenderer(path_).isValid()) {}

QPixmap SvgIconEngine::render(const QString& path, const QSize& pixels, qreal devicePixelRatio,
                              qreal opacity) {
    if (pixels.isEmpty())
        return {};
    const QString cacheKey = QStringLiteral("dabswell-svg:%1:%2x%3:%4:%5")
                                 .arg(path)
                                 .arg(pixels.width())
                                 .arg(pixels.height())
                                 .arg(devicePixelRatio)
                                 .arg(opacity);
    QPixmap out;
    if (QPixmapCache::find(cacheKey, &out))
        return out;
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    out = QPixmap(pixels);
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
    QPixmapCache::insert(cacheKey, out);
    return out;
}

void SvgIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                          QIcon::State state) {
    Q_UNUSED(state);
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QPixmap drawing = render(path_, rect.size() * dpr, dpr, opacityFor(mode));
    painter->drawPixmap(rect.topLeft(), drawing);
}

QPixmap SvgIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    Q_UNUSED(state);
    // QIcon asks for device pixels (logical size times the ratio) and sets the ratio itself.
    return render(path_, size, 1.0, opacityFor(mode));
}

QIconEngine* SvgIconEngine::clone() const {
    return new SvgIconEngine(path_);
}

QString SvgIconEngine::key() const {
    return QStringLiteral("DabswellSvgIconEngine");
}

bool SvgIconEngine::isNull() {
    return !valid_;
}

} // namespace dabswell
