#include "Managers/WindowFocuser.h"

#include "Managers/WindowOwnership.h"
#include "Platform/Log.h"

#include <QStringList>
#include <vector>

namespace dabswell {
namespace {

void logFocus(const QString& message) {
    Log::err(QStringLiteral("ActionExecutor.focus: ") + message);
}
void logFocusId(const QString& message) {
    Log::err(QStringLiteral("ActionExecutor.focus-id: ") + message);
}

bool hasText(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}

} // namespace

WindowFocuser::WindowFocuser(PlatformServices& platform) : platform_(platform) {}

QString WindowFocuser::normalize(const QString& title) {
    QString s = title.toLower();
    for (const char16_t dash : {u'\u2014', u'\u2013', u'\u2012', u'\u2212', u'\u2011', u'\uFF0D'})
        s.replace(QChar(dash), QLatin1Char('-'));
    s.replace(QChar(u'\u00A0'), QLatin1Char(' '));
    s.replace(QChar(u'\u2009'), QLatin1Char(' '));
    return s.split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(' '));
}

bool WindowFocuser::windowNumberLookupAvailable() {
    if (!windowNumberLookup_) {
        windowNumberLookup_ = platform_.accessibility.resolveWindowNumberLookup();
        if (!*windowNumberLookup_)
            Log::err(QStringLiteral("ActionExecutor: _AXUIElementGetWindow unavailable — "
                                    "focus-by-ID falls back to title matching"));
    }
    return *windowNumberLookup_;
}

void WindowFocuser::raise(const AXWindowElement& window, const QString& bundleId) {
    auto& ax = platform_.accessibility;
    ax.setMinimized(window, false);
    ax.setMain(window, true);
    ax.raise(window);
    ax.setFocused(window, true);
    const auto apps = platform_.workspace.runningApplications(bundleId);
    if (!apps.empty())
        platform_.workspace.activate(apps.front());
}

std::optional<QString> WindowFocuser::focusByWindowID(std::uint32_t windowNumber,
                                                      const QString& bundleId) {
    const QString number = QString::number(windowNumber);
    const auto list = platform_.windowList.windows();
    if (!list) {
        logFocusId(QStringLiteral("CGWindowListCopyWindowInfo returned nil"));
        return std::nullopt;
    }
    const WindowInfo* entry = nullptr;
    for (const auto& info : *list)
        if (info.number == windowNumber) {
            entry = &info;
            break;
        }
    if (!entry) {
        logFocusId(QStringLiteral("window id ") + number +
                   QStringLiteral(" not present — app likely restarted, saved ID is stale"));
        return std::nullopt;
    }

    // X11 hands a freed window id to the next client at once, so the number may now name
    // another program's window: that counts as a stale number, like one that is gone.
    if (entry->ownerPid) {
        const auto apps = platform_.workspace.runningApplications(bundleId);
        const std::optional<std::int32_t> appPid =
            apps.empty() ? std::nullopt : std::optional(apps.front().processIdentifier);
        if (!windowBelongsToApplication(*entry, bundleId, appPid, platform_.workspace)) {
            logFocusId(QStringLiteral("window id ") + number +
                       QStringLiteral(" now belongs to another application (owner pid ") +
                       QString::number(*entry->ownerPid) + QStringLiteral(") — saved ID is stale"));
            return std::nullopt;
        }
    }

    if (windowNumberLookupAvailable() && entry->ownerPid) {
        const QString pid = QString::number(*entry->ownerPid);
        const AXWindowsResult ax = platform_.accessibility.windowsOfApplication(*entry->ownerPid);
        if (ax.error != AXErrorCode::success || !ax.windows) {
            logFocusId(QStringLiteral("AX windows query failed for owner pid ") + pid);
        } else {
            for (const auto& window : *ax.windows) {
                if (platform_.accessibility.windowNumber(window) != windowNumber)
                    continue;
                raise(window, bundleId);
                logFocusId(QStringLiteral("focused id ") + number +
                           QStringLiteral(" via _AXUIElementGetWindow (owner pid ") + pid +
                           QLatin1Char(')'));
                return QStringLiteral("Focused window ") + number;
            }
            logFocusId(QStringLiteral("id ") + number +
                       QStringLiteral(" is in CGWindowList but no AX window of pid ") + pid +
                       QStringLiteral(" reported that id"));
        }
    }

    if (hasText(entry->name)) {
        const QString liveTitle = *entry->name;
        logFocusId(QStringLiteral("falling back to title-substring focus on live title '") +
                   liveTitle + QLatin1Char('\''));
        return focusWindow(bundleId, liveTitle);
    }
    logFocusId(QStringLiteral("id ") + number +
               QStringLiteral(" present but no readable title (Screen Recording permission?) — "
                              "giving up"));
    return std::nullopt;
}

QString WindowFocuser::focusWindow(const QString& bundleId, const QString& titleSubstring) {
    const QString& t = titleSubstring;
    logFocus(QStringLiteral("called with bundleId='") + bundleId +
             QStringLiteral("' titleSubstring='") + t + QLatin1Char('\''));

    const auto apps = platform_.workspace.runningApplications(bundleId);
    if (apps.empty())
        return QStringLiteral("App not running: ") + bundleId;
    const RunningApplication target = apps.front();
    const std::optional<QString>& name = target.localizedName;
    logFocus(QStringLiteral("found running app: ") + name.value_or(QStringLiteral("?")) +
             QStringLiteral(" PID=") + QString::number(target.processIdentifier));

    const std::vector<CandidateWindow> candidates =
        candidateWindows(bundleId, target.processIdentifier, name);
    if (auto focused = focusThroughAccessibility(candidates, t, bundleId))
        return *focused;
    logCandidates(candidates);

    const QString notFound =
        QStringLiteral("No window matching '") + t +
        QStringLiteral("' via either AX or AppleScript. Window may be on "
                       "another Space — see log for windows that ARE visible.");
    if (!name)
        return notFound;
    const QString& processName = *name;
    const std::optional<ScriptMatch> match = runFocusScript(processName, t);
    if (!match)
        return notFound;
    if (match->kind != QLatin1String("no_match")) {
        platform_.workspace.activate(target);
        logFocus(QStringLiteral("AppleScript: focused '") + match->title +
                 QStringLiteral("' (match type: ") + match->kind + QLatin1Char(')'));
        return QStringLiteral("Focused (") + match->kind + QStringLiteral("): ") + match->title;
    }
    dumpWindowNames(processName, t);
    return QStringLiteral("No ") + processName + QStringLiteral(" window matching '") + t +
           QStringLiteral("' — see log for actual titles");
}

std::vector<WindowFocuser::CandidateWindow>
WindowFocuser::candidateWindows(const QString& bundleId, std::int32_t pid,
                                const std::optional<QString>& appName) {
    std::vector<CandidateWindow> candidates;
    if (const auto list = platform_.windowList.windows()) {
        const OwnerIdentifiers owners = ownerIdentifiers(platform_.workspace);
        for (const auto& info : *list)
            if (hasText(info.name) && windowBelongsToApplication(info, bundleId, pid, owners))
                candidates.push_back({*info.name, *info.ownerPid});
    }
    logFocus(QStringLiteral("CGWindowList: found ") + QString::number(candidates.size()) +
             QStringLiteral(" titled ") + appName.value_or(bundleId) +
             QStringLiteral(" window(s) across all Spaces"));
    return candidates;
}

std::optional<QString>
WindowFocuser::focusThroughAccessibility(const std::vector<CandidateWindow>& candidates,
                                         const QString& titleSubstring, const QString& bundleId) {
    const QString wanted = normalize(titleSubstring);
    for (const bool exactPass : {true, false})
        if (auto focused = focusFirstMatch(candidates, wanted, exactPass, bundleId))
            return focused;
    return std::nullopt;
}

std::optional<QString>
WindowFocuser::focusFirstMatch(const std::vector<CandidateWindow>& candidates,
                               const QString& wanted, bool exactPass, const QString& bundleId) {
    for (const auto& candidate : candidates) {
        const QString normalized = normalize(candidate.title);
        if (exactPass ? normalized != wanted : !normalized.contains(wanted))
            continue;
        const QString ownerPid = QString::number(candidate.ownerPid);
        const AXWindowsResult ax = platform_.accessibility.windowsOfApplication(candidate.ownerPid);
        if (ax.error != AXErrorCode::success || !ax.windows) {
            logFocus(QStringLiteral("Match found ('") + candidate.title + QStringLiteral("' pid ") +
                     ownerPid + QStringLiteral(") but AX on that pid failed (") +
                     QString::number(ax.error) + QLatin1Char(')'));
            continue;
        }
        for (const auto& window : *ax.windows) {
            if (platform_.accessibility.title(window) != candidate.title)
                continue;
            raise(window, bundleId);
            logFocus(QStringLiteral("CG+AX: focused '") + candidate.title +
                     QStringLiteral("' (pid ") + ownerPid + QStringLiteral(", ") +
                     (exactPass ? QStringLiteral("exact") : QStringLiteral("substring")) +
                     QLatin1Char(')'));
            return QStringLiteral("Focused: ") + candidate.title;
        }
    }
    return std::nullopt;
}

void WindowFocuser::logCandidates(const std::vector<CandidateWindow>& candidates) {
    logFocus(QStringLiteral("CG+AX (current Space): no candidate matched. Visible window titles:"));
    for (const auto& candidate : candidates)
        logFocus(QStringLiteral("  | [pid ") + QString::number(candidate.ownerPid) +
                 QStringLiteral("] ") + candidate.title);
}

std::optional<WindowFocuser::ScriptMatch>
WindowFocuser::runFocusScript(const QString& processName, const QString& titleSubstring) {
    auto& scripts = platform_.appleScript;
    const auto focusScript =
        scripts.compile(SystemEventsScript::focusWindowScript(processName, titleSubstring));
    if (!focusScript)
        return std::nullopt;
    const AppleScriptResult reply = scripts.execute(*focusScript);
    if (reply.error) {
        logFocus(QStringLiteral("AppleScript path failed: ") +
                 appleScriptErrorMessage(*reply.error).value_or(QStringLiteral("unknown")) +
                 QStringLiteral(" — falling back to AX direct."));
        return std::nullopt;
    }
    const QString text = reply.text.value_or(QString());
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    return ScriptMatch{bar < 0 ? text : text.left(bar), bar < 0 ? QString() : text.mid(bar + 1)};
}

void WindowFocuser::dumpWindowNames(const QString& processName, const QString& titleSubstring) {
    logFocus(QStringLiteral("AppleScript: no window matched '") + titleSubstring +
             QStringLiteral("' — dumping ALL ") + processName +
             QStringLiteral(" windows AppleScript can see…"));
    auto& scripts = platform_.appleScript;
    const auto dumpScript = scripts.compile(SystemEventsScript::windowNamesScript(processName));
    if (!dumpScript)
        return;
    const AppleScriptResult dump = scripts.execute(*dumpScript);
    const QString listing = dump.text.value_or(QString());
    if (!listing.isEmpty()) {
        // The listing's titles come escaped, so each of its line feeds ends one of its lines.
        logFocus(QStringLiteral("All visible ") + processName + QStringLiteral(" windows:"));
        for (const QString& line : listing.split(QLatin1Char('\n')))
            Log::err(line);
    } else if (!dump.error)
        logFocus(QStringLiteral("(no ") + processName +
                 QStringLiteral(" windows visible to AppleScript at all)"));
    else
        logFocus(QStringLiteral("(dump failed: ") +
                 appleScriptErrorMessage(*dump.error).value_or(QStringLiteral("unknown")) +
                 QLatin1Char(')'));
}

} // namespace dabswell
