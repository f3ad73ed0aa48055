#pragma once

#include "Models/TapPositionMapping.h"

#include <QString>
#include <QUuid>
#include <vector>

namespace dabswell {

// A named list of bindings; the order decides list order, colours and ties in matching.
struct TapProfile {
    QUuid id;
    QString name;
    std::vector<TapPositionMapping> bindings;

    friend bool operator==(const TapProfile&, const TapProfile&) = default;
};

} // namespace dabswell
