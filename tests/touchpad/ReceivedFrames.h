#pragma once

#include "MultitouchSupport/MTContact.h"

#include <algorithm>
#include <mutex>
#include <vector>

// The frames the library delivers on its own thread, kept for the test thread to read.
namespace received_frames {

inline std::mutex mutex;
inline std::vector<std::vector<MTFinger>> frames;

// The contact-frame callback handed to the library.
inline int collect(int, MTFinger* contacts, int count, double, int) {
    std::lock_guard lock(mutex);
    frames.emplace_back(contacts, contacts + std::max(0, count));
    return 0;
}

inline std::vector<std::vector<MTFinger>> snapshot() {
    std::lock_guard lock(mutex);
    return frames;
}

} // namespace received_frames
