#pragma once

#include <QProxyStyle>

class QWidget;

namespace dabswell {

// The style the kit's push buttons are drawn with: the application's style for everything but
// the face, the outline and the text colour, which come from ButtonStyles::colors for the
// button's look, worked out from the palette at each paint. One per application, made on first
// use; sizes are the application style's, with tighter margins at the small control size.
class ButtonPainter : public QProxyStyle {
public:
    static ButtonPainter* instance();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override;

private:
    explicit ButtonPainter(QStyle* base);
};

} // namespace dabswell
