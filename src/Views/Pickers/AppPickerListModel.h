#pragma once

#include "Models/InstalledApp.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPixmap>
#include <optional>
#include <vector>

namespace dabswell {

// The rows of the application picker's list: the filtered applications, which of them is the
// chosen one, and their icons as pixmaps, made on the main thread when a row is first drawn.
class AppPickerListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, SelectedRole };

    using QAbstractListModel::QAbstractListModel;

    void setApps(std::vector<InstalledApp> apps);
    void setSelectedId(std::optional<QString> id);
    const std::vector<InstalledApp>& apps() const { return apps_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<InstalledApp> apps_;
    std::optional<QString> selectedId_;
    // By image, so a later scan's icons replace earlier ones.
    mutable QHash<qint64, QPixmap> pixmaps_;
};

} // namespace dabswell
