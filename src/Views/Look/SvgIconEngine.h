#pragma once

#include <QColor>
#include <QIconEngine>
#include <QList>
#include <QSize>
#include <QString>

#include <memory>

class QSvgRenderer;

namespace dabswell {

// An icon drawn from one SVG file at whatever size and device pixel ratio it is asked for, so
// it stays crisp on HiDPI screens. Disabled icons are drawn faded. The file is read and parsed
// once, when first drawn or asked about, and the parse is shared by the icon's copies.
// A template drawing (a symbol) is drawn in the palette's text colour instead of its own, so it
// reads on light and dark palettes alike.
class SvgIconEngine : public QIconEngine {
public:
    enum class Colours { Own, Template };
    explicit SvgIconEngine(QString path, Colours colours = Colours::Own);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;
    bool isNull() override;

    // Starts drawing these device-pixel sizes (normal mode) on a pool thread, for a caller that
    // knows what will be asked for soon: asked for later, they are taken from there, waiting
    // if need be, instead of drawn then. The result is the same either way.
    void prerender(const QList<QSize>& pixelSizes);

    // The drawing at exactly `pixels` device pixels, shown at pixels / devicePixelRatio; null
    // when the file is not a drawing.
    static QPixmap render(const QString& path, const QSize& pixels, qreal devicePixelRatio = 1.0,
                          qreal opacity = 1.0);
    // A black-on-white drawing as a template: its ink in `ink`, its white marks clear.
    static QPixmap asTemplate(const QPixmap& drawing, const QColor& ink);
    // The colour a template is drawn in for an icon mode, from the application's palette.
    static QColor templateInk(QIcon::Mode mode);

private:
    struct Drawing;
    // The parsed file; null when it is not a drawing.
    QSvgRenderer* renderer();
    // render() for this icon's file, with its shared parse.
    QPixmap drawn(const QSize& pixels, qreal devicePixelRatio, qreal opacity);
    // drawn() for a mode: faded, or in the template's ink.
    QPixmap forMode(const QSize& pixels, qreal devicePixelRatio, QIcon::Mode mode);

    QString path_;
    Colours colours_;
    std::shared_ptr<Drawing> drawing_;
};

} // namespace dabswell
