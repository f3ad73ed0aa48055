#include "Views/Permissions/PermissionStatus.h"

#include "Views/Look/CapsuleTag.h"
#include "Views/Look/Style.h"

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

void showTag(CapsuleTag& tag, Status status, const QString& notGranted) {
    if (!status)
        tag.setTag(QStringLiteral("Check in Settings"),
                   Style::foreground(Style::Foreground::Secondary),
                   Style::withAlpha(Style::gray(), 0.15f));
    else if (*status)
        tag.setTag(QStringLiteral("Granted"), Style::green(),
                   Style::withAlpha(Style::green(), 0.15f));
    else
        tag.setTag(notGranted, Style::orange(), Style::withAlpha(Style::orange(), 0.15f));
}

} // namespace dabswell::PermissionStatus
