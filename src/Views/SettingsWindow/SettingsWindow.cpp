#include "Views/SettingsWindow/SettingsWindow.h"

#include "Managers/AppCoordinator.h"
#include "Models/AppSettings.h"
#include "Platform/UserDefaults.h"
#include "Views/SettingsWindow/MainWindowView.h"
#include "Views/SettingsWindow/SaveFailureNotice.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace dabswell {

SettingsWindow::SettingsWindow(AppSettings& settings, PermissionsManager& permissions,
                               AppCoordinator& coordinator, PlatformServices* platform,
                               QWidget* parent)
    : QWidget(parent, Qt::Window), settings_(settings), permissions_(permissions),
      coordinator_(coordinator), platform_(platform) {
    setObjectName(QStringLiteral("main-window"));
    setWindowTitle(QStringLiteral("Dabswell"));
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new SaveFailureNotice(settings_.defaults(), coordinator_.positionMappings()));
    connect(&settings_.defaults(), &UserDefaults::changed, this, [this](const QString& key) {
        if (AppSettings::isKey(key, AppSettings::kTapEnabledKey))
            watchTapEnabled();
    });
}

void SettingsWindow::setPermissionsServices(PermissionsStatusView::Services services) {
    permissionsServices_ = std::move(services);
    if (content_)
        content_->setPermissionsServices(permissionsServices_);
}

void SettingsWindow::setVisible(bool visible) {
    // New content is built before the window maps, so the window is sized for it.
    const bool created = visible && !content_;
    if (created) {
        content_ = new MainWindowView(&settings_, &permissions_, &coordinator_, platform_, this);
        content_->setPermissionsServices(permissionsServices_);
        layout()->addWidget(content_);
        lastTapEnabled_ = settings_.tapEnabled();
    }
    QWidget::setVisible(visible);
    if (created)
        emit contentShown();
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (!event->isAccepted() || !content_)
        return;
    // Out of the layout at once: the window may be shown again before the old content is gone.
    layout()->removeWidget(content_);
    content_->hide();
    content_->deleteLater();
    content_ = nullptr;
}

void SettingsWindow::watchTapEnabled() {
    if (!content_)
        return;
    const bool now = settings_.tapEnabled();
    if (now == lastTapEnabled_)
        return;
    lastTapEnabled_ = now;
    emit tapEnabledChanged();
}

} // namespace dabswell
