#include "Models/StoredProfilesReader.h"

#include "Platform/Utf8.h"

#include <QUuid>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dabswell::StoredProfilesReader {

namespace {

struct Number {
    double value = 0.0;
    bool integral = false; // no fraction, no exponent
    std::string_view text;
};

class Reader {
public:
    explicit Reader(const QByteArray& bytes)
        : p_(bytes.constData()), end_(bytes.constData() + bytes.size()) {}

    void ws() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
            ++p_;
    }
    bool take(char c) {
        ws();
        if (p_ < end_ && *p_ == c) {
            ++p_;
            return true;
        }
        return false;
    }
    bool peek(char c) {
        ws();
        return p_ < end_ && *p_ == c;
    }
    bool atEnd() {
        ws();
        return p_ == end_;
    }

    // A string without escapes or control characters, in valid UTF-8.
    bool string(std::string_view& out) {
        if (!take('"'))
            return false;
        const char* start = p_;
        while (p_ < end_) {
            skipPlain();
            if (p_ == end_)
                break;
            const auto c = static_cast<unsigned char>(*p_);
            switch (kCharClass[c]) {
            case plain:
                ++p_;
                continue;
            case quote:
                out = std::string_view(start, static_cast<std::size_t>(p_ - start));
                ++p_;
                return true;
            case multiByte:
                if (!utf8Sequence())
                    return false;
                continue;
            default:
                return false;
            }
        }
        return false;
    }

    // The JSON number grammar, read to a double; out of range is left to the general reader.
    bool number(Number& out) {
        ws();
        const char* start = p_;
        const bool negative = p_ < end_ && *p_ == '-';
        if (negative)
            ++p_;
        // The digits as one whole number, for the exact short form below.
        std::uint64_t mantissa = 0;
        int digitCount = 0;
        int fractionDigits = 0;
        if (p_ < end_ && *p_ == '0') {
            ++p_;
        } else if ((digitCount = digits(mantissa)) == 0) {
            return false;
        }
        bool integral = true;
        bool exponent = false;
        if (p_ < end_ && *p_ == '.') {
            ++p_;
            integral = false;
            if ((fractionDigits = digits(mantissa)) == 0)
                return false;
            digitCount += fractionDigits;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            integral = false;
            exponent = true;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-'))
                ++p_;
            std::uint64_t ignored = 0;
            if (digits(ignored) == 0)
                return false;
        }
        // Up to 15 digits and 22 decimals both numbers are exact doubles, so one division is
        // correctly rounded, as the general conversion below is.
        if (!exponent && digitCount <= 15 && fractionDigits <= 22) {
            static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
            out.value = static_cast<double>(mantissa) / kPowers[fractionDigits];
            if (negative && !(integral && mantissa == 0)) // "-0" is the integer 0
                out.value = -out.value;
        } else {
            const auto r = std::from_chars(start, p_, out.value);
            if (r.ec != std::errc() || r.ptr != p_ || !std::isfinite(out.value))
                return false;
            // "-0" is the integer 0 to the general reader, not the float -0.0.
            if (integral && out.value == 0.0)
                out.value = 0.0;
        }
        out.integral = integral;
        out.text = std::string_view(start, static_cast<std::size_t>(p_ - start));
        return true;
    }

    bool boolean(bool& out) {
        ws();
        if (end_ - p_ >= 4 && std::string_view(p_, 4) == "true") {
            p_ += 4;
            out = true;
            return true;
        }
        if (end_ - p_ >= 5 && std::string_view(p_, 5) == "false") {
            p_ += 5;
            out = false;
            return true;
        }
        return false;
    }

private:
    enum CharClass : std::uint8_t { plain, quote, multiByte, refused };
    static constexpr std::array<std::uint8_t, 256> kCharClass = [] {
        std::array<std::uint8_t, 256> classes{};
        for (int c = 0; c < 256; ++c)
            classes[c] = c < 0x20 || c == '\\' ? refused
                         : c == '"'            ? quote
                         : c >= 0x80           ? multiByte
                                               : plain;
        return classes;
    }();

    // The digits here, also gathered into value (which may wrap past 19 digits; it is used
    // only for short numbers).
    int digits(std::uint64_t& value) {
        int n = 0;
        while (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
            value = value * 10 + static_cast<std::uint64_t>(*p_ - '0');
            ++p_;
            ++n;
        }
        return n;
    }

    // Past the run of printable ASCII other than '"' and '\\', sixteen bytes at a time.
    void skipPlain() {
#if defined(__SSE2__)
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i backslash = _mm_set1_epi8('\\');
        const __m128i space = _mm_set1_epi8(0x20);
        while (end_ - p_ >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_));
            // A signed compare: bytes from 0x80 up count as below the space too.
            const __m128i stop =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                             _mm_cmplt_epi8(v, space));
            const int mask = _mm_movemask_epi8(stop);
            if (mask != 0) {
                p_ += __builtin_ctz(static_cast<unsigned>(mask));
                return;
            }
            p_ += 16;
        }
#endif
        while (p_ < end_ && kCharClass[static_cast<unsigned char>(*p_)] == plain)
            ++p_;
    }

    // One multi-byte character as RFC 3629 allows it.
    bool utf8Sequence() {
        const int length = Utf8::sequenceLength(reinterpret_cast<const unsigned char*>(p_),
                                                static_cast<std::size_t>(end_ - p_));
        p_ += length;
        return length > 0;
    }

    const char* p_;
    const char* end_;
};

constexpr std::array<std::int8_t, 256> kHexValues = [] {
    std::array<std::int8_t, 256> values{};
    for (int c = 0; c < 256; ++c)
        values[c] = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
    return values;
}();

// The canonical 36-character form only.
std::optional<QUuid> uuid(std::string_view text) {
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' ||
        text[23] != '-')
        return std::nullopt;
    static constexpr std::uint8_t kDigitAt[16] = {0,  2,  4,  6,  9,  11, 14, 16,
                                                  19, 21, 24, 26, 28, 30, 32, 34};
    char bytes[16];
    int bad = 0;
    for (int i = 0; i < 16; ++i) {
        const int h = kHexValues[static_cast<unsigned char>(text[kDigitAt[i]])];
        const int l = kHexValues[static_cast<unsigned char>(text[kDigitAt[i] + 1])];
        bad |= h | l;
        bytes[i] = static_cast<char>(h << 4 | l);
    }
    if (bad < 0)
        return std::nullopt;
    return QUuid::fromRfc4122(QByteArrayView(bytes, 16));
}

QString qtext(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The action of that exact raw value; one this version does not know reads as none.
TapAction action(std::string_view raw) {
    static const auto kTexts = [] {
        std::array<QByteArray, TapActions::allCases.size()> texts;
        for (std::size_t i = 0; i < texts.size(); ++i)
            texts[i] = TapActions::rawValue(TapActions::allCases[i]).toUtf8();
        return texts;
    }();
    for (std::size_t i = 0; i < kTexts.size(); ++i)
        if (raw == std::string_view(kTexts[i].constData(), std::size_t(kTexts[i].size())))
            return TapActions::allCases[i];
    return TapAction::none;
}

// A whole number from 0 to 4294967295, by the rules the general reader applies.
std::optional<std::uint32_t> windowNumber(const Number& n) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
    if (n.integral) {
        std::uint64_t u = 0;
        const bool negative = n.text.front() == '-';
        const char* first = n.text.data() + (negative ? 1 : 0);
        const char* last = n.text.data() + n.text.size();
        const auto r = std::from_chars(first, last, u);
        if (r.ec != std::errc())
            return std::nullopt; // past 64 bits: a float the reader also refuses
        if (negative)
            return u == 0 ? std::optional<std::uint32_t>(0) : std::nullopt;
        return u <= kMax ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(u))
                         : std::nullopt;
    }
    const double d = n.value;
    if (d >= 0.0 && d <= static_cast<double>(kMax) && std::floor(d) == d)
        return static_cast<std::uint32_t>(d);
    return std::nullopt;
}

// Reads the members of one object; calls member(key) for each, which reads its value. Fails on
// a key met twice (the bit it returns is already set) or a member that does not read.
template <class Member> bool object(Reader& r, Member member) {
    if (!r.take('{'))
        return false;
    if (r.take('}'))
        return true;
    std::uint32_t seen = 0;
    do {
        std::string_view key;
        if (!r.string(key) || !r.take(':'))
            return false;
        const std::uint32_t bit = member(key);
        if (bit == 0 || (seen & bit) != 0)
            return false;
        seen |= bit;
    } while (r.take(','));
    return r.take('}');
}

template <class Element> bool array(Reader& r, Element element) {
    if (!r.take('['))
        return false;
    if (r.take(']'))
        return true;
    do {
        if (!element())
            return false;
    } while (r.take(','));
    return r.take(']');
}

bool sample(Reader& r, TapSample& s) {
    bool hasX = false;
    bool hasY = false;
    const bool ok = object(r, [&](std::string_view key) -> std::uint32_t {
        Number n;
        if (key == "x" && r.number(n)) {
            s.x = n.value;
            hasX = true;
            return 1;
        }
        if (key == "y" && r.number(n)) {
            s.y = n.value;
            hasY = true;
            return 2;
        }
        return 0;
    });
    return ok && hasX && hasY;
}

bool mapping(Reader& r, TapPositionMapping& m, bool requireClickFallback) {
    enum : std::uint32_t { kId = 1, kName = 2, kAction = 4 };
    std::uint32_t required = 0;
    bool hasRequireClick = false;
    const bool ok = object(r, [&](std::string_view key) -> std::uint32_t {
        std::string_view s;
        Number n;
        if (key == "id") {
            if (!r.string(s))
                return 0;
            const auto id = uuid(s);
            if (!id)
                return 0;
            m.id = *id;
            required |= kId;
            return 1u << 0;
        }
        if (key == "name") {
            if (!r.string(s))
                return 0;
            m.name = qtext(s);
            required |= kName;
            return 1u << 1;
        }
        if (key == "action") {
            if (!r.string(s))
                return 0;
            m.action = action(s);
            required |= kAction;
            return 1u << 2;
        }
        if (key == "appName") {
            if (!r.string(s))
                return 0;
            m.appName = qtext(s);
            return 1u << 3;
        }
        if (key == "windowTitle") {
            if (!r.string(s))
                return 0;
            m.windowTitle = qtext(s);
            return 1u << 4;
        }
        if (key == "targetWindowID") {
            if (!r.number(n))
                return 0;
            m.targetWindowID = windowNumber(n);
            return m.targetWindowID ? 1u << 5 : 0u;
        }
        if (key == "samples") {
            const bool read = array(r, [&] {
                TapSample sample_;
                if (!sample(r, sample_))
                    return false;
                m.samples.push_back(sample_);
                return true;
            });
            return read ? 1u << 6 : 0u;
        }
        if (key == "lastRecordedAt") {
            if (!r.number(n))
                return 0;
            m.lastRecordedAt = Date{n.value};
            return 1u << 7;
        }
        if (key == "matchTolerance") {
            if (!r.number(n))
                return 0;
            m.matchTolerance = n.value;
            return 1u << 8;
        }
        if (key == "explicitMatchRadius") {
            if (!r.number(n))
                return 0;
            m.explicitMatchRadius = n.value;
            return 1u << 9;
        }
        if (key == "minimumPressure") {
            if (!r.number(n))
                return 0;
            m.minimumPressure = n.value;
            return 1u << 10;
        }
        if (key == "requireClick") {
            if (!r.boolean(m.requireClick))
                return 0;
            hasRequireClick = true;
            return 1u << 11;
        }
        if (key == "clickForce") {
            if (!r.number(n))
                return 0;
            m.clickForce = n.value;
            return 1u << 12;
        }
        return 0;
    });
    if (!ok || required != (kId | kName | kAction))
        return false;
    // Without its own flag a binding takes the fallback, as the general reader does.
    if (!hasRequireClick)
        m.requireClick = requireClickFallback;
    return true;
}

bool profile(Reader& r, TapProfile& p, bool requireClickFallback) {
    bool hasId = false;
    bool hasName = false;
    bool hasBindings = false;
    const bool ok = object(r, [&](std::string_view key) -> std::uint32_t {
        std::string_view s;
        if (key == "id") {
            const auto id = r.string(s) ? uuid(s) : std::nullopt;
            if (!id)
                return 0;
            p.id = *id;
            hasId = true;
            return 1;
        }
        if (key == "name") {
            if (!r.string(s))
                return 0;
            p.name = qtext(s);
            hasName = true;
            return 2;
        }
        if (key == "bindings") {
            // Read in place: a binding is large to move.
            hasBindings = array(
                r, [&] { return mapping(r, p.bindings.emplace_back(), requireClickFallback); });
            return hasBindings ? 4u : 0u;
        }
        return 0;
    });
    return ok && hasId && hasName && hasBindings;
}

template <class T, class ReadOne>
std::optional<std::vector<T>> list(const QByteArray& bytes, ReadOne readOne) {
    Reader r(bytes);
    std::vector<T> out;
    const bool ok = array(r, [&] { return readOne(r, out.emplace_back()); });
    if (!ok || !r.atEnd())
        return std::nullopt;
    return out;
}

} // namespace

std::optional<std::vector<TapProfile>> profiles(const QByteArray& bytes,
                                                bool requireClickFallback) {
    return list<TapProfile>(
        bytes, [=](Reader& r, TapProfile& p) { return profile(r, p, requireClickFallback); });
}

std::optional<std::vector<TapPositionMapping>> mappings(const QByteArray& bytes,
                                                        bool requireClickFallback) {
    return list<TapPositionMapping>(bytes, [=](Reader& r, TapPositionMapping& m) {
        return mapping(r, m, requireClickFallback);
    });
}

} // namespace dabswell::StoredProfilesReader
