#include "Views/Pickers/AppPickerListModel.h"

namespace dabswell {

void AppPickerListModel::setApps(std::vector<InstalledApp> apps) {
    beginResetModel();
    apps_ = std::move(apps);
    endResetModel();
}

void AppPickerListModel::setSelectedId(std::optional<QString> id) {
    if (id == selectedId_)
        return;
    selectedId_ = std::move(id);
    if (!apps_.empty())
        emit dataChanged(index(0), index(rowCount() - 1), {SelectedRole});
}

int AppPickerListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(apps_.size());
}

QVariant AppPickerListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const InstalledApp& app = apps_[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return app.name;
    case IdRole:
        return app.id;
    case SelectedRole:
        return selectedId_ && *selectedId_ == app.id;
    case Qt::DecorationRole: {
        if (app.icon.isNull())
            return {};
        auto it = pixmaps_.find(app.icon.cacheKey());
        if (it == pixmaps_.end())
            it = pixmaps_.insert(app.icon.cacheKey(), QPixmap::fromImage(app.icon));
        return it.value();
    }
    default:
        return {};
    }
}

} // namespace dabswell
