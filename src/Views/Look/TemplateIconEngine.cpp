#include "Views/Look/TemplateIconEngine.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <cmath>

namespace dabswell {

namespace {

// The drawing's shape filled with one colour, inside `area` of an image of `pixels`.
QImage solidShape(QSvgRenderer& renderer, const QSize& pixels, const QRectF& area,
                  const QColor& color) {
    QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QSizeF drawn = renderer.defaultSize();
    drawn.scale(area.size(), Qt::KeepAspectRatio);
    renderer.render(&p, QRectF(area.center() - QPointF(drawn.width(), drawn.height()) / 2, drawn));
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), color);
    return out;
}

} // namespace

TemplateIconEngine::TemplateIconEngine(QString drawingPath, std::optional<QColor> color,
                                       QString iconName)
    : path_(std::move(drawingPath)), color_(color), iconName_(std::move(iconName)) {}

QImage TemplateIconEngine::render(const QString& drawingPath, const QSize& pixels,
                                  std::optional<QColor> color) {
    QSvgRenderer renderer(drawingPath);
    if (!renderer.isValid() || pixels.isEmpty())
        return {};
    if (color)
        return solidShape(renderer, pixels, QRectF(QPointF(), pixels), *color);
    // Room for the outline all round; about one pixel in sixteen, at least one.
    const qreal width = std::max(1.0, std::round(std::min(pixels.width(), pixels.height()) / 16.0));
    const QRectF area = QRectF(QPointF(), pixels).adjusted(width, width, -width, -width);
    const QImage halo = solidShape(renderer, pixels, area, QColor::fromRgba(kOutline));
    const QImage glyph = solidShape(renderer, pixels, area, QColor::fromRgba(kGlyph));
    QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    constexpr int kDirections = 16;
    for (int i = 0; i < kDirections; ++i) {
        const qreal angle = 2 * M_PI * i / kDirections;
        p.drawImage(QPointF(width * std::cos(angle), width * std::sin(angle)), halo);
    }
    p.drawImage(QPointF(), glyph);
    return out;
}

void TemplateIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                               QIcon::State state) {
    Q_UNUSED(mode);
    Q_UNUSED(state);
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QImage image = render(path_, rect.size() * dpr, color_);
    image.setDevicePixelRatio(dpr);
    painter->drawImage(rect.topLeft(), image);
}

QPixmap TemplateIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    Q_UNUSED(mode);
    Q_UNUSED(state);
    return QPixmap::fromImage(render(path_, size, color_));
}

QIconEngine* TemplateIconEngine::clone() const {
    return new TemplateIconEngine(path_, color_, iconName_);
}

QString TemplateIconEngine::key() const {
    return QStringLiteral("DabswellTemplateIconEngine");
}

QString TemplateIconEngine::iconName() {
    return iconName_;
}

bool TemplateIconEngine::isNull() {
    return !QSvgRenderer(path_).isValid();
}

} // namespace dabswell
