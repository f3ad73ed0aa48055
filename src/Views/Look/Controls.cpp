#include "Views/Look/Controls.h"

#include "Views/Look/ButtonStyles.h"
#include "Views/Look/Contrast.h"
#include "Views/Look/FormSlider.h"
#include "Views/Look/PaletteWatch.h"

#include <QApplication>
#include <QCheckBox>
#include <QPalette>
#include <QSlider>

#include <algorithm>

namespace dabswell::Controls {

namespace {
// The style draws outlines in the window colour darkened by 140%; check boxes lighten that
// again by 10%. A control's window role is set so that the outline lands on the colour wanted.
constexpr int kStyleDarkens = 140;
constexpr int kCheckBoxLightens = 110;

QPalette withOutline(const QPalette& palette, int lightens) {
    QPalette p = palette;
    QColor window = outline(palette).toHsv();
    window.setHsv(window.hsvHue(), window.hsvSaturation(),
                  std::min(255, window.value() * kStyleDarkens / lightens));
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        p.setColor(group, QPalette::Window, window);
    return p;
}
} // namespace

QColor outline(const QPalette& palette) {
    // Against everything an outline borders: the window, the boxes on it, and the faces and
    // grooves drawn from the button colour (a shade darker on a light palette, lighter on a
    // dark one).
    const QColor button = palette.color(QPalette::Active, QPalette::Button);
    QColor c = palette.color(QPalette::Active, QPalette::Mid);
    for (const QColor& against : {palette.color(QPalette::Active, QPalette::Window),
                                  palette.color(QPalette::Active, QPalette::Base), button,
                                  button.darker(115), button.lighter(125)})
        c = Contrast::readable(c, against, ButtonStyles::kOutlineContrast);
    return c;
}

QPalette readablePalette(const QPalette& palette) {
    return withOutline(palette, 100);
}

QPalette checkBoxPalette(const QPalette& palette) {
    return withOutline(palette, kCheckBoxLightens);
}

void outlineCheckBoxes(QWidget* widget) {
    const auto restyle = [widget] {
        widget->setPalette(checkBoxPalette(QApplication::palette(widget)));
    };
    restyle();
    PaletteWatch::follow(widget, restyle);
}

QCheckBox* checkBox(const QString& text, QWidget* parent) {
    auto* box = new QCheckBox(ButtonStyles::asWritten(text), parent);
    outlineCheckBoxes(box);
    return box;
}

FormSlider* slider(QWidget* parent) {
    auto* s = new FormSlider(Qt::Horizontal, parent);
    const auto restyle = [s] { s->setPalette(readablePalette(QApplication::palette(s))); };
    restyle();
    PaletteWatch::follow(s, restyle);
    return s;
}

} // namespace dabswell::Controls
