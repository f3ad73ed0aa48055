#pragma once

#include <QList>

class QWidget;

namespace dabswell::TabOrder {

// The widgets under root that Tab stops at, in the order their layouts place them (top to
// bottom, leading to trailing), hidden ones included; a scroll area's content counts as its
// own.
QList<QWidget*> inLayoutOrder(QWidget* root);

// Puts the widgets, in their order, right after `after` in the Tab chain.
void placeAfter(QWidget* after, const QList<QWidget*>& widgets);

} // namespace dabswell::TabOrder
