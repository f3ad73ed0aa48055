#include "support/EvemuTap.h"

namespace dabswell::test {

namespace {
// One evemu line at `t` seconds.
void line(QString& out, double t, const char* type, const char* code, int value) {
    const long long whole = static_cast<long long>(t);
    const long long micros = static_cast<long long>((t - whole) * 1e6 + 0.5);
    // Microseconds unpadded: umockdev reads zero-padded ones as octal.
    out += QStringLiteral("E: %1.%2 %3 %4 %5\n")
               .arg(whole)
               .arg(micros)
               .arg(QLatin1String(type), QLatin1String(code))
               .arg(value);
}

void lift(QString& out, double t) {
    line(out, t, "0003", "002f", 0);  // ABS_MT_SLOT
    line(out, t, "0003", "0039", -1); // ABS_MT_TRACKING_ID: none
    line(out, t, "0001", "014a", 0);  // BTN_TOUCH
    line(out, t, "0001", "0145", 0);  // BTN_TOOL_FINGER
    line(out, t, "0000", "0000", 0);
}
} // namespace

QString evemuStart() {
    return QStringLiteral("E: 0.0 0000 0000 0\n");
}

QString evemuTap(double at, int x, int y, int tracking, double hold) {
    QString out;
    line(out, at, "0003", "002f", 0);        // ABS_MT_SLOT
    line(out, at, "0003", "0039", tracking); // ABS_MT_TRACKING_ID
    line(out, at, "0003", "0035", x);        // ABS_MT_POSITION_X
    line(out, at, "0003", "0036", y);        // ABS_MT_POSITION_Y
    line(out, at, "0003", "0030", 256);      // ABS_MT_TOUCH_MAJOR
    line(out, at, "0003", "0031", 192);      // ABS_MT_TOUCH_MINOR
    line(out, at, "0003", "003a", 40);       // ABS_MT_PRESSURE
    line(out, at, "0001", "014a", 1);        // BTN_TOUCH
    line(out, at, "0001", "0145", 1);        // BTN_TOOL_FINGER
    line(out, at, "0000", "0000", 0);
    const int steps = 3;
    for (int i = 1; i <= steps; ++i) {
        const double t = at + hold * i / (steps + 1);
        line(out, t, "0003", "003a", 44);
        line(out, t, "0000", "0000", 0);
    }
    lift(out, at + hold);
    return out;
}

QString evemuPalm(double at, int x, int y, int tracking) {
    QString out;
    for (int i = 0; i <= 6; ++i) {
        const double t = at + 0.05 * i;
        line(out, t, "0003", "002f", 0);
        if (i == 0)
            line(out, t, "0003", "0039", tracking);
        line(out, t, "0003", "0035", x + i % 2);
        line(out, t, "0003", "0036", y);
        line(out, t, "0003", "0030", i == 0 ? 900 : 960);
        line(out, t, "0003", "0031", 700);
        line(out, t, "0003", "003a", 220);
        if (i == 0) {
            line(out, t, "0001", "014a", 1);
            line(out, t, "0001", "0145", 1);
        }
        line(out, t, "0000", "0000", 0);
    }
    lift(out, at + 0.35);
    return out;
}

} // namespace dabswell::test
