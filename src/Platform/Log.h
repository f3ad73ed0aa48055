#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace dabswell::Log {

enum class Stream { Out, Err };

// One diagnostic line, written at once as UTF-8 with a trailing newline. Control characters in
// the line (from window titles, names, paths, error texts) are written escaped, so no text from
// outside can start a line of its own or drive the terminal.
void out(const QString& line);
void err(const QString& line);
void write(Stream stream, const QString& line);

// Lines written together with one write when the batch ends (or flush() is called), each
// escaped as write() escapes it: for bursts such as one line per binding on a tap.
class Batch {
public:
    explicit Batch(Stream stream);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    void add(const QString& line);
    void flush();

private:
    Stream stream_;
    std::function<void(Stream, const QString&)> sink_;
    QByteArray bytes_;
};

// While a hold lives, the lines this thread writes to its stream (batches included) wait, and
// go out together, in order and in one write, when it ends: for work whose requests the user
// waits for, so that writing the lines does not delay them. A hold made while another holds
// the same stream joins that one.
class Hold {
public:
    explicit Hold(Stream stream);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    Stream stream_;
    bool holding_ = false;
    QStringList lines_;
};

// The line as it is written: line feed and tab as \n and \t, every other control character
// (C0, DEL, C1) as \xNN.
QString escaped(const QString& line);

// A bool as the log lines write it: "true" or "false".
QString boolText(bool value);

// Both streams unbuffered, as the program sets them at start-up.
void makeUnbuffered();

// Lets tests see the lines; returns the sink that was set before. An empty sink = the streams.
using Sink = std::function<void(Stream, const QString&)>;
Sink setSink(Sink sink);

} // namespace dabswell::Log
