#include "Views/Look/PointFont.h"

#include <QApplication>

namespace dabswell {

QFont pointFont(qreal points, QFont::Weight weight) {
    QFont f = QApplication::font();
    const qreal base = f.pointSizeF() > 0 ? f.pointSizeF() : 10.0;
    f.setPointSizeF(base * points / 13.0);
    f.setWeight(weight);
    return f;
}

} // namespace dabswell
