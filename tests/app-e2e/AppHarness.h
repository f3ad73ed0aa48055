#pragma once

#include "support/LogCapture.h"
#include "support/XSession.h"

#include <QCoreApplication>
#include <QJsonValue>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class QWidget;

namespace dabswell {
class AppAssembly;
}

namespace dabswell::test {

// The whole program in the test's own process, on a private X session (Xvfb, openbox with four
// desktops, trayer) with a umockdev touchpad (the ELAN pad of the touchpad suite), driven with
// real input: XTest clicks and typing through xdotool, taps replayed on the pad.
//
// Test functions hand their steps to run(): they execute on a script thread while the GUI
// thread runs the event loop, so a step may open a modal dialog (its own event loop) and the
// next step still clicks its buttons. Widgets are only touched on the GUI thread, through
// onMain(); the other helpers may be called from the script.
class AppHarness {
public:
    // What the session starts with; the defaults are a full desktop with a touchpad.
    struct Options {
        bool windowManager = true; // openbox
        bool tray = true;          // trayer (startTray() starts it later)
        bool touchpad = true;      // the ELAN pad plugged in
    };

    // Sets up the session, the pad and the QApplication, then runs the QtTest object.
    static int exec(int argc, char** argv, const std::function<QObject*()>& makeTest);
    static int exec(int argc, char** argv, const std::function<QObject*()>& makeTest,
                    const Options& options);
    static AppHarness& current();

    XSession& session() { return session_; }
    // Starts the tray host (trayer) in the session, as a panel that comes late would.
    bool startTray();
    QString configHome() const; // XDG_CONFIG_HOME
    QString dataHome() const;   // XDG_DATA_HOME (desktop entries the test writes)
    QString defaultsPath() const;
    QString screenshotDir() const;

    // GUI thread. Builds and launches the program (the delegate's launch steps, the settings
    // window shown); with onboardingDone the walkthrough is marked done first.
    bool launch(bool onboardingDone = true);
    // GUI thread. Tears the program down (a second launch() starts it again on the same files).
    void shutDown();
    AppAssembly* assembly() const { return assembly_.get(); }

    // GUI thread: runs the steps on the script thread and returns when they have finished.
    void run(const std::function<void()>& steps);

    // --- From the script ---
    // Runs fn on the GUI thread and returns its result (also while a dialog runs its own loop).
    template <class F> auto onMain(F fn) -> std::invoke_result_t<F> {
        using R = std::invoke_result_t<F>;
        if constexpr (std::is_void_v<R>) {
            QMetaObject::invokeMethod(qApp, fn, Qt::BlockingQueuedConnection);
        } else {
            R result{};
            QMetaObject::invokeMethod(
                qApp, [&result, &fn] { result = fn(); }, Qt::BlockingQueuedConnection);
            return result;
        }
    }
    // Polls a condition on the GUI thread every 50 ms until it holds or the time is up.
    bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000);
    // Real time passes; the GUI thread goes on meanwhile.
    static void sleep(int ms);

    // The first visible widget with this object name (GUI thread only), or null.
    static QWidget* findVisible(const QString& objectName);
    // A visible button whose text, without its mnemonic "&", is this (GUI thread only).
    static QWidget* findButton(const QString& text);

    // Waits for a visible, enabled widget with this object name, then clicks its centre (or
    // the given point inside it).
    bool click(const QString& objectName, std::optional<QPoint> at = std::nullopt);
    bool clickButton(const QString& text);
    bool clickAt(QPoint global, int button = 1);
    // Opens the tray menu by a click on the tray icon, then clicks the item with this text.
    bool clickTrayMenuItem(const QString& text);
    // Types text into the focused window; presses keys ("Return", "ctrl+2", "Escape").
    bool typeText(const QString& text);
    bool key(const QString& keys);
    // A screenshot of the whole screen into the screenshot folder as <name>.png (into its dark/
    // folder when the suite runs on the dark look).
    bool screenshot(const QString& name);
    // Whether DABSWELL_E2E_PALETTE=dark asks for Fusion's dark look (set before the tests run).
    static bool darkLook();

    // A short still tap on the pad at normalised (x, y), y = 1 at the top, replayed now.
    bool tap(double x, double y);
    // Takes the pad away, as unplugging it would; the next tap() plugs in a new one.
    bool unplugTouchpad();
    // The desktop EWMH shows as current, -1 when unknown.
    int currentDesktop() const;
    // The program's diagnostic lines since launch() (both streams, in order per stream).
    QStringList errLines() const { return log_ ? log_->err() : QStringList(); }
    QStringList outLines() const { return log_ ? log_->out() : QStringList(); }
    bool waitForErrLine(const QString& part, int timeoutMs = 5000);

    // A member of the defaults file as stored now; a binary data value holding JSON ("$data")
    // is decoded and parsed. Undefined when absent.
    QJsonValue storedValue(const QString& key) const;

private:
    AppHarness() = default;
    bool setUp(const Options& options);

    XSession session_;
    struct Testbed;
    std::unique_ptr<Testbed> testbed_;
    std::unique_ptr<AppAssembly> assembly_;
    std::unique_ptr<LogCapture> log_;
    int nextTracking_ = 200;
};

} // namespace dabswell::test

// main() of a whole-application test: DABSWELL_APP_E2E_MAIN(MyTest), or with the session's
// AppHarness::Options: DABSWELL_APP_E2E_MAIN_WITH(MyTest, options()).
#define DABSWELL_APP_E2E_MAIN(TestObject)                                                          \
    int main(int argc, char** argv) {                                                              \
        return dabswell::test::AppHarness::exec(argc, argv, [] { return new TestObject; });        \
    }
#define DABSWELL_APP_E2E_MAIN_WITH(TestObject, harnessOptions)                                     \
    int main(int argc, char** argv) {                                                              \
        return dabswell::test::AppHarness::exec(                                                   \
            argc, argv, [] { return new TestObject; }, harnessOptions);                            \
    }
