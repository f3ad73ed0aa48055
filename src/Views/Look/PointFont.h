#pragma once

#include <QFont>

namespace dabswell {

// The system font at a size given in the other platform's points (13 being its body text),
// scaled to this desktop's application font like the style module's text styles.
QFont pointFont(qreal points, QFont::Weight weight = QFont::Normal);

} // namespace dabswell
