#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace dabswell {

// How one child process ended.
struct ChildProcessResult {
    // Present when the process could not be started: the error's description.
    std::optional<QString> startError;
    // The exit status once it ran (meaningless when startError is present). A process killed by
    // a signal, or that crashed, reports a non-zero status.
    int exitStatus = 0;

    bool started() const { return !startError; }
    friend bool operator==(const ChildProcessResult&, const ChildProcessResult&) = default;
};

// Starting helper programs. The program is started directly, never through a shell.
class ChildProcesses {
public:
    virtual ~ChildProcesses() = default;

    // Starts the program at this path with these arguments and blocks until it exits.
    virtual ChildProcessResult run(const QString& programPath, const QStringList& arguments) = 0;
};

// The real one: QProcess, no shell, waits without a time limit. Lives in the core library
// because nothing in it is specific to X11.
class SystemChildProcesses final : public ChildProcesses {
public:
    ChildProcessResult run(const QString& programPath, const QStringList& arguments) override;
};

} // namespace dabswell
