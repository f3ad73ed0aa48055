#include "Platform/CFormat.h"

#include <charconv>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <locale.h>
#include <vector>

namespace dabswell {

namespace {
// The C locale, made once and never changed; only the formatting thread uses it, and only
// while it formats, so the user's locale stays in force for everything else.
locale_t cLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

class InCLocale {
public:
    InCLocale() : previous_(cLocale() ? uselocale(cLocale()) : static_cast<locale_t>(nullptr)) {}
    ~InCLocale() {
        if (previous_)
            uselocale(previous_);
    }
    InCLocale(const InCLocale&) = delete;
    InCLocale& operator=(const InCLocale&) = delete;

private:
    locale_t previous_;
};
} // namespace

QString cformat(const char* format, ...) {
    const InCLocale inC;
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

char* cformatFixed(char* first, char* last, double value, int decimals) {
    const auto r = std::to_chars(first, last, value, std::chars_format::fixed, decimals);
    return r.ec == std::errc() ? r.ptr : nullptr;
}

} // namespace dabswell
