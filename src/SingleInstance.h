#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace dabswell {

// One running Dabswell per user. The decision is an exclusive lock on a file in a private folder
// of the user ($XDG_RUNTIME_DIR, else $XDG_CACHE_HOME/Dabswell kept at mode 0700), held for the
// process's life. The copy that holds it listens on a local socket beside it; a later copy hands
// a "reopen" over to it and exits, which is how launching Dabswell again brings its window back.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        primary,    // this copy runs: it holds the lock (and listens, where it can)
        handedOver, // a running copy took the reopen; this one exits
        refused,    // no safe decision, or the running copy did not answer; this one exits
    };

    explicit SingleInstance(QString folder = defaultFolder(), QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString defaultFolder();

    // Decides once; every outcome but primary has said why on standard error when it is not a
    // plain handover. A running copy that is still starting gets up to timeoutMs to answer.
    Outcome start(int handoverTimeoutMs = 5000);

    QString lockPath() const;
    QString socketPath() const;

signals:
    void reopenRequested();

private:
    bool handOver(int timeoutMs) const;
    void listen();
    void accept();

    QString folder_;
    int lockFd_ = -1;
    QLocalServer* server_ = nullptr;
};

} // namespace dabswell
