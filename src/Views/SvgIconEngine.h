#pragma once

#include <QIconEngine>
#include <QString>

namespace dabswell {

// An icon drawn from one SVG file at whatever size and device pixel ratio it is asked for, so
// it stays crisp on HiDPI screens. Disabled icons are drawn faded.
class SvgIconEngine : public QIconEngine {
public:
    explicit SvgIconEngine(QString path);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;
    bool isNull() override;

    // The drawing at exactly `pixels` device pixels, shown at pixels / devicePixelRatio; null
    // when the file is not a drawing.
    static QPixmap render(const QString& path, const QSize& pixels, qreal devicePixelRatio = 1.0,
                          qreal opacity = 1.0);

private:
    QString path_;
    bool valid_ = false;
};

} // namespace dabswell
