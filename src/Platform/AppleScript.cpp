#include "Platform/AppleScript.h"

#include <QStringList>

namespace dabswell {

std::optional<QString> appleScriptErrorMessage(const QVariantMap& error) {
    const auto it = error.constFind(QString::fromLatin1(AppleScriptErrorKey::message));
    if (it == error.constEnd() || it->typeId() != QMetaType::QString)
        return std::nullopt;
    return it->toString();
}

QString describeAppleScriptError(const QVariantMap& error) {
    QStringList parts;
    for (auto it = error.constBegin(); it != error.constEnd(); ++it) {
        const QVariant& v = it.value();
        const QString value = v.typeId() == QMetaType::QString
                                  ? QLatin1Char('"') + v.toString() + QLatin1Char('"')
                                  : v.toString();
        parts << it.key() + QStringLiteral(" = ") + value + QLatin1Char(';');
    }
    return QStringLiteral("{") +
           (parts.isEmpty() ? QString() : QLatin1Char(' ') + parts.join(QLatin1Char(' '))) +
           QStringLiteral(" }");
}

std::optional<SystemEventsCommand> AppleScript::compile(const QString& source) {
    return SystemEventsScript::recognize(source);
}

} // namespace dabswell
