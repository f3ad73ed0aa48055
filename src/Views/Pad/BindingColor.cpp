#include "Views/Pad/BindingColor.h"

#include "Views/Look/Style.h"

namespace dabswell::BindingColor {

const std::array<QColor, 8>& palette() {
    static const std::array<QColor, 8> colours = {
        Style::blue(), Style::green(), Style::orange(), Style::purple(),
        Style::pink(), Style::teal(),  Style::yellow(), Style::red(),
    };
    return colours;
}

QColor forIndex(std::size_t index) {
    return palette()[index % palette().size()];
}

} // namespace dabswell::BindingColor
