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
} // namespace

void write(Stream stream, const QString& line) {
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

void out(const QString& line) {
    write(Stream::Out, line);
}
void err(const QString& line) {
    write(Stream::Err, line);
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
