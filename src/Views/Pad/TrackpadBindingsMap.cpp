#include "Views/Pad/TrackpadBindingsMap.h"

#include "Views/Look/OneLineText.h"
#include "Views/Look/Style.h"
#include "Views/Pad/BindingColor.h"
#include "Views/Pad/TrackpadGeometry.h"
#include "Views/Pad/TrackpadPadPainter.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QRawFont>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace dabswell {

namespace {
QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}
} // namespace

// The pad with room around it for the marks; its height follows the width it is given.
class TrackpadBindingsMap::Canvas : public QWidget {
public:
    explicit Canvas(TrackpadBindingsMap* map) : QWidget(map), map_(map) {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setObjectName(QStringLiteral("tap.mapCanvas"));
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        return static_cast<int>(std::ceil(map_->placement(width).height));
    }
    QSize sizeHint() const override {
        const QSizeF pad(kMaxHeight * TrackpadGeometry::kAspectRatio, kMaxHeight);
        const QMarginsF room = TrackpadGeometry::room(map_->marksBounds(pad), pad);
        const int width = static_cast<int>(std::ceil(pad.width() + room.left() + room.right()));
        return QSize(width, heightForWidth(width));
    }
    QSize minimumSizeHint() const override {
        constexpr int kNarrowest = 120;
        return QSize(kNarrowest, heightForWidth(kNarrowest));
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setClipRect(event->rect());
        const QRectF pad = map_->placement(width()).pad;
        p.translate(pad.topLeft().toPoint());
        map_->paint(p, pad.size());
    }

private:
    TrackpadBindingsMap* map_;
};

TrackpadBindingsMap::TrackpadBindingsMap(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("All bindings on trackpad"), this);
    title->setFont(Style::semibold(Style::font(Style::TextStyle::Caption)));
    header->addWidget(title);
    header->addStretch(1);
    summary_ = new QLabel(summary(bindings_), this);
    summary_->setObjectName(QStringLiteral("tap.mapSummary"));
    Style::apply(summary_, Style::TextStyle::Caption, Style::Foreground::Secondary);
    header->addWidget(summary_);
    column->addLayout(header);
    canvas_ = new Canvas(this);
    column->addWidget(canvas_);
    layOut_ = new QTimer(this);
    layOut_->setInterval(0);
    connect(layOut_, &QTimer::timeout, this, &TrackpadBindingsMap::layOutLabels);
}

void TrackpadBindingsMap::layOutLabels() {
    // Small steps, so input between them is handled at once.
    constexpr std::size_t kStep = 500;
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    scratch.setDevicePixelRatio(canvas_->devicePixelRatioF());
    QPainter p(&scratch);
    p.setFont(labelFont());
    const std::size_t end = std::min(labelTexts_.size(), laidOut_ + kStep);
    for (; laidOut_ < end; ++laidOut_)
        if (!labelTexts_[laidOut_].text().isEmpty())
            p.drawStaticText(QPointF(0, 0), labelTexts_[laidOut_]);
    p.end();
    // The picture looks the same either way: nothing to redraw.
    if (laidOut_ >= labelTexts_.size())
        layOut_->stop();
}

void TrackpadBindingsMap::setBindings(std::vector<TapPositionMapping> bindings) {
    bindings_ = std::move(bindings);
    labelBoxes_.clear();
    labelBoxes_.reserve(bindings_.size());
    labelTexts_.clear();
    labelTexts_.reserve(bindings_.size());
    const QFont font = labelFont();
    if (!(font == labelCacheFont_)) {
        labelCache_.clear();
        labelCacheFont_ = font;
    }
    unitMarks_ = marks(bindings_, QSizeF(1.0, 1.0), &labelBoxes_, &labelTexts_, &labelCache_);
    laidOut_ = 0;
    layOut_->start();
    placed_.reset();
    summary_->setText(summary(bindings_));
    canvas_->updateGeometry();
    canvas_->update();
}

QFont TrackpadBindingsMap::labelFont() {
    return TrackpadPadPainter::systemFont(10, QFont::DemiBold);
}

QRectF TrackpadBindingsMap::marksBounds(const QSizeF& pad) const {
    QRectF out;
    for (std::size_t i = 0; i < unitMarks_.size(); ++i) {
        const Mark& m = unitMarks_[i];
        const QPointF centre(m.centre.x() * pad.width(), m.centre.y() * pad.height());
        // Each with the sprite's pixel of room around its stroke.
        if (m.radius > 0)
            out |= TrackpadGeometry::mark(
                centre, TrackpadGeometry::zone(centre, m.radius, pad).width() + 3.0);
        out |= TrackpadGeometry::mark(centre, kDotSide + 4.0);
        const QSizeF box = labelBoxes_[i] + QSizeF(3.0, 3.0);
        out |= QRectF(centre.x() - box.width() / 2.0,
                      centre.y() + kLabelOffset - box.height() / 2.0, box.width(), box.height());
    }
    return out;
}

TrackpadGeometry::Placement TrackpadBindingsMap::placement(int width) const {
    if (!placed_ || placed_->first != width)
        placed_.emplace(
            width, TrackpadGeometry::place(width, kMaxHeight,
                                           [this](const QSizeF& pad) { return marksBounds(pad); }));
    return placed_->second;
}

QString TrackpadBindingsMap::summary(const std::vector<TapPositionMapping>& bindings) {
    const auto n = static_cast<qlonglong>(bindings.size());
    qlonglong m = 0;
    for (const TapPositionMapping& b : bindings)
        m += b.isRecorded() ? 1 : 0;
    return QString::number(n) + QStringLiteral(" binding") +
           (n == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" \u00B7 ") +
           QString::number(m) + QStringLiteral(" recorded");
}

namespace {
// Names measured before keep their label (a switch back to a large profile measures nothing);
// past this many the cache starts over.
constexpr qsizetype kMaxCachedLabels = 50000;

// The label's text and its width. Most names fit: measured once, cut only when they do not.
TrackpadBindingsMap::Label label(const QString& name, const QFontMetricsF& metrics,
                                 const QRawFont& glyphs, TrackpadBindingsMap::LabelCache* cache) {
    if (cache) {
        const auto it = cache->find(name);
        if (it != cache->end())
            return *it;
    }
    TrackpadBindingsMap::Label out;
    out.text = OneLineText::of(name);
    out.width = metrics.horizontalAdvance(out.text);
    if (out.width > TrackpadBindingsMap::kMaxLabelTextWidth) {
        out.text =
            metrics.elidedText(out.text, Qt::ElideRight, TrackpadBindingsMap::kMaxLabelTextWidth);
        out.width = metrics.horizontalAdvance(out.text);
    }
    // A static text puts its line's baseline below the tallest font in it, so only a text
    // wholly in the label's font is kept laid out; one with fallback glyphs is drawn as before.
    bool inFont = true;
    for (qsizetype k = 0; inFont && k < out.text.size(); ++k) {
        char32_t c = out.text.at(k).unicode();
        if (QChar::isHighSurrogate(c) && k + 1 < out.text.size() &&
            out.text.at(k + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(out.text.at(k), out.text.at(k + 1));
            ++k;
        }
        inFont = glyphs.supportsCharacter(c);
    }
    if (inFont) {
        out.laidOut.setText(out.text);
        // A name is shown as typed, never read as markup.
        out.laidOut.setTextFormat(Qt::PlainText);
    }
    if (cache) {
        if (cache->size() >= kMaxCachedLabels)
            cache->clear();
        cache->insert(name, out);
    }
    return out;
}
} // namespace

std::vector<TrackpadBindingsMap::Mark>
TrackpadBindingsMap::marks(const std::vector<TapPositionMapping>& bindings, const QSizeF& pad) {
    return marks(bindings, pad, nullptr, nullptr, nullptr);
}

std::vector<TrackpadBindingsMap::Mark>
TrackpadBindingsMap::marks(const std::vector<TapPositionMapping>& bindings, const QSizeF& pad,
                           std::vector<QSizeF>* labelBoxes, std::vector<QStaticText>* labelTexts,
                           LabelCache* cache) {
    std::vector<Mark> out;
    out.reserve(bindings.size());
    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    // The font itself, without the fonts that stand in for glyphs it lacks.
    const QRawFont glyphs = QRawFont::fromFont(font);
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        const TapPositionMapping& b = bindings[i];
        if (!b.isRecorded())
            continue;
        const TapSample mean = b.centre();
        const QPointF centre = TrackpadGeometry::point(mean.x, mean.y, pad);
        const Label text = label(b.name, metrics, glyphs, cache);
        out.push_back(Mark{b.id, b.name, text.text, BindingColor::forIndex(i), centre,
                           b.matchRadius(), centre + QPointF(0, kLabelOffset)});
        // The plate with the text inset 5 left and right and 2 above and below.
        if (labelBoxes)
            labelBoxes->emplace_back(std::ceil(text.width) + 10.0, metrics.height() + 4.0);
        if (labelTexts)
            labelTexts->push_back(text.laidOut);
    }
    return out;
}

void TrackpadBindingsMap::paint(QPainter& p, const QSizeF& pad) const {
    sprites_.drawBase(p, pad);
    paintPad(p, pad);
}

void TrackpadBindingsMap::paintPad(QPainter& p, const QSizeF& pad) const {
    const auto centreOf = [&pad](const Mark& m) {
        return QPointF(m.centre.x() * pad.width(), m.centre.y() * pad.height());
    };
    // A repaint of a strip (the list scrolled under the picture) draws only what falls in it.
    const std::optional<QRectF> clip =
        p.hasClipping() ? std::optional<QRectF>(p.clipBoundingRect()) : std::nullopt;
    const auto seen = [&clip](const QRectF& r) { return !clip || clip->intersects(r); };
    const TrackpadSprites::Batch batch(sprites_, p);
    for (const Mark& m : unitMarks_) {
        const QPointF centre = centreOf(m);
        const double diameter = TrackpadGeometry::zone(centre, m.radius, pad).width();
        if (seen(TrackpadGeometry::mark(centre, diameter + 4.0)))
            sprites_.drawCircle(p, centre, diameter, withAlpha(m.colour, 0.15),
                                withAlpha(m.colour, 0.45), 1.0);
    }
    const QFont font = labelFont();
    const QColor plate = withAlpha(QApplication::palette().color(QPalette::Window), 0.85);
    const QColor text = QApplication::palette().color(QPalette::WindowText);
    p.save();
    for (std::size_t i = 0; i < unitMarks_.size(); ++i) {
        const Mark& m = unitMarks_[i];
        const QPointF centre = centreOf(m);
        const QPointF labelCentre = centre + QPointF(0, kLabelOffset);
        const QSizeF box = labelBoxes_[i] + QSizeF(4.0, 4.0);
        if (seen(TrackpadGeometry::mark(centre, kDotSide + 4.0)))
            sprites_.drawCircle(p, centre, kDotSide, m.colour, Qt::white, 2.0);
        if (seen(QRectF(labelCentre - QPointF(box.width(), box.height()) / 2.0, box)))
            sprites_.drawLabel(p, labelCentre, m.label, i < laidOut_ ? labelTexts_[i] : noText_,
                               labelBoxes_[i], font, text, plate, m.colour);
    }
    p.restore();
}

} // namespace dabswell
