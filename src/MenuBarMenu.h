#pragma once

#include <QMenu>
#include <functional>

namespace dabswell {

class AppCoordinator;
class AppSettings;
class UpdaterController;

// The tray menu: show the window, the profiles (Ctrl+1/2/3 for the first three), tap gestures
// on or off, the update check when an updater exists, quit. It follows the store and the
// setting whatever changed them.
class MenuBarMenu : public QMenu {
    Q_OBJECT
public:
    // A longer profile name is cut with "…".
    static constexpr int kMaxNameWidth = 320;

    MenuBarMenu(AppSettings& settings, AppCoordinator& coordinator, UpdaterController* updater,
                std::function<void()> showWindow, std::function<void()> quit,
                QWidget* parent = nullptr);

    // The actions that carry keyboard shortcuts, for windows that should honour them too.
    QList<QAction*> shortcutActions() const;

signals:
    // The actions were rebuilt (the profiles or the setting changed).
    void rebuilt();

private:
    void rebuild();
    void refreshToggle();

    AppSettings& settings_;
    AppCoordinator& coordinator_;
    UpdaterController* updater_;
    std::function<void()> showWindow_;
    std::function<void()> quit_;
    QAction* toggle_ = nullptr;
};

} // namespace dabswell
