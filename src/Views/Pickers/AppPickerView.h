#pragma once

#include "Models/InstalledApp.h"

#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QListView;
class QToolButton;

namespace dabswell {

class AppPickerListModel;
class ElidingLabel;
class InstalledAppsProvider;
struct PlatformServices;

// Chooses the application of an "Open App" or "Focus Specific Window" binding: a chip with the
// chosen application, or a search field over the installed applications. Writes only the
// bundle identifier; the editor decides what it means.
class AppPickerView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kListMaxHeight = 280;

    AppPickerView(PlatformServices* platform, std::optional<QString> selectedBundleId,
                  QWidget* parent = nullptr);
    ~AppPickerView() override;

    const std::optional<QString>& selectedBundleId() const { return selectedBundleId_; }
    // From the editor; announces nothing.
    void setSelectedBundleId(std::optional<QString> bundleId);

    // The picker's own scan, made the first time the picker is shown (null before).
    InstalledAppsProvider* provider() const { return provider_; }
    bool isExpanded() const { return isExpanded_; }
    QString query() const;
    // The applications under the search field: all of them for a blank query, else those whose
    // name or id contains the trimmed query, ignoring case.
    std::vector<InstalledApp> filteredApps() const;
    // Whether the chip (rather than the search face) is shown.
    bool showsChip() const;

signals:
    // The user chose an application or cleared the choice.
    void selectedBundleIdChanged(const std::optional<QString>& bundleId);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeChip();
    QWidget* makeSearchBar();
    QWidget* makeLoadingRow();
    void choose(const QString& id);
    void clearSelection();
    void setExpanded(bool expanded);
    void refresh();
    void refreshChip();
    void refreshList();

    PlatformServices* platform_;
    std::optional<QString> selectedBundleId_;
    InstalledAppsProvider* provider_ = nullptr;
    bool isExpanded_ = false;

    QWidget* chip_ = nullptr;
    QLabel* chipIcon_ = nullptr;
    ElidingLabel* chipName_ = nullptr;
    ElidingLabel* chipId_ = nullptr;
    QToolButton* change_ = nullptr;
    QWidget* searchBar_ = nullptr;
    QLineEdit* search_ = nullptr;
    QToolButton* cancel_ = nullptr;
    QWidget* loadingRow_ = nullptr;
    QListView* list_ = nullptr;
    AppPickerListModel* model_ = nullptr;
};

} // namespace dabswell
