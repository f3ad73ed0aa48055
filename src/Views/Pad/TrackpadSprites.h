#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QPointF>
#include <QSizeF>
#include <QStaticText>
#include <QString>
#include <optional>

class QPainter;

namespace dabswell {

// Rendered marks of the touchpad pictures, kept between paints: a picture follows every
// touchpad frame, and antialiased shapes cost far more to rasterise than to copy. Each mark is
// drawn once with QPainter at the screen's pixel ratio and then copied centred on its point.
class TrackpadSprites {
public:
    // Marks drawn while one lives, all onto this painter's device: its pixel ratio is read once.
    class Batch {
    public:
        Batch(TrackpadSprites& sprites, QPainter& painter);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        TrackpadSprites& sprites_;
    };

    // The face, outline and cross-hair of a pad of this size, at the painter's origin.
    void drawBase(QPainter& painter, const QSizeF& pad);
    // A circle of this diameter, filled and then outlined (either may be transparent).
    void drawCircle(QPainter& painter, const QPointF& centre, double diameter, const QColor& fill,
                    const QColor& stroke, double strokeWidth);
    // Text centred in a circle (the numbered sample dots).
    void drawNumberedDot(QPainter& painter, const QPointF& centre, double diameter,
                         const QColor& fill, const QString& text, const QFont& font,
                         const QColor& textColour);
    // A name on a rounded plate of this size (the text inset 5 left and right and 2 above and
    // below) with a coloured edge, centred on its point. The text comes from `laidOut` (plain
    // text, laid out at its first paint and kept for the next) unless that is empty.
    void drawLabel(QPainter& painter, const QPointF& centre, const QString& text,
                   const QStaticText& laidOut, const QSizeF& box, const QFont& font,
                   const QColor& textColour, const QColor& plate, const QColor& edge);

private:
    template <typename Size, typename Render>
    void draw(QPainter& painter, QByteArray& key, const QPointF& centre, Size sizeOf,
              Render render);
    qreal pixelRatio(QPainter& painter) const;
    static void blit(QPainter& painter, const QPointF& centre, const QPixmap& sprite, qreal ratio);
    const QString& fontKey(const QFont& font);

    QHash<QByteArray, QPixmap> cache_;
    QByteArray key_;
    std::optional<qreal> batchRatio_;
    QFont lastFont_;
    QString lastFontKey_;
    QFont lastTextFont_;
    qreal lastAscent_ = 0.0;
};

} // namespace dabswell
