#pragma once

#include "Platform/PlatformServices.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace dabswell {

// Brings one particular window of an application to the front, by its window number or by its
// title, also on another desktop or when minimised. Every step logs to standard error.
class WindowFocuser {
public:
    explicit WindowFocuser(PlatformServices& platform);

    // Absent when nothing usable was found, so the caller may try the stored title.
    std::optional<QString> focusByWindowID(std::uint32_t windowNumber, const QString& bundleId);
    // titleSubstring is non-empty. Never absent.
    QString focusWindow(const QString& bundleId, const QString& titleSubstring);

    // Lower case, the dash look-alikes as "-", no-break and thin spaces as spaces, runs of spaces
    // collapsed and the ends trimmed. Tabs and line breaks stay.
    static QString normalize(const QString& title);

private:
    struct CandidateWindow {
        QString title;
        std::int32_t ownerPid = 0;
    };
    // What the focus script answered: its match type ("no_match" when none) and the title.
    struct ScriptMatch {
        QString kind;
        QString title;
    };

    // The titled windows of the application across all desktops, from the window list.
    std::vector<CandidateWindow> candidateWindows(const QString& bundleId, std::int32_t pid,
                                                  const std::optional<QString>& appName);
    // The exact pass over the candidates, then the substring pass; absent when neither raised
    // a window.
    std::optional<QString> focusThroughAccessibility(const std::vector<CandidateWindow>& candidates,
                                                     const QString& titleSubstring,
                                                     const QString& bundleId);
    std::optional<QString> focusFirstMatch(const std::vector<CandidateWindow>& candidates,
                                           const QString& wanted, bool exactPass,
                                           const QString& bundleId);
    static void logCandidates(const std::vector<CandidateWindow>& candidates);
    // Absent when the script could not be compiled or failed.
    std::optional<ScriptMatch> runFocusScript(const QString& processName,
                                              const QString& titleSubstring);
    void dumpWindowNames(const QString& processName, const QString& titleSubstring);
    void raise(const AXWindowElement& window, const QString& bundleId);
    bool windowNumberLookupAvailable();

    PlatformServices& platform_;
    // Resolved once on first use and kept for the executor's life (one per run).
    std::optional<bool> windowNumberLookup_;
};

} // namespace dabswell
