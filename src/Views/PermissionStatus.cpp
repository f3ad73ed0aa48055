#include "Views/PermissionStatus.h"

#include "Views/Style.h"

namespace dabswell::PermissionStatus {

QString symbolName(Status status) {
    if (!status)
        return QStringLiteral("questionmark.circle.fill");
    return *status ? QStringLiteral("checkmark.circle.fill")
                   : QStringLiteral("exclamationmark.triangle.fill");
}

QColor color(Status status) {
    if (!status)
        return Style::gray();
    return *status ? Style::green() : Style::orange();
}

} // namespace dabswell::PermissionStatus
