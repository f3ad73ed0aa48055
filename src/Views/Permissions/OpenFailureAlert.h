#pragma once

#include "Platform/Workspace.h"

#include <QString>
#include <optional>

class QWidget;

namespace dabswell {

// Says on screen why a settings pane or the file manager did not open, and why on this
// desktop nothing is lost by it: a press never ends silently.
class OpenFailureAlert {
public:
    enum class Subject {
        permissionPane,    // a privacy pane of System Settings
        keyboardShortcuts, // the keyboard shortcuts panel
        fileViewer,        // the file manager showing the program
    };

    // The alert's text; empty when the result was opened.
    static QString message(const OpenResult& result, Subject subject);
    // A window-modal alert over parent's window when the result was not opened; nothing when
    // it was or when nothing was asked.
    static void showIfFailed(const std::optional<OpenResult>& result, Subject subject,
                             QWidget* parent);
};

} // namespace dabswell
