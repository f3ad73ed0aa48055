#pragma once

#include "Models/TapPositionMapping.h"
#include "Models/TapProfile.h"

#include <QByteArray>
#include <optional>
#include <vector>

namespace dabswell::StoredProfilesWriter {

// The stored profile list written straight to text, byte for byte what the JSON tree of the same
// list dumps compactly, without building the tree. Absent on a non-finite number.
std::optional<QByteArray> write(const std::vector<TapProfile>& profiles);

} // namespace dabswell::StoredProfilesWriter
