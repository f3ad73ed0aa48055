#pragma once

namespace dabswell {

// One recorded touchpad position: x 0 at the left edge to 1 at the right, y 0 at the bottom
// to 1 at the top.
struct TapSample {
    double x = 0.0;
    double y = 0.0;

    friend bool operator==(const TapSample&, const TapSample&) = default;
};

} // namespace dabswell
