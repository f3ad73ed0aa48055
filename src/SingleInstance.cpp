#include "SingleInstance.h"

#include "Platform/CFormat.h"
#include "Platform/Log.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dabswell {

namespace {

const QByteArray kReopen = QByteArrayLiteral("reopen\n");

QString errnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

bool isPrivateFolder(const QString& path) {
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// Creates the folder when missing and makes sure only this user can reach it; the reason when
// it cannot be made so.
std::optional<QString> makePrivate(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    if (!QDir::isAbsolutePath(folder))
        return QStringLiteral("not an absolute path");
    QDir().mkpath(QFileInfo(folder).absolutePath());
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return errnoText(errno);
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return errnoText(errno);
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("not a folder");
    if (st.st_uid != ::getuid())
        return QStringLiteral("owned by another user");
    if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return errnoText(errno);
    return std::nullopt;
}

} // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)) {}

SingleInstance::~SingleInstance() {
    delete server_;
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

QString SingleInstance::defaultFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime))
        return runtime;
    // Never a shared folder such as /tmp: another user could hold the lock or the socket there.
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    return cache + QStringLiteral("/Dabswell");
}

QString SingleInstance::lockPath() const {
    return QDir(folder_).filePath(QStringLiteral("dabswell.lock"));
}

QString SingleInstance::socketPath() const {
    return QDir(folder_).filePath(QStringLiteral("dabswell.socket"));
}

SingleInstance::Outcome SingleInstance::start(int handoverTimeoutMs) {
    const auto refuse = [this](const QString& why) {
        Log::err(QStringLiteral("Dabswell: cannot tell whether Dabswell already runs (%1: %2) — "
                                "not starting a second copy")
                     .arg(lockPath(), why));
        return Outcome::refused;
    };
    if (const auto why = makePrivate(folder_))
        return refuse(*why);
    const int fd = ::open(QFile::encodeName(lockPath()).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return refuse(errnoText(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
        ::close(fd);
        return refuse(QStringLiteral("not a file of this user"));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        lockFd_ = fd; // held until this process ends
        listen();
        return Outcome::primary;
    }
    const int error = errno;
    ::close(fd);
    if (error != EWOULDBLOCK)
        return refuse(errnoText(error));
    if (handOver(handoverTimeoutMs))
        return Outcome::handedOver;
    Log::err(cformat("Dabswell: another copy is running but did not answer within %d ms — not "
                     "starting a second copy",
                     handoverTimeoutMs));
    return Outcome::refused;
}

bool SingleInstance::handOver(int timeoutMs) const {
    const QDeadlineTimer deadline(timeoutMs);
    const QByteArray path = QFile::encodeName(socketPath());
    // The running copy may hold the lock and not listen yet: wait for its socket.
    while (!deadline.hasExpired()) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0) {
            QThread::msleep(20);
            continue;
        }
        // Only a socket owned by this user counts as ours; anything else is never talked to.
        if (!S_ISSOCK(st.st_mode) || st.st_uid != ::getuid())
            return false;
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (!socket.waitForConnected(int(deadline.remainingTime()))) {
            QThread::msleep(20);
            continue;
        }
        socket.write(kReopen);
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return false;
        // The running copy answers once it has taken the request.
        while (!socket.canReadLine() && socket.waitForReadyRead(int(deadline.remainingTime()))) {
        }
        return socket.canReadLine() && socket.readLine().startsWith("ok");
    }
    return false;
}

void SingleInstance::listen() {
    server_ = new QLocalServer;
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // This copy holds the lock, so a socket at the path is one a crashed run left behind.
    QLocalServer::removeServer(socketPath());
    if (!server_->listen(socketPath())) {
        Log::err(QStringLiteral("Dabswell: cannot listen on %1: %2 — launching Dabswell again "
                                "will not bring this copy's window back")
                     .arg(socketPath(), server_->errorString()));
        delete server_;
        server_ = nullptr;
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A request is one short line; anything longer or different is dropped.
            if (socket->bytesAvailable() > 64) {
                socket->abort();
                return;
            }
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine();
            if (line == kReopen) {
                socket->write("ok\n");
                socket->flush();
                emit reopenRequested();
            }
            socket->disconnectFromServer();
        });
    }
}

} // namespace dabswell
