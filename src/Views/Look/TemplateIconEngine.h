#pragma once

#include <QColor>
#include <QIconEngine>
#include <QImage>
#include <QString>

#include <optional>

namespace dabswell {

// A template image: a one-colour glyph cut from an SVG drawing (only its shape counts). It is
// drawn in the colour the panel asks for, or, while no colour is known, dark with a light
// outline, so it reads on light and dark panels alike. Its icon name is the symbolic theme icon
// a tray host recolours itself (empty: none).
class TemplateIconEngine : public QIconEngine {
public:
    TemplateIconEngine(QString drawingPath, std::optional<QColor> color, QString iconName = {});

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;
    QString iconName() override;
    bool isNull() override;

    static constexpr QRgb kGlyph = 0xff1e1e1e;
    static constexpr QRgb kOutline = 0xfff4f4f4;

    // The glyph at exactly `pixels` device pixels; null when the file is not a drawing.
    static QImage render(const QString& drawingPath, const QSize& pixels,
                         std::optional<QColor> color);

private:
    QString path_;
    std::optional<QColor> color_;
    QString iconName_;
};

} // namespace dabswell
