#include "Platform/ChildProcesses.h"

#include <QProcess>

namespace dabswell {

ChildProcessResult SystemChildProcesses::run(const QString& programPath,
                                             const QStringList& arguments) {
    QProcess process;
    process.setProgram(programPath);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted(-1))
        return {process.errorString(), 0};
    process.waitForFinished(-1);
    if (process.exitStatus() == QProcess::CrashExit)
        return {std::nullopt, process.exitCode() == 0 ? 1 : process.exitCode()};
    return {std::nullopt, process.exitCode()};
}

} // namespace dabswell
