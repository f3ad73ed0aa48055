#include "support/XSession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

namespace dabswell::test {

namespace {

void terminate(QProcess& p) {
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(2000)) {
        p.kill();
        p.waitForFinished(2000);
    }
}

QString openboxConfig(int desktops) {
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <desktops><number>%1</number><firstdesk>1</firstdesk><popupTime>0</popupTime></desktops>
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
</openbox_config>
)")
        .arg(desktops);
}

} // namespace

XSession::~XSession() {
    stop();
}

bool XSession::windowManagerAnswers(int desktops) const {
    // openbox announces itself before it has finished starting and may still move to its first
    // desktop afterwards; a desktop switch that sticks shows it handles requests.
    const auto showing = [&](int desktop) {
        QDeadlineTimer deadline(3000);
        while (!deadline.hasExpired()) {
            const QStringList lines = run(QStringLiteral("wmctrl"), {QStringLiteral("-d")})
                                          .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            for (const QString& line : lines)
                if (line.section(QLatin1Char(' '), 0, 0).toInt() == desktop &&
                    line.contains(QLatin1String(" * ")))
                    return true;
            QThread::msleep(10);
        }
        return false;
    };
    const int other = desktops > 1 ? 1 : 0;
    bool ok = false;
    run(QStringLiteral("wmctrl"), {QStringLiteral("-s"), QString::number(other)}, &ok);
    if (!ok || !showing(other))
        return false;
    run(QStringLiteral("wmctrl"), {QStringLiteral("-s"), QStringLiteral("0")}, &ok);
    return ok && showing(0);
}

void XSession::stop() {
    for (auto& c : clients_)
        terminate(*c);
    clients_.clear();
    if (windowManager_)
        terminate(*windowManager_);
    windowManager_.reset();
    if (server_)
        terminate(*server_);
    server_.reset();
    display_.clear();
}

QProcessEnvironment XSession::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch_.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), scratch_.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

bool XSession::start(const Options& options) {
    stop();
    if (!scratch_.isValid()) {
        error_ = QStringLiteral("no scratch folder");
        return false;
    }
    server_ = std::make_unique<QProcess>();
    server_->setProcessChannelMode(QProcess::SeparateChannels);
    server_->setStandardErrorFile(scratch_.filePath(QStringLiteral("xvfb.log")));
    server_->start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), options.screen, QStringLiteral("-nolisten"),
                    QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!server_->waitForStarted(5000)) {
        error_ = QStringLiteral("Xvfb did not start: ") + server_->errorString();
        return false;
    }
    QByteArray out;
    QDeadlineTimer deadline(10000);
    while (!out.contains('\n') && !deadline.hasExpired()) {
        server_->waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
        out += server_->readAllStandardOutput();
        if (server_->state() == QProcess::NotRunning)
            break;
    }
    bool ok = false;
    const int number = out.trimmed().toInt(&ok);
    if (!ok) {
        error_ = QStringLiteral("Xvfb gave no display number");
        return false;
    }
    display_ = QStringLiteral(":%1").arg(number);
    if (!options.windowManager)
        return true;

    QDir(scratch_.path()).mkpath(QStringLiteral("config/openbox"));
    const QString rc = scratch_.filePath(QStringLiteral("config/openbox/rc.xml"));
    QFile f(rc);
    if (!f.open(QIODevice::WriteOnly) || f.write(openboxConfig(options.desktops).toUtf8()) < 0) {
        error_ = QStringLiteral("cannot write openbox config");
        return false;
    }
    f.close();
    const auto startWindowManager = [this, &rc] {
        windowManager_ = std::make_unique<QProcess>();
        windowManager_->setProcessEnvironment(environment());
        windowManager_->setStandardOutputFile(scratch_.filePath(QStringLiteral("openbox.log")),
                                              QIODevice::Append);
        windowManager_->setStandardErrorFile(scratch_.filePath(QStringLiteral("openbox.log")),
                                             QIODevice::Append);
        windowManager_->start(QStringLiteral("openbox"), {QStringLiteral("--config-file"), rc});
        return windowManager_->waitForStarted(5000);
    };
    if (!startWindowManager()) {
        error_ = QStringLiteral("openbox did not start");
        return false;
    }
    // A machine loaded with other sessions can take long, now and then close to a minute, and a
    // second openbox then only finds the first still holding the screen: it is waited for. One
    // that quit while starting is started once more, and what it said is kept for the error.
    bool restarted = false;
    QDeadlineTimer wmDeadline(60000);
    while (!wmDeadline.hasExpired()) {
        if (windowManager_->waitForFinished(0)) {
            if (restarted || !startWindowManager())
                break;
            restarted = true;
        }
        bool ready = false;
        const QString desktops = run(QStringLiteral("wmctrl"), {QStringLiteral("-d")}, &ready);
        if (ready && desktops.count(QLatin1Char('\n')) == options.desktops &&
            windowManagerAnswers(options.desktops))
            return true;
        QThread::msleep(20);
    }
    error_ = QStringLiteral("openbox never announced itself on ") + display_;
    if (windowManager_->waitForFinished(0))
        error_ += QStringLiteral(" (it exited with %1)").arg(windowManager_->exitCode());
    QFile log(scratch_.filePath(QStringLiteral("openbox.log")));
    if (log.open(QIODevice::ReadOnly))
        error_ += QStringLiteral("; its log: ") + QString::fromLocal8Bit(log.readAll().right(2000));
    return false;
}

QProcess* XSession::startClient(const QString& program, const QStringList& arguments,
                                const QProcessEnvironment& extra) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = environment();
    for (const QString& key : extra.keys())
        env.insert(key, extra.value(key));
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->setStandardOutputFile(QProcess::nullDevice());
    p->start(program, arguments);
    if (!p->waitForStarted(5000))
        return nullptr;
    clients_.push_back(std::move(p));
    return clients_.back().get();
}

QString XSession::run(const QString& program, const QStringList& arguments, bool* ok,
                      int timeoutMs) const {
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(program, arguments);
    const bool finished = p.waitForStarted(timeoutMs) && p.waitForFinished(timeoutMs);
    if (!finished) {
        p.kill();
        p.waitForFinished(1000);
    }
    if (ok)
        *ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace dabswell::test
