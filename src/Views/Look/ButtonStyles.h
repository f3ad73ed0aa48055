#pragma once

#include <QIcon>
#include <QString>

class QAbstractButton;

namespace dabswell::ButtonStyles {

// The accent-filled look of a screen's main action.
void makeProminent(QAbstractButton* button);
// The small control size: caption-sized text.
void makeSmall(QAbstractButton* button);
// A symbol as it shows on a prominent button: white, with the marks inside a filled shape
// (the plus of "plus.circle.fill") in the button's colour.
QIcon onProminent(const QString& symbolName);

} // namespace dabswell::ButtonStyles
