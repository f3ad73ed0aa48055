#include "Platform/X11/WmClass.h"

namespace dabswell::x11 {

WmClass WmClass::fromProperty(QByteArrayView value) {
    WmClass out;
    const qsizetype end = value.indexOf('\0');
    out.instance = QString::fromLocal8Bit(value.first(end < 0 ? value.size() : end));
    if (end < 0)
        return out;
    const QByteArrayView rest = value.sliced(end + 1);
    const qsizetype classEnd = rest.indexOf('\0');
    out.className = QString::fromLocal8Bit(rest.first(classEnd < 0 ? rest.size() : classEnd));
    return out;
}

} // namespace dabswell::x11
