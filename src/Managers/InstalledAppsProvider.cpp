#include "Managers/InstalledAppsProvider.h"

#include "Platform/ApplicationFolders.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace dabswell {

namespace {

const QLatin1String kSuffix(ApplicationFolders::kEntrySuffix);

// Hidden entries are listed too; a folder that cannot be listed counts as empty.
QStringList listing(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
}

// The extension test is case-sensitive, as the desktop-entry rules say.
bool isEntryName(const QString& name) {
    return name.endsWith(kSuffix) && name.size() > kSuffix.size();
}

QString withoutSuffix(const QString& name) {
    return name.left(name.size() - kSuffix.size());
}

// A folder's identity, links followed; absent when path is no folder.
using FolderId = std::pair<dev_t, ino_t>;
std::optional<FolderId> folderId(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return FolderId{st.st_dev, st.st_ino};
}

bool stopped(const std::atomic<bool>* stop) {
    return stop && stop->load(std::memory_order_relaxed);
}

} // namespace

InstalledAppsProvider::InstalledAppsProvider(ApplicationFolders* folders, QObject* parent)
    : QObject(parent), folders_(folders) {
    // The application's thread pool waits for its tasks when the application ends.
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [stop = stop_] { stop->store(true); });
}

InstalledAppsProvider::~InstalledAppsProvider() {
    stop_->store(true);
}

QStringList InstalledAppsProvider::scanRoots() const {
    return folders_ ? folders_->scanRoots() : QStringList();
}

std::optional<InstalledApp> InstalledAppsProvider::makeApp(const QString& path, const QString& id,
                                                           const ApplicationEntryReader& reader) {
    if (id.isEmpty())
        return std::nullopt;
    auto info = reader.read(path);
    if (!info)
        return std::nullopt;
    InstalledApp app;
    app.id = id;
    if (info->localizedName)
        app.name = *info->localizedName;
    else if (info->name)
        app.name = *info->name;
    else
        app.name = withoutSuffix(QFileInfo(path).fileName());
    app.path = path;
    app.icon = std::move(info->icon);
    return app;
}

std::vector<InstalledApp> InstalledAppsProvider::scan(const QStringList& roots,
                                                      const ApplicationEntryReader& reader,
                                                      const std::atomic<bool>* stop) {
    // The candidates in the order met: a later one with the same id shadows an earlier one.
    struct Candidate {
        QString path;
        QString id;
    };
    std::vector<Candidate> candidates;
    // Every root counts as listed from the start, so a link to one is never followed.
    std::set<FolderId> listed;
    for (const QString& root : roots)
        if (const auto id = folderId(root))
            listed.insert(*id);
    for (const QString& root : roots) {
        if (!QFileInfo::exists(root))
            continue;
        const QDir rootDir(root);
        for (const QString& name : listing(root)) {
            if (stopped(stop))
                return {};
            const QString path = rootDir.filePath(name);
            if (isEntryName(name)) {
                candidates.push_back({path, withoutSuffix(name)});
            } else if (const auto id = folderId(path); id && listed.insert(*id).second) {
                // One folder below a root: the folder's name prefixes the id
                // (kde/foo.desktop is kde-foo). Nothing deeper is looked at.
                const QDir sub(path);
                for (const QString& child : listing(path))
                    if (isEntryName(child))
                        candidates.push_back(
                            {sub.filePath(child), name + QLatin1Char('-') + withoutSuffix(child)});
            }
        }
    }

    // The desktop-entry rule: the entry of highest precedence decides for its id, so a user's
    // Hidden or NoDisplay copy removes the application it shadows.
    std::map<QString, std::size_t> deciding;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        deciding.insert_or_assign(candidates[i].id, i);
    std::map<QString, InstalledApp> byId;
    for (const auto& [id, index] : deciding) {
        if (stopped(stop))
            return {};
        const Candidate& c = candidates[index];
        if (auto app = makeApp(c.path, c.id, reader))
            byId.insert_or_assign(app->id, std::move(*app));
    }

    std::vector<InstalledApp> apps;
    apps.reserve(byId.size());
    for (auto& [id, app] : byId)
        apps.push_back(std::move(app));
    // Case-insensitive under the user's locale. (Collation keys would be quicker, but Qt's
    // non-ICU backend builds them case-sensitively.)
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(apps.begin(), apps.end(), [&](const InstalledApp& a, const InstalledApp& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return apps;
}

void InstalledAppsProvider::reload() {
    isLoading_ = true;
    emit isLoadingChanged();

    // qGuiApp would cast a plain QCoreApplication (a service without a GUI) to the wrong type.
    const auto* gui = qobject_cast<const QGuiApplication*>(QCoreApplication::instance());
    const qreal scale = gui ? gui->devicePixelRatio() : 1.0;
    const int pixels = std::max(1, static_cast<int>(std::lround(kIconPoints * scale)));
    const QStringList roots = scanRoots();
    std::shared_ptr<const ApplicationEntryReader> reader =
        folders_ ? folders_->entryReader(pixels) : nullptr;
    QPointer<InstalledAppsProvider> self(this);

    // Detached: nothing waits for the scan. It touches no state of the provider; its result
    // goes back through the main thread's event queue, and a provider gone by then receives
    // nothing. The provider's going (or the application's end) stops it at its next entry.
    QThreadPool::globalInstance()->start([self, roots, reader, scale, stop = stop_]() mutable {
        std::vector<InstalledApp> apps;
        if (reader) {
            apps = scan(roots, *reader, stop.get());
            for (InstalledApp& app : apps)
                if (!app.icon.isNull())
                    app.icon.setDevicePixelRatio(scale);
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self = std::move(self), apps = std::move(apps)]() mutable {
                if (self)
                    self->publish(std::move(apps));
            },
            Qt::QueuedConnection);
    });
}

void InstalledAppsProvider::publish(std::vector<InstalledApp> apps) {
    apps_ = std::move(apps);
    emit appsChanged();
    isLoading_ = false;
    emit isLoadingChanged();
}

} // namespace dabswell
