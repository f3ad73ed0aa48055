#pragma once

#include "Views/Permissions/PermissionsStatusView.h"
#include "Views/SettingsWindow/NavigationSection.h"

#include <QWidget>
#include <map>

class QVBoxLayout;

namespace dabswell {

class AppSettings;
class AppCoordinator;
class PermissionsManager;
struct PlatformServices;
class SidebarRow;

// The settings window's content: a 180-point sidebar of plain rows and the detail area that
// shows the selected section's screen, created afresh on each selection.
class MainWindowView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSidebarWidth = 180;

    // The shared objects of the window; a screen whose objects are absent shows a placeholder.
    // The platform is what the pickers and file panels of the screens act on.
    MainWindowView(AppSettings* settings, PermissionsManager* permissions,
                   AppCoordinator* coordinator, PlatformServices* platform = nullptr,
                   QWidget* parent = nullptr);

    NavigationSection selectedSection() const { return selected_; }
    void select(NavigationSection section);
    QWidget* sidebarColumn() const { return sidebar_; }
    QWidget* detailView() const { return detail_; }
    SidebarRow* sidebarRow(NavigationSection section) const;
    // What the Permissions screen acts on besides the manager; its platform defaults to the
    // window's.
    void setPermissionsServices(PermissionsStatusView::Services services);

signals:
    void selectedSectionChanged();

private:
    QWidget* makeDetail(NavigationSection section);

    AppSettings* settings_;
    PermissionsManager* permissions_;
    AppCoordinator* coordinator_;
    PlatformServices* platform_;
    PermissionsStatusView::Services permissionsServices_;
    NavigationSection selected_ = NavigationSection::general;
    QWidget* sidebar_ = nullptr;
    QVBoxLayout* detailLayout_ = nullptr;
    QWidget* detail_ = nullptr;
    std::map<NavigationSection, SidebarRow*> rows_;
};

} // namespace dabswell
