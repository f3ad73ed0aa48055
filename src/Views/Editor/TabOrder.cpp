#include "Views/Editor/TabOrder.h"

#include <QLayout>
#include <QScrollArea>
#include <QWidget>

namespace dabswell::TabOrder {

namespace {
void collectWidget(QWidget* widget, QList<QWidget*>& out);

void collectLayout(QLayout* layout, QList<QWidget*>& out) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* w = item->widget())
            collectWidget(w, out);
        else if (QLayout* inner = item->layout())
            collectLayout(inner, out);
    }
}

void collectWidget(QWidget* widget, QList<QWidget*>& out) {
    if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy())
        out << widget;
    if (auto* scroll = qobject_cast<QScrollArea*>(widget)) {
        if (QWidget* content = scroll->widget())
            collectWidget(content, out);
        return;
    }
    if (QLayout* layout = widget->layout())
        collectLayout(layout, out);
}
} // namespace

QList<QWidget*> inLayoutOrder(QWidget* root) {
    QList<QWidget*> out;
    if (QLayout* layout = root->layout())
        collectLayout(layout, out);
    return out;
}

void placeAfter(QWidget* after, const QList<QWidget*>& widgets) {
    QWidget* previous = after;
    for (QWidget* w : widgets) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

} // namespace dabswell::TabOrder
