#pragma once

#include <QAbstractButton>
#include <QObject>
#include <QString>
#include <QWidget>
#include <QtGlobal>

namespace dabswell::test {

// The descendant of root with this object name, as a T. A missing one ends the run at once,
// saying what was looked for, rather than failing later on a null pointer.
template <typename T = QWidget> T* child(const QObject* root, const QString& name) {
    T* found = root->findChild<T*>(name);
    if (!found)
        qFatal("no %s named \"%s\" under \"%s\"", T::staticMetaObject.className(), qPrintable(name),
               qPrintable(root->objectName()));
    return found;
}

// Whether that descendant shows while root does.
inline bool shownIn(const QWidget* root, const QString& name) {
    return child<QWidget>(root, name)->isVisibleTo(root);
}

// Clicks that descendant button as a program does (click(), no mouse events).
inline void clickChild(const QObject* root, const QString& name) {
    child<QAbstractButton>(root, name)->click();
}

} // namespace dabswell::test
