#pragma once

#include <QString>

namespace dabswell::test {

// The ELAN I2C pad of the touchpad suite (tests/touchpad/data/elan-i2c.*): x 0..3200 and
// y 0..2000 in pad units, y growing downwards.
struct ElanPad {
    static constexpr int kMaxX = 3200;
    static constexpr int kMaxY = 2000;
    // Normalised touchpad coordinates (y = 1 at the top edge) in pad units.
    static int unitsX(double x) { return static_cast<int>(x * kMaxX + 0.5); }
    static int unitsY(double y) { return static_cast<int>((1.0 - y) * kMaxY + 0.5); }
};

// The first line of a recording: an empty report at time zero, from which the replay counts.
QString evemuStart();

// One short still fingertip tap at pad units (x, y) starting `at` seconds into a recording and
// lifting `hold` seconds later, as evemu event lines with tracking id `tracking`.
QString evemuTap(double at, int x, int y, int tracking, double hold = 0.09);

// A palm resting 0.3 s at pad units (x, y), hardly moving: 960 units (31 mm) long.
QString evemuPalm(double at, int x, int y, int tracking);

} // namespace dabswell::test
