#pragma once

#include <QByteArrayView>
#include <QString>

namespace dabswell::x11 {

// The two names of ICCCM WM_CLASS: instance, then class, each ending in a NUL byte.
struct WmClass {
    QString instance;
    QString className;

    // Reads the raw property value; a missing last NUL, one name only or none at all leave
    // the missing parts empty.
    static WmClass fromProperty(QByteArrayView value);
};

} // namespace dabswell::x11
