#pragma once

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
class SvgIconEngine : public QIconEngine {
public:
    explicit SvgIconEngine(QString path);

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

private:
    struct Drawing;
    // The parsed file; null when it is not a drawing.
    QSvgRenderer* renderer();
    // render() for this icon's file, with its shared parse.
    QPixmap drawn(const QSize& pixels, qreal devicePixelRatio, qreal opacity);

    QString path_;
    std::shared_ptr<Drawing> drawing_;
};

} // namespace dabswell
