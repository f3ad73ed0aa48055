#pragma once

#include <QString>

namespace dabswell {

// printf-style formatting by the C library in the C locale, whatever the user's locale (a
// comma-decimal LC_NUMERIC would write "0,0200"), so numbers round exactly as printf rounds them
// ("%.0f" of 14.5 is "14"); QString::asprintf rounds halves away from zero.
QString cformat(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace dabswell
