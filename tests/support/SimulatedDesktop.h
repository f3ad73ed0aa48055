#pragma once

#include "Platform/PlatformServices.h"

#include <QSemaphore>
#include <QString>
#include <QStringList>
#include <deque>
#include <map>
#include <memory>
#include <set>

namespace dabswell::test {

// One window of the simulated desktop.
struct SimWindow {
    std::uint32_t number = 0;
    std::int32_t ownerPid = 0;
    QString title;
    bool minimized = false;
    int desktop = 0;
    // The window list carries the title (else no name, as without screen-recording access).
    bool titleInList = true;
    // The title Accessibility reports, when it differs from the list's.
    std::optional<QString> axTitle;
    // Accessibility lists the window among its owner's windows.
    bool inAccessibility = true;
};

// Every platform interface in memory: applications, windows on desktops, trust flags, script
// replies, child-process outcomes and application folders, all set per test. Every call is
// recorded as a short text in calls().
class SimulatedDesktop final : public Workspace,
                               public ApplicationFolders,
                               public Accessibility,
                               public WindowList,
                               public KeyboardEvents,
                               public AppleScript,
                               public ScreenCapture,
                               public ChildProcesses {
public:
    SimulatedDesktop();
    PlatformServices& services() { return services_; }

    // --- scripted state -------------------------------------------------------------------
    std::vector<RunningApplication> apps;
    std::vector<SimWindow> windowsList;
    std::set<std::int32_t> hideFailsFor;  // pids whose hide request fails
    std::map<QString, QString> installed; // bundle identifier -> application path
    std::optional<std::vector<ApplicationFolderEntry>> folderEntries =
        std::vector<ApplicationFolderEntry>{};
    std::map<QString, ApplicationBundleInfo> bundleInfos; // path -> info
    // The scan of installed applications: its folders (real ones the test made) and what each
    // entry path reads as; a path not listed is not a launchable application.
    QStringList appScanRoots;
    std::map<QString, ApplicationEntryInfo> entryInfos;
    // While set, a reader made now waits at every read until the semaphore has a permit, so a
    // test decides when each scan may finish.
    std::shared_ptr<QSemaphore> scanGate;
    int currentDesktop = 0;
    int desktopCount = 4;
    std::optional<std::uint32_t> frontWindow;

    bool trusted = true;
    bool trustedAfterPrompt = false; // what the prompt makes of an untrusted process
    QString untrustedBecause = QStringLiteral("not trusted"); // the reason while untrusted
    OpenResult urlOpening;                                    // what openUrl answers
    OpenResult fileViewerOpening; // what activateFileViewerSelecting answers
    bool screenCaptureGranted = true;
    bool screenCaptureRequestAnswer = true;
    bool windowListAvailable = true;
    bool windowNumberLookupAvailable = true;
    std::map<std::int32_t, AXWindowsResult> axWindowsOverride; // pid -> answer
    std::set<std::uint32_t> windowNumberFailsFor;
    bool keyEventsFail = false;

    bool compileFails = false;
    // Replies returned in order instead of running the script on the windows above.
    std::deque<AppleScriptResult> scriptReplies;
    ChildProcessResult childResult{QStringLiteral("No such file or directory"), 0};

    // --- helpers for tests ------------------------------------------------------------------
    RunningApplication& addApp(std::int32_t pid, std::optional<QString> bundleId,
                               std::optional<QString> name);
    SimWindow& addWindow(std::uint32_t number, std::int32_t ownerPid, QString title);
    RunningApplication* app(std::int32_t pid);
    SimWindow* window(std::uint32_t number);
    std::optional<std::int32_t> activePid() const;

    const QStringList& calls() const { return calls_; }
    // The recorded calls that begin with one of these prefixes, in order.
    QStringList callsMatching(const QStringList& prefixes) const;
    void clearCalls() { calls_.clear(); }

    // --- Workspace --------------------------------------------------------------------------
    using Workspace::runningApplications;
    std::vector<RunningApplication> runningApplications() const override;
    bool activate(const RunningApplication& app) override;
    bool hide(const RunningApplication& app) override;
    std::optional<QString> urlForApplication(const QString& bundleIdentifier) const override;
    void openApplication(const QString& applicationPath) override;
    OpenResult openUrl(const QUrl& url) override;
    OpenResult activateFileViewerSelecting(const QList<QUrl>& fileUrls) override;

    // --- ApplicationFolders -----------------------------------------------------------------
    std::optional<std::vector<ApplicationFolderEntry>> listEntries() const override;
    std::optional<ApplicationBundleInfo> bundleInfo(const QString& path) const override;
    QStringList scanRoots() const override;
    std::shared_ptr<const ApplicationEntryReader> entryReader(int iconPixels) const override;

    // --- Accessibility ----------------------------------------------------------------------
    bool isProcessTrusted() const override;
    bool isProcessTrustedWithPrompt() override;
    std::optional<QString> untrustedReason() const override;
    AXWindowsResult windowsOfApplication(std::int32_t pid) override;
    std::optional<QString> title(const AXWindowElement& window) override;
    int setMinimized(const AXWindowElement& window, bool minimized) override;
    int setMain(const AXWindowElement& window, bool main) override;
    int raise(const AXWindowElement& window) override;
    int setFocused(const AXWindowElement& window, bool focused) override;
    bool resolveWindowNumberLookup() override;
    std::optional<std::uint32_t> windowNumber(const AXWindowElement& window) override;

    // --- WindowList -------------------------------------------------------------------------
    std::optional<std::vector<WindowInfo>> windows() const override;

    // --- KeyboardEvents ---------------------------------------------------------------------
    bool postKeyStroke(std::uint16_t virtualKey, std::uint64_t flags) override;

    // --- AppleScript ------------------------------------------------------------------------
    std::optional<SystemEventsCommand> compile(const QString& source) override;
    AppleScriptResult execute(const SystemEventsCommand& command) override;

    // --- ScreenCapture ----------------------------------------------------------------------
    bool preflightAccess() const override;
    bool requestAccess() override;

    // --- ChildProcesses ---------------------------------------------------------------------
    ChildProcessResult run(const QString& programPath, const QStringList& arguments) override;

private:
    void record(const QString& call) const { calls_ << call; }
    AppleScriptResult runOnWindows(const SystemEventsCommand& command);
    const RunningApplication* processNamed(const QString& name) const;
    void bringForward(SimWindow& w);

    mutable QStringList calls_;
    PlatformServices services_;
};

} // namespace dabswell::test
