#pragma once

class QMessageBox;
class QWidget;

namespace dabswell {

// Without a system tray the program has no icon: closing its window would leave it running
// out of sight. The alert says so over the settings window, with how to bring the window back
// and how to quit.
class NoTrayAlert {
public:
    static constexpr const char* kText = "No system tray is running";
    static constexpr const char* kInformativeText =
        "Dabswell has no tray icon on this desktop, and closing this window leaves it running "
        "in the background. To bring the window back, launch Dabswell again; to quit, press "
        "Ctrl+Q in this window. The icon appears if a tray starts later.";

    // Window-modal over window, which is shown first if it was closed.
    static QMessageBox* show(QWidget& window);
};

} // namespace dabswell
