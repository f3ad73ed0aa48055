#pragma once

#include "Views/Look/FormSlider.h"

#include <QColor>
#include <QString>

class QCheckBox;
class QPalette;
class QWidget;

namespace dabswell::Controls {

// A check box whose text shows as written and whose box is outlined readably on the window and
// on the boxes that stand out from it.
QCheckBox* checkBox(const QString& text, QWidget* parent);
// A horizontal slider whose groove and handle are outlined as readably, so the handle shows
// at either end; like every slider in a form, it takes the wheel only while focused.
FormSlider* slider(QWidget* parent);

// The outline the kit's controls are drawn with on a palette: at least 3:1 against its window,
// its control background and the faces drawn from its button colour.
QColor outline(const QPalette& palette);
// A palette for a slider, in which the outline the style derives from the window role is
// `outline(palette)`.
QPalette readablePalette(const QPalette& palette);
// The same for check boxes and for menus with checkable items, whose boxes the style draws
// with a slightly lighter outline; a menu's background does not change.
QPalette checkBoxPalette(const QPalette& palette);
// Gives a widget (a check box, a menu with checkable items) that palette, now and whenever the
// application's palette changes.
void outlineCheckBoxes(QWidget* widget);

} // namespace dabswell::Controls
