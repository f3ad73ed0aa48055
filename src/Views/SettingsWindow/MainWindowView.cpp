#include "Views/SettingsWindow/MainWindowView.h"

#include "Managers/AppCoordinator.h"
#include "Views/General/GeneralSettingsView.h"
#include "Views/Look/Style.h"
#include "Views/Look/Symbols.h"
#include "Views/Permissions/PermissionsStatusView.h"
#include "Views/SettingsWindow/PlaceholderView.h"
#include "Views/SettingsWindow/SidebarRow.h"
#include "Views/Tap/TapSettingsView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace dabswell {

MainWindowView::MainWindowView(AppSettings* settings, PermissionsManager* permissions,
                               AppCoordinator* coordinator, PlatformServices* platform,
                               QWidget* parent)
    : QWidget(parent), settings_(settings), permissions_(permissions), coordinator_(coordinator),
      platform_(platform) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    sidebar_ = new QWidget(this);
    sidebar_->setObjectName(QStringLiteral("sidebarColumn"));
    sidebar_->setFixedWidth(kSidebarWidth);
    sidebar_->setAutoFillBackground(true);
    QPalette pal = sidebar_->palette();
    pal.setColor(QPalette::Window, Style::controlBackground());
    sidebar_->setPalette(pal);
    auto* column = new QVBoxLayout(sidebar_);
    column->setContentsMargins(8, 12, 8, 12);
    column->setSpacing(2);
    for (NavigationSection section : NavigationSections::allCases) {
        auto* row = new SidebarRow(Symbols::icon(NavigationSections::symbolName(section)),
                                   NavigationSections::rawValue(section), sidebar_);
        row->setObjectName(QStringLiteral("sidebarRow.") + NavigationSections::rawValue(section));
        connect(row, &SidebarRow::clicked, this, [this, section] { select(section); });
        column->addWidget(row);
        rows_[section] = row;
    }
    column->addStretch();
    layout->addWidget(sidebar_);

    auto* divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("divider"));
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);

    auto* detailArea = new QWidget(this);
    detailArea->setObjectName(QStringLiteral("detailArea"));
    detailArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    detailArea->setMinimumSize(0, 0);
    detailLayout_ = new QVBoxLayout(detailArea);
    detailLayout_->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(detailArea, 1);

    rows_[selected_]->setSelected(true);
    detail_ = makeDetail(selected_);
    detailLayout_->addWidget(detail_);
}

void MainWindowView::setPermissionsServices(PermissionsStatusView::Services services) {
    permissionsServices_ = std::move(services);
}

SidebarRow* MainWindowView::sidebarRow(NavigationSection section) const {
    const auto it = rows_.find(section);
    return it == rows_.end() ? nullptr : it->second;
}

void MainWindowView::select(NavigationSection section) {
    if (section == selected_)
        return;
    rows_[selected_]->setSelected(false);
    selected_ = section;
    rows_[selected_]->setSelected(true);
    QWidget* next = makeDetail(section);
    // The layout hands back the item that held the old view; it is ours to delete.
    delete detailLayout_->replaceWidget(detail_, next);
    delete detail_;
    detail_ = next;
    emit selectedSectionChanged();
}

QWidget* MainWindowView::makeDetail(NavigationSection section) {
    QWidget* view = nullptr;
    switch (section) {
    case NavigationSection::general:
        if (settings_ && coordinator_)
            view = new GeneralSettingsView(*settings_, *coordinator_);
        else
            view = new PlaceholderView(QStringLiteral("General Settings"),
                                       QStringLiteral("Settings are not available."));
        break;
    case NavigationSection::tap:
        if (coordinator_)
            view = new TapSettingsView(*coordinator_, platform_);
        else
            view = new PlaceholderView(QStringLiteral("Tap"),
                                       QStringLiteral("Bindings are not available."));
        break;
    case NavigationSection::permissions: {
        PermissionsStatusView::Services services = permissionsServices_;
        if (!services.platform)
            services.platform = platform_;
        if (!services.trackpad && coordinator_)
            services.trackpad = &coordinator_->trackpad();
        if (permissions_ && services.platform && services.clock)
            view = new PermissionsStatusView(*permissions_, std::move(services));
        else
            view = new PlaceholderView(QStringLiteral("Permissions"),
                                       QStringLiteral("Permissions are not available."));
        break;
    }
    }
    view->setObjectName(QStringLiteral("detail.") + NavigationSections::rawValue(section));
    return view;
}

} // namespace dabswell
