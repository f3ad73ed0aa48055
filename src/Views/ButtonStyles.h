#pragma once

class QAbstractButton;

namespace dabswell::ButtonStyles {

// The accent-filled look of a screen's main action.
void makeProminent(QAbstractButton* button);
// The small control size: caption-sized text.
void makeSmall(QAbstractButton* button);

} // namespace dabswell::ButtonStyles
