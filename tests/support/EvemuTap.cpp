#include "support/EvemuTap.h"

namespace dabswell::test {

QString evemuTap(double at, int x, int y, int tracking, double hold) {
    QString out;
    const auto line = [&out](double t, const char* type, const char* code, int value) {
        const long long whole = static_cast<long long>(t);
        const long long micros = static_cast<long long>((t - whole) * 1e6 + 0.5);
        // Microseconds unpadded: umockdev reads zero-padded ones as octal.
        out += QStringLiteral("E: %1.%2 %3 %4 %5\n")
                   .arg(whole)
                   .arg(micros)
                   .arg(QLatin1String(type), QLatin1String(code))
                   .arg(value);
    };
    line(at, "0003", "002f", 0);        // ABS_MT_SLOT
    line(at, "0003", "0039", tracking); // ABS_MT_TRACKING_ID
    line(at, "0003", "0035", x);        // ABS_MT_POSITION_X
    line(at, "0003", "0036", y);        // ABS_MT_POSITION_Y
    line(at, "0003", "0030", 256);      // ABS_MT_TOUCH_MAJOR
    line(at, "0003", "0031", 192);      // ABS_MT_TOUCH_MINOR
    line(at, "0003", "003a", 40);       // ABS_MT_PRESSURE
    line(at, "0001", "014a", 1);        // BTN_TOUCH
    line(at, "0001", "0145", 1);        // BTN_TOOL_FINGER
    line(at, "0000", "0000", 0);
    const int steps = 3;
    for (int i = 1; i <= steps; ++i) {
        const double t = at + hold * i / (steps + 1);
        line(t, "0003", "003a", 44);
        line(t, "0000", "0000", 0);
    }
    const double up = at + hold;
    line(up, "0003", "002f", 0);
    line(up, "0003", "0039", -1);
    line(up, "0001", "014a", 0);
    line(up, "0001", "0145", 0);
    line(up, "0000", "0000", 0);
    return out;
}

} // namespace dabswell::test
