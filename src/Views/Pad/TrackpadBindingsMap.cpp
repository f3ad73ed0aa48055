#include "Views/Pad/TrackpadBindingsMap.h"

#include "Views/Look/Style.h"
#include "Views/Pad/BindingColor.h"
#include "Views/Pad/TrackpadGeometry.h"
#include "Views/Pad/TrackpadPadPainter.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QVBoxLayout>
#include <cmath>

namespace dabswell {

namespace {
QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}
} // namespace

// The pad with room around it; its height follows the width it is given.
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
        const QRectF pad = padRect(QRectF(0, 0, width, kMaxHeight + kMarginTop + kMarginBottom));
        return static_cast<int>(std::ceil(pad.height() + kMarginTop + kMarginBottom));
    }
    QSize sizeHint() const override {
        const int width =
            static_cast<int>(kMaxHeight * TrackpadGeometry::kAspectRatio + 2 * kMarginSide);
        return QSize(width, heightForWidth(width));
    }
    QSize minimumSizeHint() const override {
        return QSize(static_cast<int>(2 * kMarginSide + 80), heightForWidth(2 * kMarginSide + 80));
    }
    static QRectF padRect(const QRectF& area) {
        return TrackpadGeometry::fitPad(
            area.adjusted(kMarginSide, kMarginTop, -kMarginSide, -kMarginBottom), kMaxHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF pad = padRect(QRectF(rect()));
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
}

void TrackpadBindingsMap::setBindings(std::vector<TapPositionMapping> bindings) {
    bindings_ = std::move(bindings);
    summary_->setText(summary(bindings_));
    canvas_->update();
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

std::vector<TrackpadBindingsMap::Mark>
TrackpadBindingsMap::marks(const std::vector<TapPositionMapping>& bindings, const QSizeF& pad) {
    std::vector<Mark> out;
    out.reserve(bindings.size());
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        const TapPositionMapping& b = bindings[i];
        if (!b.isRecorded())
            continue;
        const TapSample mean = b.centre();
        const QPointF centre = TrackpadGeometry::point(mean.x, mean.y, pad);
        out.push_back(Mark{b.id, b.name, BindingColor::forIndex(i), centre, b.matchRadius(),
                           centre + QPointF(0, kLabelOffset)});
    }
    return out;
}

void TrackpadBindingsMap::paint(QPainter& p, const QSizeF& pad) const {
    sprites_.drawBase(p, pad);
    paintPad(p, pad);
}

void TrackpadBindingsMap::paintPad(QPainter& p, const QSizeF& pad) const {
    const std::vector<Mark> all = marks(bindings_, pad);
    for (const Mark& m : all)
        sprites_.drawCircle(p, m.centre, TrackpadGeometry::zone(m.centre, m.radius, pad).width(),
                            withAlpha(m.colour, 0.15), withAlpha(m.colour, 0.45), 1.0);
    const QFont font = TrackpadPadPainter::systemFont(10, QFont::DemiBold);
    const QColor plate = withAlpha(QApplication::palette().color(QPalette::Window), 0.85);
    const QColor text = QApplication::palette().color(QPalette::WindowText);
    for (const Mark& m : all) {
        sprites_.drawCircle(p, m.centre, kDotSide, m.colour, Qt::white, 2.0);
        sprites_.drawLabel(p, m.labelCentre, m.name, font, text, plate, m.colour);
    }
}

} // namespace dabswell
