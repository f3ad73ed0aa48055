#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace dabswell::test {

// A private X session for tests: Xvfb on a display it picks itself (-displayfd), openbox with
// a fixed number of desktops, and any X clients the test starts. Everything is torn down with
// the object. Needs no X headers: readiness is asked of wmctrl.
class XSession {
public:
    struct Options {
        int desktops = 4;
        QString screen = QStringLiteral("1280x800x24");
        // False: a bare X server, with no window manager at all.
        bool windowManager = true;
    };

    XSession() = default;
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Starts Xvfb and openbox and waits (bounded) until the window manager announces itself.
    bool start(const Options& options);
    bool start() { return start(Options{}); }
    void stop();

    QString error() const { return error_; }
    // ":N"
    QString display() const { return display_; }
    // The session's environment: this process's, with DISPLAY and private XDG folders.
    QProcessEnvironment environment() const;
    // A scratch folder that lives as long as the session.
    QString scratchPath() const { return scratch_.path(); }

    // Starts an X client in the session; it is killed at teardown. Absent when it fails to start.
    QProcess* startClient(const QString& program, const QStringList& arguments,
                          const QProcessEnvironment& extra = {});

    // Runs a command-line tool in the session (wmctrl, xdotool) and returns its stdout;
    // ok says whether it ran and exited 0.
    QString run(const QString& program, const QStringList& arguments, bool* ok = nullptr,
                int timeoutMs = 5000) const;

    // The client window with exactly this title as the connection lists it, once it is there
    // (10 s at most). A template on the connection, so the session itself needs no X headers.
    template <typename Connection>
    static auto waitForTitle(const Connection& x, const QString& title) {
        using Window = std::decay_t<decltype(x.windows().front())>;
        std::optional<Window> found;
        x.waitUntil(
            [&] {
                for (const auto& w : x.windows())
                    if (w.title == title)
                        found = w;
                return found.has_value();
            },
            std::chrono::seconds(10));
        return found;
    }

private:
    bool windowManagerAnswers(int desktops) const;

    QTemporaryDir scratch_;
    std::unique_ptr<QProcess> server_;
    std::unique_ptr<QProcess> windowManager_;
    std::vector<std::unique_ptr<QProcess>> clients_;
    QString display_;
    QString error_;
};

} // namespace dabswell::test
