#include "Models/StoredProfilesReader.h"

#include "Platform/UserDefaults.h"

#include <QUuid>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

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
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out = std::string_view(start, static_cast<std::size_t>(p_ - start));
                ++p_;
                return true;
            }
            if (c < 0x20 || c == '\\')
                return false;
            if (c < 0x80) {
                ++p_;
                continue;
            }
            if (!utf8Sequence())
                return false;
        }
        return false;
    }

    // The JSON number grammar, read to a double; out of range is left to the general reader.
    bool number(Number& out) {
        ws();
        const char* start = p_;
        if (p_ < end_ && *p_ == '-')
            ++p_;
        if (p_ < end_ && *p_ == '0') {
            ++p_;
        } else if (digits() == 0) {
            return false;
        }
        bool integral = true;
        if (p_ < end_ && *p_ == '.') {
            ++p_;
            integral = false;
            if (digits() == 0)
                return false;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            integral = false;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-'))
                ++p_;
            if (digits() == 0)
                return false;
        }
        const auto r = std::from_chars(start, p_, out.value);
        if (r.ec != std::errc() || r.ptr != p_ || !std::isfinite(out.value))
            return false;
        // "-0" is the integer 0 to the general reader, not the float -0.0.
        if (integral && out.value == 0.0)
            out.value = 0.0;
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
    int digits() {
        int n = 0;
        while (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
            ++p_;
            ++n;
        }
        return n;
    }

    // One multi-byte character as RFC 3629 allows it: no overlong forms, no surrogates, nothing
    // above U+10FFFF.
    bool utf8Sequence() {
        const auto b0 = static_cast<unsigned char>(*p_);
        int length = 0;
        unsigned char lo = 0x80;
        unsigned char hi = 0xBF;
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
            return false;
        }
        if (end_ - p_ < length)
            return false;
        for (int i = 1; i < length; ++i) {
            const auto b = static_cast<unsigned char>(p_[i]);
            if (b < (i == 1 ? lo : 0x80) || b > (i == 1 ? hi : 0xBF))
                return false;
        }
        p_ += length;
        return true;
    }

    const char* p_;
    const char* end_;
};

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The canonical 36-character form only.
std::optional<QUuid> uuid(std::string_view text) {
    if (text.size() != 36)
        return std::nullopt;
    char bytes[16];
    int n = 0;
    for (std::size_t i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-')
                return std::nullopt;
            ++i;
            continue;
        }
        const int h = hexValue(text[i]);
        const int l = hexValue(text[i + 1]);
        if (h < 0 || l < 0)
            return std::nullopt;
        bytes[n++] = static_cast<char>(h << 4 | l);
        i += 2;
    }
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

bool mapping(Reader& r, TapPositionMapping& m) {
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
    // Without its own flag a binding takes the older system-wide one, as the general reader does.
    if (!hasRequireClick)
        m.requireClick = !UserDefaults::standard().boolForKey(QStringLiteral("tapToClick"));
    return true;
}

bool profile(Reader& r, TapProfile& p) {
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
            hasBindings = array(r, [&] {
                TapPositionMapping m;
                if (!mapping(r, m))
                    return false;
                p.bindings.push_back(std::move(m));
                return true;
            });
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
    const bool ok = array(r, [&] {
        T value;
        if (!readOne(r, value))
            return false;
        out.push_back(std::move(value));
        return true;
    });
    if (!ok || !r.atEnd())
        return std::nullopt;
    return out;
}

} // namespace

std::optional<std::vector<TapProfile>> profiles(const QByteArray& bytes) {
    return list<TapProfile>(bytes, profile);
}

std::optional<std::vector<TapPositionMapping>> mappings(const QByteArray& bytes) {
    return list<TapPositionMapping>(bytes, mapping);
}

} // namespace dabswell::StoredProfilesReader
