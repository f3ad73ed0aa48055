#pragma once

#include <QColor>
#include <array>
#include <cstddef>

namespace dabswell::BindingColor {

// The eight colours that tell bindings apart by their place in the profile's list: blue,
// green, orange, purple, pink, teal, yellow, red. Built once on first use.
const std::array<QColor, 8>& palette();

// The colour of the binding at this position of its list (counted from 0, recorded or not).
QColor forIndex(std::size_t index);

} // namespace dabswell::BindingColor
