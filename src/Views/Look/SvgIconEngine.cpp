#include "Views/Look/SvgIconEngine.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <QThreadPool>

#include <future>
#include <optional>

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

// The drawing centred on a transparent device of `pixels`, its proportions kept.
void paintOn(QPaintDevice& device, QSvgRenderer& renderer, const QSize& pixels, qreal opacity) {
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity);
    QSizeF drawn = renderer.defaultSize();
    drawn.scale(QSizeF(pixels), Qt::KeepAspectRatio);
    const QPointF origin((pixels.width() - drawn.width()) / 2,
                         (pixels.height() - drawn.height()) / 2);
    renderer.render(&painter, QRectF(origin, drawn));
}

QPixmap draw(QSvgRenderer& renderer, const QSize& pixels, qreal devicePixelRatio, qreal opacity) {
    QPixmap out(pixels);
    out.fill(Qt::transparent);
    paintOn(out, renderer, pixels, opacity);
    out.setDevicePixelRatio(devicePixelRatio);
    return out;
}

// What draw() gives at ratio 1 and full opacity, as an image, which any thread may paint:
// a transparent pixmap is an image of this format.
QImage drawImage(QSvgRenderer& renderer, const QSize& pixels) {
    QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    paintOn(out, renderer, pixels, 1.0);
    return out;
}
} // namespace

struct SvgIconEngine::Drawing {
    bool parsed = false;
    std::unique_ptr<QSvgRenderer> renderer;
    // Sizes drawn ahead on a pool thread, and the images (null where the file is no drawing).
    QList<QSize> prerenderedSizes;
    std::optional<std::shared_future<QList<QImage>>> prerendered;
};

SvgIconEngine::SvgIconEngine(QString path, Colours colours)
    : path_(std::move(path)), colours_(colours), drawing_(std::make_shared<Drawing>()) {}

QPixmap SvgIconEngine::asTemplate(const QPixmap& drawing, const QColor& ink) {
    if (drawing.isNull())
        return drawing;
    QImage img = drawing.toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb colour = ink.rgb();
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int amount = 255 - qGray(line[x]);
            line[x] = qRgba(qRed(colour), qGreen(colour), qBlue(colour),
                            qAlpha(line[x]) * amount / 255 * ink.alpha() / 255);
        }
    }
    QPixmap out = QPixmap::fromImage(img);
    out.setDevicePixelRatio(drawing.devicePixelRatio());
    return out;
}

QColor SvgIconEngine::templateInk(QIcon::Mode mode) {
    const QPalette palette = QGuiApplication::palette();
    switch (mode) {
    case QIcon::Disabled:
        return palette.color(QPalette::Disabled, QPalette::WindowText);
    case QIcon::Selected:
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    case QIcon::Normal:
    case QIcon::Active:
        break;
    }
    return palette.color(QPalette::Active, QPalette::WindowText);
}

QPixmap SvgIconEngine::forMode(const QSize& pixels, qreal devicePixelRatio, QIcon::Mode mode) {
    if (colours_ == Colours::Own)
        return drawn(pixels, devicePixelRatio, opacityFor(mode));
    const QColor ink = templateInk(mode);
    const QString key = cacheKey(path_, pixels, devicePixelRatio, 1.0) + QLatin1Char(':') +
                        ink.name(QColor::HexArgb);
    QPixmap out;
    if (QPixmapCache::find(key, &out))
        return out;
    out = asTemplate(drawn(pixels, devicePixelRatio, 1.0), ink);
    QPixmapCache::insert(key, out);
    return out;
}

QSvgRenderer* SvgIconEngine::renderer() {
    if (!drawing_->parsed) {
        drawing_->parsed = true;
        auto renderer = std::make_unique<QSvgRenderer>(path_);
        if (renderer->isValid())
            drawing_->renderer = std::move(renderer);
    }
    return drawing_->renderer.get();
}

void SvgIconEngine::prerender(const QList<QSize>& pixelSizes) {
    auto promise = std::make_shared<std::promise<QList<QImage>>>();
    drawing_->prerenderedSizes = pixelSizes;
    drawing_->prerendered = promise->get_future().share();
    QThreadPool::globalInstance()->start([promise, path = path_, pixelSizes] {
        // A parse of its own: the shared one belongs to the GUI thread.
        QSvgRenderer renderer(path);
        QList<QImage> images;
        for (const QSize& pixels : pixelSizes)
            images << (renderer.isValid() && !pixels.isEmpty() ? drawImage(renderer, pixels)
                                                               : QImage());
        promise->set_value(std::move(images));
    });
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
    const QPixmap drawing = forMode(rect.size() * dpr, dpr, mode);
    painter->drawPixmap(rect.topLeft(), drawing);
}

QPixmap SvgIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    Q_UNUSED(state);
    // QIcon asks for device pixels (logical size times the ratio) and sets the ratio itself.
    return forMode(size, 1.0, mode);
}

QPixmap SvgIconEngine::drawn(const QSize& pixels, qreal devicePixelRatio, qreal opacity) {
    if (pixels.isEmpty())
        return {};
    const QString key = cacheKey(path_, pixels, devicePixelRatio, opacity);
    QPixmap out;
    if (QPixmapCache::find(key, &out))
        return out;
    const qsizetype ahead = drawing_->prerendered && devicePixelRatio == 1.0 && opacity == 1.0
                                ? drawing_->prerenderedSizes.indexOf(pixels)
                                : -1;
    if (ahead >= 0) {
        const QImage& image = drawing_->prerendered->get().at(ahead);
        if (image.isNull())
            return {};
        out = QPixmap::fromImage(image);
        QPixmapCache::insert(key, out);
        return out;
    }
    QSvgRenderer* parsed = renderer();
    if (!parsed)
        return {};
    out = draw(*parsed, pixels, devicePixelRatio, opacity);
    QPixmapCache::insert(key, out);
    return out;
}

QIconEngine* SvgIconEngine::clone() const {
    auto* copy = new SvgIconEngine(path_, colours_);
    copy->drawing_ = drawing_;
    return copy;
}

QString SvgIconEngine::key() const {
    return QStringLiteral("DabswellSvgIconEngine");
}

bool SvgIconEngine::isNull() {
    // A drawing made ahead already tells that the file is one, without a parse here.
    if (!drawing_->parsed && drawing_->prerendered) {
        const QList<QImage>& images = drawing_->prerendered->get();
        if (!images.isEmpty() && !images.first().isNull())
            return false;
    }
    return renderer() == nullptr;
}

} // namespace dabswell
