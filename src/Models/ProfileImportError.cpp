#include "Models/ProfileImportError.h"

namespace dabswell {

QString ProfileImportError::errorDescription() const {
    switch (kind) {
    case Kind::tooNew:
        return QStringLiteral(
                   "This profile was exported by a newer version of Dabswell (format v") +
               QString::number(version) + QStringLiteral("). Update Dabswell and try again.");
    case Kind::unreadable:
        return QStringLiteral("This file couldn't be read as a Dabswell profile.");
    case Kind::notADabswellProfile:
        return QStringLiteral("This file isn't a Dabswell profile export.");
    case Kind::cannotStore:
        return QStringLiteral("There is no room to store this profile: ") + reason +
               QStringLiteral(". Delete some bindings or profiles and try again.");
    }
    return {};
}

} // namespace dabswell
