#pragma once

#include "Platform/PlatformServices.h"

#include <QString>
#include <cstdint>
#include <optional>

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
    void raise(const AXWindowElement& window, const QString& bundleId);
    bool windowNumberLookupAvailable();

    PlatformServices& platform_;
    // Resolved once on first use and kept for the executor's life (one per run).
    std::optional<bool> windowNumberLookup_;
};

} // namespace dabswell
