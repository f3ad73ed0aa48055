#pragma once

#include <QString>

namespace dabswell {

// Removes space separators (Unicode category Zs) and tabs from both ends of a text typed by
// the user. Line breaks stay: a name that ends in one keeps it.
QString trimmedSpacesAndTabs(const QString& text);

} // namespace dabswell
