#include "Platform/CFormat.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace dabswell {

QString cformat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    char small[256];
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    QString out;
    if (n < 0) {
        out = QString();
    } else if (static_cast<size_t>(n) < sizeof small) {
        out = QString::fromUtf8(small, n);
    } else {
        std::vector<char> big(static_cast<size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), format, copy);
        out = QString::fromUtf8(big.data(), n);
    }
    va_end(copy);
    return out;
}

} // namespace dabswell
