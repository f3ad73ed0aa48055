#pragma once

#include <cstddef>

namespace dabswell::Utf8 {

// The length of the well-formed multi-byte UTF-8 sequence at p, of at most `available` bytes, or
// 0: RFC 3629, so no overlong forms, no surrogates and nothing above U+10FFFF. ASCII is not a
// multi-byte sequence.
inline int sequenceLength(const unsigned char* p, std::size_t available) {
    if (available == 0)
        return 0;
    const unsigned b0 = p[0];
    int length = 0;
    unsigned lo = 0x80;
    unsigned hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0)
            lo = 0xA0;
        if (b0 == 0xED)
            hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0)
            lo = 0x90;
        if (b0 == 0xF4)
            hi = 0x8F;
    } else {
        return 0;
    }
    if (available < static_cast<std::size_t>(length) || p[1] < lo || p[1] > hi)
        return 0;
    for (int k = 2; k < length; ++k)
        if (p[k] < 0x80 || p[k] > 0xBF)
            return 0;
    return length;
}

} // namespace dabswell::Utf8
