#include "Views/Pad/TrackpadSprites.h"

#include "Views/Pad/TrackpadPadPainter.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <cmath>

namespace dabswell {

namespace {
// Enough for every mark of a large profile; past it the cache starts over.
constexpr qsizetype kMaxEntries = 1024;
// Marks up to this many pixels are kept; a pad of the largest size has about 92 000.
constexpr qint64 kMaxSpritePixels = 512 * 512;

// The cache key of a mark: its kind and every value its look depends on, as raw bytes.
class Key {
public:
    // Written into a buffer kept between marks: most keys find a sprite and are dropped.
    Key(QByteArray& buffer, char kind) : bytes_(buffer) {
        bytes_.resize(0);
        bytes_.reserve(96);
        bytes_.append(kind);
    }
    Key& operator<<(double v) {
        bytes_.append(reinterpret_cast<const char*>(&v), sizeof v);
        return *this;
    }
    Key& operator<<(const QColor& c) {
        const QRgb rgba = c.rgba();
        bytes_.append(reinterpret_cast<const char*>(&rgba), sizeof rgba);
        return *this;
    }
    Key& operator<<(const QString& text) {
        const qsizetype size = text.size();
        bytes_.append(reinterpret_cast<const char*>(&size), sizeof size);
        bytes_.append(reinterpret_cast<const char*>(text.utf16()),
                      static_cast<qsizetype>(text.size() * sizeof(char16_t)));
        return *this;
    }
    QByteArray& bytes() { return bytes_; }

private:
    QByteArray& bytes_;
};
} // namespace

qreal TrackpadSprites::pixelRatio(QPainter& painter) const {
    if (batchRatio_)
        return *batchRatio_;
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

TrackpadSprites::Batch::Batch(TrackpadSprites& sprites, QPainter& painter) : sprites_(sprites) {
    sprites_.batchRatio_.reset();
    sprites_.batchRatio_ = sprites_.pixelRatio(painter);
}

TrackpadSprites::Batch::~Batch() {
    sprites_.batchRatio_.reset();
}

const QString& TrackpadSprites::fontKey(const QFont& font) {
    if (!(font == lastFont_) || lastFontKey_.isEmpty()) {
        lastFont_ = font;
        lastFontKey_ = font.key();
    }
    return lastFontKey_;
}

template <typename Size, typename Render>
void TrackpadSprites::draw(QPainter& painter, QByteArray& key, const QPointF& centre, Size sizeOf,
                           Render render) {
    const qreal ratio = pixelRatio(painter);
    key.append(reinterpret_cast<const char*>(&ratio), sizeof ratio);
    auto it = cache_.find(key);
    if (it != cache_.end()) {
        blit(painter, centre, *it, ratio);
        return;
    }
    const QSizeF size = sizeOf();
    const QSize pixels(static_cast<int>(std::ceil(size.width() * ratio)),
                       static_cast<int>(std::ceil(size.height() * ratio)));
    if (static_cast<qint64>(pixels.width()) * pixels.height() > kMaxSpritePixels) {
        // A mark far larger than the pad (a zone of a huge radius) is drawn straight away.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(centre.x() - size.width() / 2.0, centre.y() - size.height() / 2.0);
        render(painter, size);
        painter.restore();
        return;
    }
    {
        if (cache_.size() >= kMaxEntries)
            cache_.clear();
        QPixmap sprite(pixels.expandedTo(QSize(1, 1)));
        sprite.setDevicePixelRatio(ratio);
        sprite.fill(Qt::transparent);
        QPainter p(&sprite);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        render(p, QSizeF(pixels) / ratio);
        p.end();
        it = cache_.insert(key, sprite);
    }
    blit(painter, centre, *it, ratio);
}

void TrackpadSprites::blit(QPainter& painter, const QPointF& centre, const QPixmap& sprite,
                           qreal ratio) {
    const QSizeF logical = QSizeF(sprite.size()) / ratio;
    // Whole pixels: a copy, never a resampling.
    painter.drawPixmap(QPoint(qRound(centre.x() - logical.width() / 2.0),
                              qRound(centre.y() - logical.height() / 2.0)),
                       sprite);
}

void TrackpadSprites::drawBase(QPainter& painter, const QSizeF& pad) {
    // One pixel of room on each side for the outline's antialiased edge.
    draw(
        painter, (Key(key_, 'b') << pad.width() << pad.height()).bytes(),
        QPointF(pad.width() / 2.0, pad.height() / 2.0), [&] { return pad + QSizeF(2, 2); },
        [&](QPainter& p, const QSizeF&) {
            p.translate(1, 1);
            TrackpadPadPainter::paintBase(p, pad);
        });
}

void TrackpadSprites::drawCircle(QPainter& painter, const QPointF& centre, double diameter,
                                 const QColor& fill, const QColor& stroke, double strokeWidth) {
    if (!(diameter > 0))
        return;
    const double side = std::ceil(diameter + strokeWidth + 2);
    draw(
        painter, (Key(key_, 'c') << diameter << fill << stroke << strokeWidth).bytes(), centre,
        [&] { return QSizeF(side, side); },
        [&](QPainter& p, const QSizeF& size) {
            const QRectF circle((size.width() - diameter) / 2.0, (size.height() - diameter) / 2.0,
                                diameter, diameter);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawEllipse(circle);
            if (strokeWidth > 0 && stroke.alpha() > 0) {
                p.setPen(QPen(stroke, strokeWidth));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(circle);
            }
        });
}

void TrackpadSprites::drawNumberedDot(QPainter& painter, const QPointF& centre, double diameter,
                                      const QColor& fill, const QString& text, const QFont& font,
                                      const QColor& textColour) {
    QByteArray& key =
        (Key(key_, 'd') << diameter << fill << text << fontKey(font) << textColour).bytes();
    const auto size = [&] {
        // Wide enough for a number wider than the dot.
        const QFontMetricsF metrics(font);
        return QSizeF(std::ceil(std::max(diameter + 2, metrics.horizontalAdvance(text) + 2) + 1),
                      std::ceil(std::max(diameter, metrics.height()) + 2));
    };
    draw(painter, key, centre, size, [&](QPainter& p, const QSizeF& area) {
        const QRectF dot((area.width() - diameter) / 2.0, (area.height() - diameter) / 2.0,
                         diameter, diameter);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(dot);
        p.setFont(font);
        p.setPen(textColour);
        p.drawText(QRectF(QPointF(0, 0), area), Qt::AlignCenter | Qt::TextSingleLine, text);
    });
}

void TrackpadSprites::drawLabel(QPainter& painter, const QPointF& centre, const QString& text,
                                const QStaticText& laidOut, const QSizeF& box, const QFont& font,
                                const QColor& textColour, const QColor& plate, const QColor& edge) {
    // The plate is kept by its size and colours, so thousands of names share a few plates; the
    // text itself is drawn from the font's glyph cache. One more point around the plate for the
    // edge's stroke.
    QByteArray& key = (Key(key_, 'l') << box.width() << box.height() << plate << edge).bytes();
    draw(
        painter, key, centre, [&] { return box + QSizeF(2, 2); },
        [&](QPainter& p, const QSizeF& area) {
            const QRectF plateRect((area.width() - box.width()) / 2.0,
                                   (area.height() - box.height()) / 2.0, box.width(), box.height());
            p.setPen(QPen(edge, 1.0));
            p.setBrush(plate);
            p.drawRoundedRect(plateRect, 4.0, 4.0);
        });
    const QSizeF area = box + QSizeF(2, 2);
    const qreal ratio = pixelRatio(painter);
    // Where blit() put the plate, in whole pixels; the text inset 5 left and 2 above.
    const QPointF origin(qRound(centre.x() - std::ceil(area.width() * ratio) / ratio / 2.0),
                         qRound(centre.y() - std::ceil(area.height() * ratio) / ratio / 2.0));
    if (!(font == painter.font()))
        painter.setFont(font);
    // A pen of this colour set once serves every label.
    const QPen& pen = painter.pen();
    if (pen.style() != Qt::SolidLine || pen.color() != textColour)
        painter.setPen(textColour);
    const QPointF topLeft = origin + QPointF(1.0 + 5.0, 1.0 + 2.0);
    if (!laidOut.text().isEmpty()) {
        // Its baseline lies one ascent of the font below its top-left corner.
        painter.drawStaticText(topLeft, laidOut);
        return;
    }
    if (!(font == lastTextFont_)) {
        lastTextFont_ = font;
        lastAscent_ = QFontMetricsF(font).ascent();
    }
    painter.drawText(topLeft + QPointF(0.0, lastAscent_), text);
}

} // namespace dabswell
