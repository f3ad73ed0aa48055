#include "support/SimulatedDesktop.h"

#include "Platform/Log.h"

#include <QFileInfo>

// GCC 12 reports std::optional<QString> members of moved results as maybe-uninitialized.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace dabswell::test {
SimulatedDesktop::SimulatedDesktop()
    : services_{*this, *this, *this, *this, *this, *this, *this, *this} {}

RunningApplication& SimulatedDesktop::addApp(std::int32_t pid, std::optional<QString> bundleId,
                                             std::optional<QString> name) {
    RunningApplication a;
    a.processIdentifier = pid;
    a.bundleIdentifier = std::move(bundleId);
    a.localizedName = std::move(name);
    apps.push_back(a);
    return apps.back();
}

SimWindow& SimulatedDesktop::addWindow(std::uint32_t number, std::int32_t ownerPid, QString title) {
    SimWindow w;
    w.number = number;
    w.ownerPid = ownerPid;
    w.title = std::move(title);
    windowsList.push_back(w);
    return windowsList.back();
}

RunningApplication* SimulatedDesktop::app(std::int32_t pid) {
    for (auto& a : apps)
        if (a.processIdentifier == pid)
            return &a;
    return nullptr;
}

SimWindow* SimulatedDesktop::window(std::uint32_t number) {
    for (auto& w : windowsList)
        if (w.number == number)
            return &w;
    return nullptr;
}

std::optional<std::int32_t> SimulatedDesktop::activePid() const {
    for (const auto& a : apps)
        if (a.isActive)
            return a.processIdentifier;
    return std::nullopt;
}

QStringList SimulatedDesktop::callsMatching(const QStringList& prefixes) const {
    QStringList out;
    for (const auto& c : calls_)
        for (const auto& p : prefixes)
            if (c.startsWith(p)) {
                out << c;
                break;
            }
    return out;
}

// --- Workspace ------------------------------------------------------------------------------

std::vector<RunningApplication> SimulatedDesktop::runningApplications() const {
    return apps;
}

bool SimulatedDesktop::activate(const RunningApplication& target) {
    record(QStringLiteral("activate %1").arg(target.processIdentifier));
    if (!app(target.processIdentifier))
        return false;
    for (auto& a : apps) {
        a.isActive = a.processIdentifier == target.processIdentifier;
        if (a.isActive)
            a.isHidden = false;
    }
    for (const auto& w : windowsList)
        if (w.ownerPid == target.processIdentifier) {
            currentDesktop = w.desktop;
            break;
        }
    return true;
}

bool SimulatedDesktop::hide(const RunningApplication& target) {
    record(QStringLiteral("hide %1").arg(target.processIdentifier));
    auto* a = app(target.processIdentifier);
    if (!a || hideFailsFor.count(target.processIdentifier))
        return false;
    a->isHidden = true;
    return true;
}

std::optional<QString> SimulatedDesktop::urlForApplication(const QString& bundleIdentifier) const {
    record(QStringLiteral("urlForApplication ") + bundleIdentifier);
    const auto it = installed.find(bundleIdentifier);
    if (it == installed.end())
        return std::nullopt;
    return it->second;
}

void SimulatedDesktop::openApplication(const QString& applicationPath) {
    record(QStringLiteral("openApplication ") + applicationPath);
}

OpenResult SimulatedDesktop::openUrl(const QUrl& url) {
    record(QStringLiteral("openUrl ") + url.toString());
    return urlOpening;
}

OpenResult SimulatedDesktop::activateFileViewerSelecting(const QList<QUrl>& fileUrls) {
    QStringList paths;
    for (const auto& u : fileUrls)
        paths << u.toString();
    record(QStringLiteral("reveal ") + paths.join(QLatin1Char(',')));
    return fileViewerOpening;
}

// --- ApplicationFolders ---------------------------------------------------------------------

std::optional<std::vector<ApplicationFolderEntry>> SimulatedDesktop::listEntries() const {
    record(QStringLiteral("listEntries"));
    return folderEntries;
}

std::optional<ApplicationBundleInfo> SimulatedDesktop::bundleInfo(const QString& path) const {
    record(QStringLiteral("bundleInfo ") + path);
    const auto it = bundleInfos.find(path);
    if (it == bundleInfos.end())
        return std::nullopt;
    return it->second;
}

namespace {
// A copy of the scripted entries, so a scan may outlive the desktop that made it.
class SimEntryReader final : public ApplicationEntryReader {
public:
    SimEntryReader(std::map<QString, ApplicationEntryInfo> infos, std::shared_ptr<QSemaphore> gate)
        : infos_(std::move(infos)), gate_(std::move(gate)) {}
    std::optional<ApplicationEntryInfo> read(const QString& path) const override {
        if (gate_) {
            gate_->acquire();
            gate_->release();
        }
        const auto it = infos_.find(path);
        if (it == infos_.end())
            return std::nullopt;
        return it->second;
    }

private:
    std::map<QString, ApplicationEntryInfo> infos_;
    std::shared_ptr<QSemaphore> gate_;
};
} // namespace

QStringList SimulatedDesktop::scanRoots() const {
    record(QStringLiteral("scanRoots"));
    return appScanRoots;
}

std::shared_ptr<const ApplicationEntryReader> SimulatedDesktop::entryReader(int iconPixels) const {
    record(QStringLiteral("entryReader %1").arg(iconPixels));
    return std::make_shared<SimEntryReader>(entryInfos, scanGate);
}

// --- Accessibility --------------------------------------------------------------------------

bool SimulatedDesktop::isProcessTrusted() const {
    record(QStringLiteral("isProcessTrusted"));
    return trusted;
}

std::optional<QString> SimulatedDesktop::untrustedReason() const {
    if (trusted)
        return std::nullopt;
    return untrustedBecause;
}

bool SimulatedDesktop::isProcessTrustedWithPrompt() {
    record(QStringLiteral("isProcessTrustedWithPrompt"));
    if (!trusted && trustedAfterPrompt)
        trusted = true;
    return trusted;
}

AXWindowsResult SimulatedDesktop::windowsOfApplication(std::int32_t pid) {
    record(QStringLiteral("windowsOfApplication %1").arg(pid));
    const auto it = axWindowsOverride.find(pid);
    if (it != axWindowsOverride.end())
        return it->second;
    std::vector<AXWindowElement> out;
    for (const auto& w : windowsList)
        if (w.ownerPid == pid && w.inAccessibility)
            out.push_back({w.number});
    return {AXErrorCode::success, out};
}

std::optional<QString> SimulatedDesktop::title(const AXWindowElement& element) {
    record(QStringLiteral("title %1").arg(element.handle));
    const auto* w = window(std::uint32_t(element.handle));
    if (!w)
        return std::nullopt;
    return w->axTitle.value_or(w->title);
}

int SimulatedDesktop::setMinimized(const AXWindowElement& element, bool minimized) {
    record(QStringLiteral("setMinimized %1 %2").arg(element.handle).arg(Log::boolText(minimized)));
    auto* w = window(std::uint32_t(element.handle));
    if (!w)
        return AXErrorCode::failure;
    w->minimized = minimized;
    return AXErrorCode::success;
}

int SimulatedDesktop::setMain(const AXWindowElement& element, bool main) {
    record(QStringLiteral("setMain %1 %2").arg(element.handle).arg(Log::boolText(main)));
    auto* w = window(std::uint32_t(element.handle));
    if (!w)
        return AXErrorCode::failure;
    if (main)
        bringForward(*w);
    return AXErrorCode::success;
}

int SimulatedDesktop::raise(const AXWindowElement& element) {
    record(QStringLiteral("raise %1").arg(element.handle));
    auto* w = window(std::uint32_t(element.handle));
    if (!w)
        return AXErrorCode::failure;
    bringForward(*w);
    return AXErrorCode::success;
}

int SimulatedDesktop::setFocused(const AXWindowElement& element, bool focused) {
    record(QStringLiteral("setFocused %1 %2").arg(element.handle).arg(Log::boolText(focused)));
    return window(std::uint32_t(element.handle)) ? AXErrorCode::success : AXErrorCode::failure;
}

bool SimulatedDesktop::resolveWindowNumberLookup() {
    record(QStringLiteral("resolveWindowNumberLookup"));
    return windowNumberLookupAvailable;
}

std::optional<std::uint32_t> SimulatedDesktop::windowNumber(const AXWindowElement& element) {
    record(QStringLiteral("windowNumber %1").arg(element.handle));
    if (windowNumberFailsFor.count(std::uint32_t(element.handle)))
        return std::nullopt;
    return std::uint32_t(element.handle);
}

void SimulatedDesktop::bringForward(SimWindow& w) {
    frontWindow = w.number;
    currentDesktop = w.desktop;
    w.minimized = false;
}

// --- WindowList -----------------------------------------------------------------------------

std::optional<std::vector<WindowInfo>> SimulatedDesktop::windows() const {
    record(QStringLiteral("windows"));
    if (!windowListAvailable)
        return std::nullopt;
    std::vector<WindowInfo> out;
    out.reserve(windowsList.size());
    for (const auto& w : windowsList) {
        WindowInfo info{w.number, w.ownerPid, std::nullopt};
        if (w.titleInList && screenCaptureGranted && !w.title.isEmpty())
            info.name = w.title;
        out.push_back(info);
    }
    return out;
}

// --- KeyboardEvents -------------------------------------------------------------------------

bool SimulatedDesktop::postKeyStroke(std::uint16_t virtualKey, std::uint64_t flags) {
    record(QStringLiteral("postKeyStroke %1 0x%2").arg(virtualKey).arg(flags, 0, 16));
    return !keyEventsFail;
}

// --- AppleScript ----------------------------------------------------------------------------

std::optional<SystemEventsCommand> SimulatedDesktop::compile(const QString& source) {
    auto command = compileFails ? std::nullopt : AppleScript::compile(source);
    record(QStringLiteral("compile ") +
           (command ? QStringLiteral("ok") : QStringLiteral("failed")));
    return command;
}

AppleScriptResult SimulatedDesktop::execute(const SystemEventsCommand& command) {
    QString call;
    if (const auto* k = std::get_if<KeyCodeCommand>(&command))
        call = QStringLiteral("script keyCode %1").arg(k->keyCode);
    else if (const auto* f = std::get_if<FocusWindowCommand>(&command))
        call = QStringLiteral("script focus [%1] [%2]").arg(f->processName, f->title);
    else if (const auto* n = std::get_if<WindowNamesCommand>(&command))
        call = QStringLiteral("script names [%1]").arg(n->processName);
    else if (const auto* p = std::get_if<AutomationProbeCommand>(&command))
        call = QStringLiteral("script probe [%1]").arg(p->processName);
    record(call);
    if (!scriptReplies.empty()) {
        AppleScriptResult reply{std::move(scriptReplies.front().text),
                                std::move(scriptReplies.front().error)};
        scriptReplies.pop_front();
        return reply;
    }
    return runOnWindows(command);
}

const RunningApplication* SimulatedDesktop::processNamed(const QString& name) const {
    for (const auto& a : apps)
        if (a.localizedName == name)
            return &a;
    return nullptr;
}

AppleScriptResult SimulatedDesktop::runOnWindows(const SystemEventsCommand& command) {
    if (const auto* k = std::get_if<KeyCodeCommand>(&command)) {
        const int step = k->keyCode == SystemEventsScript::kKeyCodeLeft ? -1 : 1;
        currentDesktop = std::clamp(currentDesktop + step, 0, desktopCount - 1);
        return {};
    }
    QString processName;
    if (const auto* f = std::get_if<FocusWindowCommand>(&command))
        processName = f->processName;
    else if (const auto* n = std::get_if<WindowNamesCommand>(&command))
        processName = n->processName;
    else
        processName = std::get<AutomationProbeCommand>(command).processName;
    const auto* process = processNamed(processName);
    if (!process)
        return {std::nullopt,
                QVariantMap{{AppleScriptErrorKey::message,
                             QStringLiteral("Can’t get process \"%1\".").arg(processName)},
                            {AppleScriptErrorKey::number, -1728}}};
    std::vector<SimWindow*> own;
    for (auto& w : windowsList)
        if (w.ownerPid == process->processIdentifier)
            own.push_back(&w);

    if (const auto* f = std::get_if<FocusWindowCommand>(&command)) {
        const auto passes = {
            std::make_pair(QStringLiteral("exact"),
                           std::function<bool(const QString&)>(
                               [&](const QString& t) { return t == f->title; })),
            std::make_pair(QStringLiteral("exact-ci"),
                           std::function<bool(const QString&)>([&](const QString& t) {
                               return t.toLower() == f->title.toLower();
                           })),
            std::make_pair(QStringLiteral("substring"),
                           std::function<bool(const QString&)>([&](const QString& t) {
                               return t.toLower().contains(f->title.toLower());
                           })),
        };
        for (const auto& [tag, matches] : passes)
            for (auto* w : own)
                if (matches(w->title)) {
                    bringForward(*w);
                    return {tag + QLatin1Char('|') + w->title, std::nullopt};
                }
        return {QStringLiteral("no_match|"), std::nullopt};
    }
    if (std::holds_alternative<WindowNamesCommand>(command)) {
        QString out;
        for (const auto* w : own)
            out += QStringLiteral("  | ") + w->title + QLatin1Char('\n');
        return {out, std::nullopt};
    }
    return {QString::number(own.size()), std::nullopt};
}

// --- ScreenCapture --------------------------------------------------------------------------

bool SimulatedDesktop::preflightAccess() const {
    record(QStringLiteral("preflightAccess"));
    return screenCaptureGranted;
}

bool SimulatedDesktop::requestAccess() {
    record(QStringLiteral("requestAccess"));
    return screenCaptureRequestAnswer;
}

// --- ChildProcesses -------------------------------------------------------------------------

ChildProcessResult SimulatedDesktop::run(const QString& programPath, const QStringList& arguments) {
    record(QStringLiteral("run ") + (QStringList{programPath} + arguments).join(QLatin1Char(' ')));
    return childResult;
}

} // namespace dabswell::test
