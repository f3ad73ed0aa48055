#include "Views/Look/OneLineText.h"

#include <algorithm>

namespace dabswell::OneLineText {

QString of(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar& c : out)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) ||
            c == QChar(0x2029))
            c = QLatin1Char(' ');
    return out;
}

QString elided(const QString& text, const QFontMetrics& metrics, int width,
               Qt::TextElideMode mode) {
    return metrics.elidedText(of(text), mode, std::max(0, width));
}

} // namespace dabswell::OneLineText
