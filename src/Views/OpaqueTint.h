#pragma once

#include <QApplication>
#include <QColor>
#include <QPalette>

namespace dabswell {

// A translucent colour (a secondary or tertiary foreground, red at 70 %) as the solid colour it
// shows on the window background: symbol drawings take their tint's colour, not its alpha.
inline QColor opaqueTint(const QColor& color) {
    const QColor back = QApplication::palette().color(QPalette::Window);
    const float a = color.alphaF();
    return QColor::fromRgbF(color.redF() * a + back.redF() * (1 - a),
                            color.greenF() * a + back.greenF() * (1 - a),
                            color.blueF() * a + back.blueF() * (1 - a));
}

} // namespace dabswell
