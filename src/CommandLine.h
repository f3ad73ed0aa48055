#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace dabswell {

// The command line, read before the GUI starts: --help and --version answer as a Linux
// program's do and end the program; any other option or argument is an error.
class CommandLine {
public:
    // Absent: go on and start. Otherwise the exit status, the answer or the error written.
    static std::optional<int> handle(const QStringList& arguments, const QString& version);
};

// Why Dabswell cannot run here, checked before Qt connects to a display (Qt aborts when it
// cannot): absent when an X display is set and answers. Names the reason in one line.
std::optional<QString>
missingX11Session(const QString& display, const QString& waylandDisplay,
                  const std::function<bool(const QString& display)>& canOpen);

// In a Wayland session Dabswell runs through Xwayland, but other programs' windows are out of
// its reach: one line saying what will not work; absent in any other session.
std::optional<QString> waylandSessionWarning(const QString& sessionType);

} // namespace dabswell
