#include "Models/StoredProfilesWriter.h"

#include <QUuid>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace dabswell::StoredProfilesWriter {

namespace {

// The text grows straight in the array that is returned, so it is never copied.
class Buffer {
public:
    explicit Buffer(std::size_t reserve) {
        bytes_.resize(static_cast<qsizetype>(reserve));
        p_ = bytes_.data();
        end_ = p_ + bytes_.size();
    }

    void push_back(char c) {
        if (p_ == end_)
            grow(1);
        *p_++ = c;
    }
    void append(const char* text, std::size_t n) {
        if (static_cast<std::size_t>(end_ - p_) < n)
            grow(n);
        std::memcpy(p_, text, n);
        p_ += n;
    }
    void append(const char* text) { append(text, std::strlen(text)); }

    // The spare room is left: pages never written take no memory, and shrinking would copy.
    QByteArray take() {
        bytes_.truncate(p_ - bytes_.data());
        return std::move(bytes_);
    }

private:
    void grow(std::size_t n) {
        const qsizetype used = p_ - bytes_.data();
        bytes_.resize(std::max(bytes_.size() * 2, used + static_cast<qsizetype>(n)));
        p_ = bytes_.data() + used;
        end_ = bytes_.data() + bytes_.size();
    }

    QByteArray bytes_;
    char* p_ = nullptr;
    char* end_ = nullptr;
};

class Writer {
public:
    explicit Writer(Buffer& out) : out_(out) {}

    // Literals only, so their length is known here.
    template <std::size_t N> void raw(const char (&text)[N]) { out_.append(text, N - 1); }
    void raw(char c) { out_.push_back(c); }

    void string(const QByteArray& utf8) {
        out_.push_back('"');
        const char* p = utf8.constData();
        const char* end = p + utf8.size();
        const char* run = p;
        for (; p < end; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            if (c >= 0x20 && c != '"' && c != '\\')
                continue;
            out_.append(run, static_cast<std::size_t>(p - run));
            run = p + 1;
            escape(c);
        }
        out_.append(run, static_cast<std::size_t>(end - run));
        out_.push_back('"');
    }

    // UTF-16 to UTF-8 as QString::toUtf8 converts it, without the temporary array for the
    // common all-ASCII text.
    void string(const QString& text) {
        const auto* p = reinterpret_cast<const char16_t*>(text.constData());
        const char16_t* end = p + text.size();
        for (const char16_t* q = p; q < end; ++q) {
            if (*q >= 0x80) {
                string(text.toUtf8());
                return;
            }
        }
        out_.push_back('"');
        for (; p < end; ++p) {
            const char16_t c = *p;
            if (c >= 0x20 && c != '"' && c != '\\')
                out_.push_back(static_cast<char>(c));
            else
                escape(static_cast<unsigned char>(c));
        }
        out_.push_back('"');
    }

    void action(TapAction a) {
        static const auto kTexts = [] {
            std::array<QByteArray, TapActions::allCases.size()> texts;
            for (std::size_t i = 0; i < texts.size(); ++i)
                texts[i] = TapActions::rawValue(TapActions::allCases[i]).toUtf8();
            return texts;
        }();
        for (std::size_t i = 0; i < kTexts.size(); ++i) {
            if (TapActions::allCases[i] == a) {
                string(kTexts[i]);
                return;
            }
        }
        string(TapActions::rawValue(a));
    }

    // The escapes the JSON library's compact dump uses: the short forms, else \u00xx.
    void escape(unsigned char c) {
        switch (c) {
        case '"':
            out_.append("\\\"");
            break;
        case '\\':
            out_.append("\\\\");
            break;
        case '\b':
            out_.append("\\b");
            break;
        case '\f':
            out_.append("\\f");
            break;
        case '\n':
            out_.append("\\n");
            break;
        case '\r':
            out_.append("\\r");
            break;
        case '\t':
            out_.append("\\t");
            break;
        default: {
            static constexpr char kHex[] = "0123456789abcdef";
            const char text[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xf]};
            out_.append(text, sizeof text);
        }
        }
    }

    void uuid(const QUuid& id) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        const unsigned char bytes[16] = {static_cast<unsigned char>(id.data1 >> 24),
                                         static_cast<unsigned char>(id.data1 >> 16),
                                         static_cast<unsigned char>(id.data1 >> 8),
                                         static_cast<unsigned char>(id.data1),
                                         static_cast<unsigned char>(id.data2 >> 8),
                                         static_cast<unsigned char>(id.data2),
                                         static_cast<unsigned char>(id.data3 >> 8),
                                         static_cast<unsigned char>(id.data3),
                                         id.data4[0],
                                         id.data4[1],
                                         id.data4[2],
                                         id.data4[3],
                                         id.data4[4],
                                         id.data4[5],
                                         id.data4[6],
                                         id.data4[7]};
        char text[38];
        int n = 0;
        text[n++] = '"';
        for (int i = 0; i < 16; ++i) {
            if (i == 4 || i == 6 || i == 8 || i == 10)
                text[n++] = '-';
            const unsigned char b = bytes[i];
            text[n++] = kHex[b >> 4];
            text[n++] = kHex[b & 0xf];
        }
        text[n++] = '"';
        out_.append(text, static_cast<std::size_t>(n));
    }

    // Shortest round-trip digits, "1.0" for whole numbers: the library's own float form.
    bool number(double d) {
        if (!std::isfinite(d))
            return false;
        std::array<char, 64> buffer{};
        const char* end =
            nlohmann::detail::to_chars(buffer.data(), buffer.data() + buffer.size(), d);
        out_.append(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
        return true;
    }

    void unsignedNumber(std::uint64_t u) {
        char buffer[24];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, u);
        out_.append(buffer, static_cast<std::size_t>(r.ptr - buffer));
    }

    // ,"name": in one piece.
    template <std::size_t N> void key(const char (&name)[N], bool first = false) {
        char text[N + 3];
        text[0] = ',';
        text[1] = '"';
        std::memcpy(text + 2, name, N - 1);
        text[N + 1] = '"';
        text[N + 2] = ':';
        out_.append(first ? text + 1 : text, first ? N + 2 : N + 3);
    }

private:
    Buffer& out_;
};

bool writeMapping(Writer& w, const TapPositionMapping& m) {
    w.key("id", true);
    w.uuid(m.id);
    w.key("name");
    w.string(m.name);
    w.key("action");
    w.action(m.action);
    if (m.appName) {
        w.key("appName");
        w.string(*m.appName);
    }
    if (m.windowTitle) {
        w.key("windowTitle");
        w.string(*m.windowTitle);
    }
    if (m.targetWindowID) {
        w.key("targetWindowID");
        w.unsignedNumber(*m.targetWindowID);
    }
    w.key("samples");
    w.raw('[');
    bool firstSample = true;
    for (const TapSample& s : m.samples) {
        if (!firstSample)
            w.raw(',');
        firstSample = false;
        w.raw('{');
        w.key("x", true);
        if (!w.number(s.x))
            return false;
        w.key("y");
        if (!w.number(s.y))
            return false;
        w.raw('}');
    }
    w.raw(']');
    if (m.lastRecordedAt) {
        w.key("lastRecordedAt");
        if (!w.number(m.lastRecordedAt->secondsSinceReferenceDate))
            return false;
    }
    w.key("matchTolerance");
    if (!w.number(m.matchTolerance))
        return false;
    if (m.explicitMatchRadius) {
        w.key("explicitMatchRadius");
        if (!w.number(*m.explicitMatchRadius))
            return false;
    }
    w.key("minimumPressure");
    if (!w.number(m.minimumPressure))
        return false;
    w.key("requireClick");
    if (m.requireClick)
        w.raw("true");
    else
        w.raw("false");
    w.key("clickForce");
    return w.number(m.clickForce);
}

} // namespace

std::optional<QByteArray> write(const std::vector<TapProfile>& profiles) {
    std::size_t bindings = 0;
    for (const TapProfile& p : profiles)
        bindings += p.bindings.size();
    Buffer out(64 + profiles.size() * 80 + bindings * 512);
    Writer w(out);
    w.raw('[');
    bool firstProfile = true;
    for (const TapProfile& p : profiles) {
        if (!firstProfile)
            w.raw(',');
        w.raw('{');
        firstProfile = false;
        w.key("id", true);
        w.uuid(p.id);
        w.key("name");
        w.string(p.name);
        w.key("bindings");
        w.raw('[');
        bool firstBinding = true;
        for (const TapPositionMapping& m : p.bindings) {
            if (!firstBinding)
                w.raw(',');
            w.raw('{');
            firstBinding = false;
            if (!writeMapping(w, m))
                return std::nullopt;
            w.raw('}');
        }
        w.raw("]}");
    }
    w.raw(']');
    return out.take();
}

} // namespace dabswell::StoredProfilesWriter
