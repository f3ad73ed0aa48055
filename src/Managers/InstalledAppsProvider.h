#pragma once

#include "Models/InstalledApp.h"

#include <QObject>
#include <QStringList>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace dabswell {

class ApplicationEntryReader;
class ApplicationFolders;

// The applications installed in the application folders, scanned on a background thread and
// published on the main thread. Nothing is cached: every reload() scans from nothing.
class InstalledAppsProvider : public QObject {
    Q_OBJECT
public:
    // The icon size of a record, in points.
    static constexpr int kIconPoints = 18;

    // folders may be null: then every scan finds nothing.
    explicit InstalledAppsProvider(ApplicationFolders* folders, QObject* parent = nullptr);
    // Its scans stop at their next entry: nobody waits for a scan that nobody will see.
    ~InstalledAppsProvider() override;

    // The result of the last scan that finished, sorted by name.
    const std::vector<InstalledApp>& apps() const { return apps_; }
    // True from reload() until a scan publishes.
    bool isLoading() const { return isLoading_; }

    // Main thread. Starts a full scan and returns at once; overlapping calls run independent
    // scans, each publishing when it finishes.
    void reload();

    // The folders a scan walks, in the order in which later records replace earlier ones.
    QStringList scanRoots() const;
    // Entries directly in a root and one folder below it, stably sorted by name,
    // case-insensitively under the user's locale. Per id the entry met last (a later root's)
    // decides, whether it is listed or hidden. A folder reached again through a link (a root,
    // or one already listed) is not listed again. Any thread. Once stop is true the scan ends
    // at its next entry with an empty result.
    static std::vector<InstalledApp> scan(const QStringList& roots,
                                          const ApplicationEntryReader& reader,
                                          const std::atomic<bool>* stop = nullptr);
    // One candidate entry with its desktop-file id (without ".desktop"); absent when it is not
    // a launchable application.
    static std::optional<InstalledApp> makeApp(const QString& path, const QString& id,
                                               const ApplicationEntryReader& reader);

signals:
    void appsChanged();
    void isLoadingChanged();

private:
    void publish(std::vector<InstalledApp> apps);

    ApplicationFolders* folders_;
    std::vector<InstalledApp> apps_;
    bool isLoading_ = false;
    // Shared with this provider's scans; set when the provider goes or the application quits.
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
};

} // namespace dabswell
