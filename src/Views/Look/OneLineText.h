#pragma once

#include <QFontMetrics>
#include <QString>

namespace dabswell::OneLineText {

// A stored text as one line: each line break (LF, CR, CR LF, U+2028, U+2029) shows as a blank.
QString of(const QString& text);

// of(text), elided with "…" to at most this many pixels in this font.
QString elided(const QString& text, const QFontMetrics& metrics, int width,
               Qt::TextElideMode mode = Qt::ElideRight);

} // namespace dabswell::OneLineText
