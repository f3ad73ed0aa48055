#pragma once

#include <QString>

namespace dabswell {

// printf-style formatting by the C library in the C locale, whatever the user's locale (a
// comma-decimal LC_NUMERIC would write "0,0200"), so numbers round exactly as printf rounds them
// ("%.0f" of 14.5 is "14"); QString::asprintf rounds halves away from zero.
QString cformat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// printf's "%.<decimals>f" of one number written at first, without the locale or a temporary
// string: std::to_chars formats fixed precision as printf does in the C locale. Returns the end
// of the text, or nullptr when it does not fit before last.
char* cformatFixed(char* first, char* last, double value, int decimals);

} // namespace dabswell
