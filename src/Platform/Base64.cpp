#include "Platform/Base64.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define DABSWELL_BASE64_AVX2 1
#endif

namespace dabswell::Base64 {

namespace {

constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Two characters per lookup: the 12 bits they stand for index the pair.
const std::array<char, 8192>& pairs() {
    static const auto kPairs = [] {
        std::array<char, 8192> table{};
        for (int i = 0; i < 4096; ++i) {
            table[2 * i] = kDigits[i >> 6];
            table[2 * i + 1] = kDigits[i & 63];
        }
        return table;
    }();
    return kPairs;
}

constexpr std::array<std::uint8_t, 256> kValues = [] {
    std::array<std::uint8_t, 256> values{};
    for (auto& v : values)
        v = 0xff;
    for (std::uint8_t i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(kDigits[i])] = i;
    return values;
}();

char* encodeScalar(const unsigned char* in, std::size_t n, char* o) {
    const auto& table = pairs();
    std::size_t i = 0;
    for (; i + 3 <= n; i += 3, o += 4) {
        const unsigned v = unsigned(in[i]) << 16 | unsigned(in[i + 1]) << 8 | in[i + 2];
        std::memcpy(o, &table[2 * (v >> 12)], 2);
        std::memcpy(o + 2, &table[2 * (v & 0xfff)], 2);
    }
    if (i < n) {
        const unsigned v = unsigned(in[i]) << 16 | (i + 1 < n ? unsigned(in[i + 1]) << 8 : 0u);
        o[0] = kDigits[v >> 18];
        o[1] = kDigits[(v >> 12) & 63];
        o[2] = i + 1 < n ? kDigits[(v >> 6) & 63] : '=';
        o[3] = '=';
        o += 4;
    }
    return o;
}

// Whole groups of four without padding; false on a character outside the alphabet.
bool decodeGroupsScalar(const unsigned char* in, std::size_t groups, unsigned char* o) {
    std::uint8_t bad = 0;
    for (std::size_t g = 0; g < groups; ++g, in += 4, o += 3) {
        const std::uint8_t a = kValues[in[0]], b = kValues[in[1]], c = kValues[in[2]],
                           d = kValues[in[3]];
        bad |= a | b | c | d;
        const unsigned v = unsigned(a) << 18 | unsigned(b) << 12 | unsigned(c) << 6 | d;
        o[0] = static_cast<unsigned char>(v >> 16);
        o[1] = static_cast<unsigned char>(v >> 8);
        o[2] = static_cast<unsigned char>(v);
    }
    return (bad & 0xc0) == 0;
}

#if DABSWELL_BASE64_AVX2
bool haveAvx2() {
    static const bool kHave = __builtin_cpu_supports("avx2");
    return kHave;
}

// 24 bytes to 32 characters at a time. Each 128-bit lane takes 12 bytes; every three of them are
// spread over four bytes, split into 6-bit indices by multiplies, and the indices turned into
// characters by adding the offset of their range.
__attribute__((target("avx2"))) std::size_t encodeAvx2(const unsigned char* in, std::size_t n,
                                                       char* out) {
    const __m256i spread = _mm256_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10, 1, 0,
                                            2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10);
    const __m256i offsets =
        _mm256_setr_epi8(65, 71, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -19, -16, 0, 0, 65, 71, -4,
                         -4, -4, -4, -4, -4, -4, -4, -4, -4, -19, -16, 0, 0);
    std::size_t i = 0;
    // The upper lane reads 16 bytes from i + 12.
    for (; i + 28 <= n; i += 24, out += 32) {
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 12));
        __m256i v = _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
        v = _mm256_shuffle_epi8(v, spread);
        const __m256i t0 = _mm256_and_si256(v, _mm256_set1_epi32(0x0fc0fc00));
        const __m256i t1 = _mm256_mulhi_epu16(t0, _mm256_set1_epi32(0x04000040));
        const __m256i t2 = _mm256_and_si256(v, _mm256_set1_epi32(0x003f03f0));
        const __m256i t3 = _mm256_mullo_epi16(t2, _mm256_set1_epi32(0x01000010));
        const __m256i indices = _mm256_or_si256(t1, t3);
        // 0..25 → 0, 26..51 → 1, 52..61 → 2..11, 62 → 12, 63 → 13.
        __m256i range = _mm256_subs_epu8(indices, _mm256_set1_epi8(51));
        range = _mm256_sub_epi8(range, _mm256_cmpgt_epi8(indices, _mm256_set1_epi8(25)));
        const __m256i chars = _mm256_add_epi8(indices, _mm256_shuffle_epi8(offsets, range));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), chars);
    }
    return i;
}

// 32 characters to 24 bytes at a time; stops before the first block holding a character outside
// the alphabet, which the scalar loop then finds. Writes 32 bytes, so out needs 8 to spare.
__attribute__((target("avx2"))) std::size_t decodeAvx2(const unsigned char* in, std::size_t chars,
                                                       unsigned char* out, std::size_t room) {
    // Each character's high and low nibble select bits that meet only for a character outside
    // the alphabet.
    const __m256i lowBits =
        _mm256_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A,
                         0x1B, 0x1B, 0x1B, 0x1A, 0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                         0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
    const __m256i highBits =
        _mm256_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10,
                         0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08,
                         0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
    // What to add to a character, by its high nibble ('/' moved to slot 1), to get its value.
    const __m256i shifts =
        _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 19, 4,
                         -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i nibble = _mm256_set1_epi8(0x2f);
    const __m256i pack = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2,
                                          1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, -1, -1);
    std::size_t i = 0;
    std::size_t o = 0;
    for (; i + 32 <= chars && o + 32 <= room; i += 32, o += 24) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i hiNibbles = _mm256_and_si256(_mm256_srli_epi32(v, 4), nibble);
        const __m256i loNibbles = _mm256_and_si256(v, nibble);
        const __m256i hi = _mm256_shuffle_epi8(highBits, hiNibbles);
        const __m256i lo = _mm256_shuffle_epi8(lowBits, loNibbles);
        if (!_mm256_testz_si256(lo, hi))
            break;
        const __m256i isSlash = _mm256_cmpeq_epi8(v, nibble);
        const __m256i shift = _mm256_shuffle_epi8(shifts, _mm256_add_epi8(isSlash, hiNibbles));
        const __m256i values = _mm256_add_epi8(v, shift);
        // Four 6-bit values to one 24-bit number per 32 bits, then its three bytes in order.
        const __m256i pairs = _mm256_maddubs_epi16(values, _mm256_set1_epi32(0x01400140));
        const __m256i words = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00011000));
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(words, pack), lanes);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + o), bytes);
    }
    return i;
}
#endif

} // namespace

char* encode(const char* data, std::size_t size, char* out) {
    const auto* in = reinterpret_cast<const unsigned char*>(data);
    std::size_t done = 0;
#if DABSWELL_BASE64_AVX2
    if (haveAvx2()) {
        done = encodeAvx2(in, size, out);
        out += done / 3 * 4;
    }
#endif
    return encodeScalar(in + done, size - done, out);
}

std::optional<QByteArray> decodeCanonical(std::string_view text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    const std::size_t groups = text.size() / 4;
    const std::size_t size = groups * 3 - padding;
    QByteArray out;
    out.resize(static_cast<qsizetype>(size));
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t full = padding ? groups - 1 : groups;
    std::size_t done = 0; // characters
#if DABSWELL_BASE64_AVX2
    if (haveAvx2())
        done = decodeAvx2(in, full * 4, o, size);
#endif
    if (!decodeGroupsScalar(in + done, full - done / 4, o + done / 4 * 3))
        return std::nullopt;
    if (padding) {
        in += full * 4;
        o += full * 3;
        const std::uint8_t a = kValues[in[0]], b = kValues[in[1]];
        const std::uint8_t c = padding == 1 ? kValues[in[2]] : 0;
        if ((a | b | c) & 0xc0)
            return std::nullopt;
        // Bits past the last byte must be zero, or the text would not be written back as read.
        if (padding == 2 ? (b & 0x0f) != 0 : (c & 0x03) != 0)
            return std::nullopt;
        const unsigned v = unsigned(a) << 18 | unsigned(b) << 12 | unsigned(c) << 6;
        o[0] = static_cast<unsigned char>(v >> 16);
        if (padding == 1)
            o[1] = static_cast<unsigned char>(v >> 8);
    }
    return out;
}

} // namespace dabswell::Base64
