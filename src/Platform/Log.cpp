#include "Platform/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>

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
// The lines held on this thread, per stream, while a Hold lives.
QStringList*& heldLines(Stream stream) {
    thread_local QStringList* held[2] = {nullptr, nullptr};
    return held[stream == Stream::Out ? 0 : 1];
}
void writeOut(Stream stream, const QByteArray& bytes) {
    FILE* f = stream == Stream::Out ? stdout : stderr;
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), f);
    std::fflush(f);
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
    if (QStringList* held = heldLines(stream)) {
        held->append(line);
        return;
    }
    Sink sink;
    {
        std::lock_guard lock(sinkMutex());
        sink = currentSink();
    }
    if (sink) {
        sink(stream, line);
        return;
    }
    writeOut(stream, line.toUtf8() + '\n');
}

Batch::Batch(Stream stream) : stream_(stream) {
    std::lock_guard lock(sinkMutex());
    sink_ = currentSink();
}

Batch::~Batch() {
    flush();
}

void Batch::add(const QString& line) {
    if (QStringList* held = heldLines(stream_)) {
        held->append(escaped(line));
        return;
    }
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
    writeOut(stream_, bytes_);
    bytes_.resize(0);
}

Hold::Hold(Stream stream) : stream_(stream) {
    QStringList*& held = heldLines(stream);
    if (held)
        return;
    held = &lines_;
    holding_ = true;
}

Hold::~Hold() {
    if (!holding_)
        return;
    heldLines(stream_) = nullptr;
    if (lines_.isEmpty())
        return;
    Sink sink;
    {
        std::lock_guard lock(sinkMutex());
        sink = currentSink();
    }
    if (sink) {
        for (const QString& line : std::as_const(lines_))
            sink(stream_, line);
        return;
    }
    QByteArray bytes;
    for (const QString& line : std::as_const(lines_)) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    writeOut(stream_, bytes);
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
