#include "Platform/JsonSyntax.h"

#include "Platform/Utf8.h"

#include <cstdint>

namespace dabswell::JsonSyntax {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

class Scanner {
public:
    Scanner(std::string_view t, Options o, Result& r) : t_(t), options_(o), r_(r) {}

    Failure run() {
        if (options_.allowByteOrderMark && t_.substr(0, 3) == "\xEF\xBB\xBF")
            i_ = 3;
        enum class State { value, key, afterValue } state = State::value;
        std::vector<char> stack;
        // The member being read at the top level of an object.
        std::string_view key;
        std::size_t valueStart = 0;
        const auto topLevelMember = [&] { return stack.size() == 1 && stack.back() == '{'; };
        const auto valueDone = [&] {
            if (topLevelMember())
                r_.members.push_back({key, t_.substr(valueStart, i_ - valueStart)});
        };
        for (;;) {
            skipSpace();
            switch (state) {
            case State::value: {
                if (i_ >= t_.size())
                    return Failure::notJson;
                if (topLevelMember())
                    valueStart = i_;
                const char c = t_[i_];
                if (c == '{' || c == '[') {
                    if (static_cast<int>(stack.size()) >= options_.maxDepth)
                        return Failure::tooDeep;
                    stack.push_back(c);
                    put(c);
                    ++i_;
                    skipSpace();
                    const char close = c == '{' ? '}' : ']';
                    if (i_ < t_.size() && t_[i_] == close) {
                        stack.pop_back();
                        put(close);
                        ++i_;
                        valueDone();
                        state = State::afterValue;
                    } else {
                        state = c == '{' ? State::key : State::value;
                    }
                    continue;
                }
                if (!scalar())
                    return Failure::notJson;
                valueDone();
                state = State::afterValue;
                continue;
            }
            case State::key: {
                const std::size_t start = i_;
                if (i_ >= t_.size() || t_[i_] != '"' || !string())
                    return Failure::notJson;
                if (topLevelMember())
                    key = t_.substr(start, i_ - start);
                skipSpace();
                if (i_ >= t_.size() || t_[i_] != ':')
                    return Failure::notJson;
                put(':');
                ++i_;
                state = State::value;
                continue;
            }
            case State::afterValue: {
                if (stack.empty())
                    return i_ == t_.size() ? Failure::none : Failure::notJson;
                if (i_ >= t_.size())
                    return Failure::notJson;
                const char c = t_[i_];
                if (c == ',') {
                    put(c);
                    ++i_;
                    state = stack.back() == '{' ? State::key : State::value;
                    continue;
                }
                if ((c == '}' && stack.back() == '{') || (c == ']' && stack.back() == '[')) {
                    stack.pop_back();
                    put(c);
                    ++i_;
                    valueDone();
                    continue;
                }
                return Failure::notJson;
            }
            }
        }
    }

private:
    void skipSpace() {
        while (i_ < t_.size() && isSpace(t_[i_]))
            ++i_;
    }
    void put(char c) { r_.compact.push_back(c); }
    void put(std::size_t from) { r_.compact.append(t_.substr(from, i_ - from)); }

    bool scalar() {
        const char c = t_[i_];
        if (c == '"')
            return string();
        if (c == '-' || isDigit(c))
            return number();
        for (std::string_view word : {"true", "false", "null"}) {
            if (t_.substr(i_, word.size()) == word) {
                i_ += word.size();
                r_.compact.append(word);
                return true;
            }
        }
        return false;
    }

    bool number() {
        const std::size_t start = i_;
        if (t_[i_] == '-')
            ++i_;
        if (i_ >= t_.size())
            return false;
        if (t_[i_] == '0') {
            ++i_;
        } else if (isDigit(t_[i_])) {
            while (i_ < t_.size() && isDigit(t_[i_]))
                ++i_;
        } else {
            return false;
        }
        if (i_ < t_.size() && t_[i_] == '.') {
            ++i_;
            if (i_ >= t_.size() || !isDigit(t_[i_]))
                return false;
            while (i_ < t_.size() && isDigit(t_[i_]))
                ++i_;
        }
        if (i_ < t_.size() && (t_[i_] == 'e' || t_[i_] == 'E')) {
            ++i_;
            if (i_ < t_.size() && (t_[i_] == '+' || t_[i_] == '-'))
                ++i_;
            if (i_ >= t_.size() || !isDigit(t_[i_]))
                return false;
            while (i_ < t_.size() && isDigit(t_[i_]))
                ++i_;
        }
        put(start);
        return true;
    }

    // One well-formed UTF-8 sequence at i_.
    bool utf8() {
        const int length = Utf8::sequenceLength(
            reinterpret_cast<const unsigned char*>(t_.data()) + i_, t_.size() - i_);
        i_ += static_cast<std::size_t>(length);
        return length > 0;
    }

    bool string() {
        const std::size_t start = i_++;
        while (i_ < t_.size()) {
            const auto c = static_cast<unsigned char>(t_[i_]);
            if (c == '"') {
                ++i_;
                put(start);
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == '\\') {
                if (i_ + 1 >= t_.size())
                    return false;
                const char e = t_[i_ + 1];
                if (e == 'u') {
                    if (i_ + 6 > t_.size())
                        return false;
                    for (std::size_t k = 2; k < 6; ++k)
                        if (hexValue(t_[i_ + k]) < 0)
                            return false;
                    i_ += 6;
                    continue;
                }
                if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos)
                    return false;
                i_ += 2;
                continue;
            }
            if (c >= 0x80) {
                if (!utf8())
                    return false;
                continue;
            }
            ++i_;
        }
        return false;
    }

    std::string_view t_;
    Options options_;
    Result& r_;
    std::size_t i_ = 0;
};

} // namespace

Result check(std::string_view text, Options options) {
    Result r;
    r.compact.reserve(text.size());
    r.failure = Scanner(text, options, r).run();
    if (r.failure != Failure::none) {
        r.compact.clear();
        r.members.clear();
    }
    return r;
}

std::u16string decodeString(std::string_view q) {
    std::u16string out;
    std::size_t i = 1;
    const std::size_t end = q.size() - 1;
    while (i < end) {
        const auto c = static_cast<unsigned char>(q[i]);
        if (c == '\\') {
            const char e = q[i + 1];
            if (e == 'u') {
                char16_t unit = 0;
                for (std::size_t k = 2; k < 6; ++k)
                    unit = static_cast<char16_t>(unit * 16 + hexValue(q[i + k]));
                out.push_back(unit);
                i += 6;
                continue;
            }
            static constexpr std::string_view kFrom = "\"\\/bfnrt";
            static constexpr std::u16string_view kTo = u"\"\\/\b\f\n\r\t";
            out.push_back(kTo[kFrom.find(e)]);
            i += 2;
            continue;
        }
        // Well-formed UTF-8, as check() made sure.
        std::uint32_t cp = c;
        int extra = 0;
        if (c >= 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else if (c >= 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if (c >= 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        }
        for (int k = 1; k <= extra; ++k)
            cp =
                (cp << 6) | (static_cast<unsigned char>(q[i + static_cast<std::size_t>(k)]) & 0x3F);
        i += static_cast<std::size_t>(extra) + 1;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

} // namespace dabswell::JsonSyntax
