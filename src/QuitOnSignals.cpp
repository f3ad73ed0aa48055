#include "QuitOnSignals.h"

#include "Platform/Log.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace dabswell {

namespace {
// The write end the handler signals through. A handler can reach nothing else: it is set once
// before the handlers are installed and cleared after they are removed.
volatile sig_atomic_t g_wakeFd = -1;

void onSignal(int signal) {
    const int fd = g_wakeFd;
    if (fd < 0)
        return;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
}

const char* signalName(int signal) {
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "SIGTERM";
    }
}

void install(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}
} // namespace

QuitOnSignals::QuitOnSignals(std::function<void()> quit, QObject* parent)
    : QObject(parent), quit_(std::move(quit)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds_) != 0) {
        Log::err(QStringLiteral("Dabswell: cannot watch for SIGTERM, SIGINT and SIGHUP"));
        return;
    }
    notifier_ = new QSocketNotifier(fds_[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        while (::read(fds_[1], &byte, 1) > 0) {
        }
        Log::out(QStringLiteral("Dabswell: %1 — quitting").arg(QLatin1String(signalName(byte))));
        if (quit_)
            quit_();
    });
    g_wakeFd = fds_[0];
    install(&onSignal);
}

QuitOnSignals::~QuitOnSignals() {
    install(SIG_DFL);
    g_wakeFd = -1;
    for (int fd : fds_)
        if (fd >= 0)
            ::close(fd);
}

} // namespace dabswell
