#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace dabswell {

// One running Dabswell per user session. The first process listens on a local socket in
// $XDG_RUNTIME_DIR (owner-only); a later one hands a "reopen" over to it and exits, which is
// how launching Dabswell again brings its window back.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString defaultSocketPath();

    // True when another instance took the handover (this process should exit).
    bool handOverToRunningInstance(int timeoutMs = 1000) const;
    // Starts listening; false with a message on standard error when that fails.
    bool listen();
    QString socketPath() const { return path_; }

signals:
    void reopenRequested();

private:
    void accept();

    QString path_;
    QLocalServer* server_ = nullptr;
};

} // namespace dabswell
