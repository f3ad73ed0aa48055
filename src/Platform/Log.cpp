#include "Platform/Log.h"

#include <cstdio>
#include <mutex>

namespace dabswell::Log {

namespace {
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
Sink& currentSink() {
    static Sink sink;
    return sink;
}
bool isControl(char16_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}
} // namespace

QString escaped(const QString& line) {
    qsizetype i = 0;
    while (i < line.size() && !isControl(line.at(i).unicode()))
        ++i;
    if (i == line.size())
        return line;
    static constexpr char kHex[] = "0123456789ABCDEF";
    QString out = line.left(i);
    out.reserve(line.size() + 8);
    for (; i < line.size(); ++i) {
        const char16_t c = line.at(i).unicode();
        if (!isControl(c)) {
            out += line.at(i);
        } else if (c == u'\n') {
            out += QLatin1String("\\n");
        } else if (c == u'\t') {
            out += QLatin1String("\\t");
        } else {
            out += QLatin1String("\\x");
            out += QLatin1Char(kHex[(c >> 4) & 0xf]);
            out += QLatin1Char(kHex[c & 0xf]);
        }
    }
    return out;
}

void write(Stream stream, const QString& rawLine) {
    const QString line = escaped(rawLine);
    Sink sink;
    {
        std::lock_guard lock(sinkMutex());
        sink = currentSink();
    }
    if (sink) {
        sink(stream, line);
        return;
    }
    const QByteArray bytes = line.toUtf8() + '\n';
    FILE* f = stream == Stream::Out ? stdout : stderr;
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), f);
    std::fflush(f);
}

Batch::Batch(Stream stream) : stream_(stream) {
    std::lock_guard lock(sinkMutex());
    sink_ = currentSink();
}

Batch::~Batch() {
    flush();
}

void Batch::add(const QString& line) {
    if (sink_) {
        sink_(stream_, escaped(line));
        return;
    }
    bytes_ += escaped(line).toUtf8();
    bytes_ += '\n';
}

void Batch::flush() {
    if (bytes_.isEmpty())
        return;
    FILE* f = stream_ == Stream::Out ? stdout : stderr;
    std::fwrite(bytes_.constData(), 1, static_cast<size_t>(bytes_.size()), f);
    std::fflush(f);
    bytes_.resize(0);
}

void out(const QString& line) {
    write(Stream::Out, line);
}
void err(const QString& line) {
    write(Stream::Err, line);
}

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

void makeUnbuffered() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
}

Sink setSink(Sink sink) {
    std::lock_guard lock(sinkMutex());
    std::swap(sink, currentSink());
    return sink;
}

} // namespace dabswell::Log
