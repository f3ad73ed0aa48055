#pragma once

#include "Models/TapPositionMapping.h"
#include "Views/Pad/TrackpadGeometry.h"
#include "Views/Pad/TrackpadSprites.h"

#include <QFont>
#include <QHash>
#include <optional>
#include <utility>

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QStaticText>
#include <QString>
#include <QUuid>
#include <QWidget>
#include <vector>

class QLabel;
class QPainter;
class QTimer;

namespace dabswell {

// The overview picture of the bindings box: every recorded binding of the list with its match
// zone, a dot in its colour at the centre of its samples and its name. Draws its input only.
class TrackpadBindingsMap : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMaxHeight = 240.0;
    static constexpr double kDotSide = 14.0;
    static constexpr double kLabelOffset = 16.0;
    // A longer name is cut with "…" on its label.
    static constexpr int kMaxLabelTextWidth = 160;

    // One recorded binding's marks on a pad of a given size (origin at its top-left).
    struct Mark {
        QUuid id;
        QString name;
        // The name as the label shows it: on one line, cut with "…" past kMaxLabelTextWidth.
        QString label;
        QColor colour;
        QPointF centre;
        double radius = 0.0;
        QPointF labelCentre;
        friend bool operator==(const Mark&, const Mark&) = default;
    };

    explicit TrackpadBindingsMap(QWidget* parent = nullptr);

    void setBindings(std::vector<TapPositionMapping> bindings);
    const std::vector<TapPositionMapping>& bindings() const { return bindings_; }

    // "N binding(s) · M recorded".
    static QString summary(const std::vector<TapPositionMapping>& bindings);
    // The marks of the recorded bindings in list order; unrecorded ones still take their
    // place in the palette.
    static std::vector<Mark> marks(const std::vector<TapPositionMapping>& bindings,
                                   const QSizeF& pad);
    // Everything above the shared layers, onto a pad of this size at the painter's origin.
    void paintPad(QPainter& painter, const QSizeF& pad) const;
    // The shared layers and then paintPad().
    void paint(QPainter& painter, const QSizeF& pad) const;
    // What the marks cover on a pad of this size, in its coordinates; may reach past it.
    QRectF marksBounds(const QSizeF& pad) const;
    // The pad in the picture (below the header) of this width, and the picture's height.
    TrackpadGeometry::Placement placement(int width) const;
    static QFont labelFont();
    // A name's label text, its width and its text laid out for drawing (empty when the text
    // needs glyphs from another font).
    struct Label {
        QString text;
        double width = 0.0;
        QStaticText laidOut;
    };
    using LabelCache = QHash<QString, Label>;

private:
    class Canvas;
    // marks(), also giving each label's plate size.
    static std::vector<Mark> marks(const std::vector<TapPositionMapping>& bindings,
                                   const QSizeF& pad, std::vector<QSizeF>* labelBoxes,
                                   std::vector<QStaticText>* labelTexts, LabelCache* cache);
    std::vector<TapPositionMapping> bindings_;
    // The marks on a pad of 1 × 1, with their labels' plate sizes, kept from setBindings().
    std::vector<Mark> unitMarks_;
    std::vector<QSizeF> labelBoxes_;
    // Each mark's label text, shared with the cache. The first laidOut_ are laid out in idle
    // time after a change (a paint before draws the others as plain text).
    std::vector<QStaticText> labelTexts_;
    std::size_t laidOut_ = 0;
    QTimer* layOut_ = nullptr;
    QStaticText noText_;
    void layOutLabels();
    LabelCache labelCache_;
    QFont labelCacheFont_;
    mutable std::optional<std::pair<int, TrackpadGeometry::Placement>> placed_;
    QLabel* summary_ = nullptr;
    Canvas* canvas_ = nullptr;
    mutable TrackpadSprites sprites_;
};

} // namespace dabswell
