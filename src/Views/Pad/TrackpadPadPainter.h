#pragma once

#include <QFont>
#include <QSizeF>

class QPainter;

namespace dabswell::TrackpadPadPainter {

// The layers both pictures share, back to front: the face, its outline and the dashed
// cross-hair. The painter's origin is the pad's top-left corner.
void paintBase(QPainter& painter, const QSizeF& pad);

// The system font at a size given in the platform's points, scaled like the text styles.
QFont systemFont(double points, int weight);

} // namespace dabswell::TrackpadPadPainter
