// The scan of installed applications over folder trees made by the test, with the entries'
// contents scripted on the simulated desktop (the real desktop-entry reading is tested against
// the X11 backend), and the provider's background reloads.
#include "Managers/InstalledAppsProvider.h"
#include "support/SimulatedDesktop.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>

using namespace dabswell;
using dabswell::test::SimulatedDesktop;

namespace {
ApplicationEntryInfo info(std::optional<QString> localized, std::optional<QString> name = {}) {
    return ApplicationEntryInfo{std::move(localized), std::move(name), QImage()};
}

QStringList ids(const std::vector<InstalledApp>& apps) {
    QStringList out;
    for (const auto& a : apps)
        out << a.id;
    return out;
}
QStringList names(const std::vector<InstalledApp>& apps) {
    QStringList out;
    for (const auto& a : apps)
        out << a.name;
    return out;
}

// A folder tree and the simulated desktop that says what its entries are.
struct Tree {
    QTemporaryDir dir;
    SimulatedDesktop desktop;

    QString root(const QString& name) {
        const QString path = dir.filePath(name);
        QDir().mkpath(path);
        return path;
    }
    // Writes an (empty) file at root/relative; an application when it gets an info.
    QString entry(const QString& root, const QString& relative,
                  std::optional<ApplicationEntryInfo> what = info(QStringLiteral("App"))) {
        const QString path = QDir(root).filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        if (what)
            desktop.entryInfos[path] = *what;
        return path;
    }
    std::vector<InstalledApp> scan(const QStringList& roots) {
        return InstalledAppsProvider::scan(roots, *desktop.entryReader(18));
    }
};

// An application named name.
ApplicationEntryInfo named(const QString& name) {
    ApplicationEntryInfo e;
    e.localizedName = name;
    return e;
}

// Every entry is an application named after its file.
struct AnyEntryReader final : ApplicationEntryReader {
    std::optional<ApplicationEntryInfo> read(const QString& path) const override {
        return named(QFileInfo(path).completeBaseName());
    }
};

// Folders whose reader counts its reads and holds the first one until the test lets it go.
struct CountingFolders final : ApplicationFolders {
    QStringList roots;
    std::shared_ptr<std::atomic<int>> reads = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<QSemaphore> started = std::make_shared<QSemaphore>(0);
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>(0);

    struct Reader final : ApplicationEntryReader {
        std::shared_ptr<std::atomic<int>> reads;
        std::shared_ptr<QSemaphore> started, gate;
        std::optional<ApplicationEntryInfo> read(const QString&) const override {
            if (reads->fetch_add(1) == 0) {
                started->release();
                gate->acquire();
            }
            return named(QStringLiteral("App"));
        }
    };
    std::optional<std::vector<ApplicationFolderEntry>> listEntries() const override { return {}; }
    std::optional<ApplicationBundleInfo> bundleInfo(const QString&) const override { return {}; }
    QStringList scanRoots() const override { return roots; }
    std::shared_ptr<const ApplicationEntryReader> entryReader(int) const override {
        auto reader = std::make_shared<Reader>();
        reader->reads = reads;
        reader->started = started;
        reader->gate = gate;
        return reader;
    }

    // A big tree: kEntries empty entries in one root.
    static constexpr int kEntries = 3000;
    void generate(Tree& t) {
        const QString root = t.root(QStringLiteral("big"));
        for (int i = 0; i < kEntries; ++i)
            t.entry(root, QStringLiteral("app%1.desktop").arg(i), named(QStringLiteral("App")));
        roots = {root};
    }
};
} // namespace

class InstalledAppsProviderTest : public QObject {
    Q_OBJECT
private slots:
    void laterRootReplacesEarlierRecordWithSameId() {
        Tree t;
        const QString system = t.root("usr/share/applications");
        const QString user = t.root("home/.local/share/applications");
        t.entry(system, "org.example.Editor.desktop", info("System Editor"));
        const QString mine = t.entry(user, "org.example.Editor.desktop", info("My Editor"));
        t.entry(system, "other.desktop", info("Other"));
        const auto apps = t.scan({system, user});
        QCOMPARE(ids(apps), QStringList({"org.example.Editor", "other"}));
        QCOMPARE(apps[0].name, QStringLiteral("My Editor"));
        QCOMPARE(apps[0].path, mine);
        // Identity is the id alone.
        QCOMPARE(apps[0], (InstalledApp{"org.example.Editor", "x", "y", QImage()}));
        QCOMPARE(qHash(apps[0]), qHash(InstalledApp{"org.example.Editor", {}, {}, {}}));
    }

    // Menu editors hide an application with a Hidden or NoDisplay copy in the user's folder:
    // the copy decides for its id, listed or not.
    void entryOfHighestPrecedenceDecidesEvenWhenHidden() {
        Tree t;
        const QString system = t.root("usr/share/applications");
        const QString user = t.root("home/.local/share/applications");
        t.entry(system, "vim.desktop", info("Vim"));
        t.entry(user, "vim.desktop", std::nullopt); // the reader says: hidden
        t.entry(system, "display-im6.q16.desktop", info("ImageMagick"));
        t.entry(user, "display-im6.q16.desktop", std::nullopt);
        t.entry(system, "shown-by-user.desktop", std::nullopt);
        t.entry(user, "shown-by-user.desktop", info("Shown"));
        t.entry(system, "untouched.desktop", info("Untouched"));
        QCOMPARE(ids(t.scan({system, user})), QStringList({"shown-by-user", "untouched"}));
    }

    // A link to a folder already scanned (the root itself, another root) is not followed: its
    // entries would come back under other ids.
    void linksBackIntoScannedFoldersAreNotFollowed() {
        Tree t;
        const QString system = t.root("system");
        const QString user = t.root("user");
        t.entry(system, "sys.desktop");
        t.entry(user, "a.desktop");
        t.entry(user, "kde/b.desktop");
        QVERIFY(QFile::link(".", QDir(user).filePath("loop")));
        QVERIFY(QFile::link("..", QDir(user).filePath("kde/up")));
        QVERIFY(QFile::link(system, QDir(user).filePath("system-link")));
        QVERIFY(QFile::link(user, QDir(system).filePath("user-link")));
        // A link to a folder scanned nowhere else is an ordinary folder.
        const QString elsewhere = t.root("elsewhere");
        t.entry(elsewhere, "c.desktop");
        QVERIFY(QFile::link(elsewhere, QDir(user).filePath("vendor")));
        QCOMPARE(ids(InstalledAppsProvider::scan({system, user}, AnyEntryReader())),
                 QStringList({"a", "kde-b", "vendor-c", "sys"}));
    }

    void rootListedTwiceGivesOneRecord() {
        Tree t;
        const QString root = t.root("apps");
        t.entry(root, "a.desktop");
        QCOMPARE(ids(t.scan({root, root})), QStringList({"a"}));
    }

    void oneFolderBelowARootAndNoDeeper() {
        Tree t;
        const QString root = t.root("apps");
        t.entry(root, "kde/konsole.desktop", info("Konsole"));
        t.entry(root, "kde/kate.desktop", info("Kate"));
        t.entry(root, "kde/deeper/hidden.desktop", info("Too Deep"));
        t.entry(root, "kde/notes.txt", info("Not An Entry"));
        QCOMPARE(ids(t.scan({root})), QStringList({"kde-kate", "kde-konsole"}));
    }

    void nonApplicationsAndOtherFilesAreNotListed() {
        Tree t;
        const QString root = t.root("apps");
        t.entry(root, "link.desktop", std::nullopt); // the reader says: not launchable
        t.entry(root, "readme.txt", info("Readme"));
        t.entry(root, ".desktop", info("Nameless"));
        t.entry(root, "real.desktop", info("Real"));
        QCOMPARE(ids(t.scan({root})), QStringList({"real"}));
    }

    void extensionIsCaseSensitive() {
        Tree t;
        const QString root = t.root("apps");
        t.entry(root, "SHOUT.DESKTOP", info("Shout"));
        // A folder so named is an ordinary folder: its children are looked at.
        t.entry(root, "Bundle.DESKTOP/inner.desktop", info("Inner"));
        QCOMPARE(ids(t.scan({root})), QStringList({"Bundle.DESKTOP-inner"}));
    }

    void nameFallbacksAndEmptyNameSortsFirst() {
        Tree t;
        const QString root = t.root("apps");
        t.entry(root, "localized.desktop", info("Zeichner", "Drawer"));
        t.entry(root, "plain.desktop", info(std::nullopt, "Mailer"));
        t.entry(root, "bare-name.desktop", info(std::nullopt, std::nullopt));
        t.entry(root, "empty.desktop", info(QString(""), "Has A Name"));
        const auto apps = t.scan({root});
        QCOMPARE(names(apps), QStringList({"", "bare-name", "Mailer", "Zeichner"}));
        QCOMPARE(apps.front().id, QStringLiteral("empty"));
    }

    void sortIgnoresCaseAndKeepsEveryRecord() {
        Tree t;
        const QString root = t.root("apps");
        t.entry(root, "b.desktop", info("beta"));
        t.entry(root, "a.desktop", info("Alpha"));
        t.entry(root, "c.desktop", info("Gamma"));
        t.entry(root, "d.desktop", info("alpha"));
        const auto apps = t.scan({root});
        QCOMPARE(apps.size(), size_t(4));
        QCOMPARE(apps[0].name.toLower(), QStringLiteral("alpha"));
        QCOMPARE(apps[1].name.toLower(), QStringLiteral("alpha"));
        QCOMPARE(apps[2].name, QStringLiteral("beta"));
        QCOMPARE(apps[3].name, QStringLiteral("Gamma"));
    }

    void missingRootsArePassedOver() {
        Tree t;
        const QString root = t.root("apps");
        t.entry(root, "a.desktop");
        QCOMPARE(ids(t.scan({t.dir.filePath("nothing"), root, t.dir.filePath("gone")})),
                 QStringList({"a"}));
        QVERIFY(t.scan({t.dir.filePath("nothing")}).empty());
    }

    void reloadPublishesAppsThenLoadingOff() {
        Tree t;
        const QString root = t.root("apps");
        t.entry(root, "b.desktop", info("Beta"));
        t.entry(root, "a.desktop", info("Alpha"));
        t.desktop.appScanRoots = {root};
        InstalledAppsProvider provider(&t.desktop.services().applicationFolders);
        QVERIFY(provider.apps().empty());
        QVERIFY(!provider.isLoading());
        QStringList events;
        connect(&provider, &InstalledAppsProvider::appsChanged, this,
                [&] { events << QStringLiteral("apps %1").arg(provider.apps().size()); });
        connect(&provider, &InstalledAppsProvider::isLoadingChanged, this,
                [&] { events << QStringLiteral("loading %1").arg(provider.isLoading()); });
        provider.reload();
        QVERIFY(provider.isLoading());
        QVERIFY(provider.apps().empty());
        QTRY_VERIFY(!provider.isLoading());
        QCOMPARE(events, QStringList({"loading 1", "apps 2", "loading 0"}));
        QCOMPARE(names(provider.apps()), QStringList({"Alpha", "Beta"}));
    }

    // Each reload scans on its own; the first to finish ends the loading state, the last one to
    // finish leaves its list.
    void overlappingReloadsEachPublish() {
        Tree t;
        const QString root = t.root("apps");
        t.desktop.appScanRoots = {root};
        const QString path = t.entry(root, "one.desktop", info("First Scan"));
        InstalledAppsProvider provider(&t.desktop.services().applicationFolders);
        QSignalSpy published(&provider, &InstalledAppsProvider::appsChanged);

        auto firstGate = std::make_shared<QSemaphore>(0);
        t.desktop.scanGate = firstGate;
        provider.reload();
        auto secondGate = std::make_shared<QSemaphore>(0);
        t.desktop.scanGate = secondGate;
        t.desktop.entryInfos[path] = info("Second Scan");
        provider.reload();
        QVERIFY(provider.isLoading());

        secondGate->release();
        QVERIFY(published.wait(5000));
        QVERIFY(!provider.isLoading());
        QCOMPARE(names(provider.apps()), QStringList({"Second Scan"}));

        firstGate->release();
        QVERIFY(published.wait(5000));
        QVERIFY(!provider.isLoading());
        QCOMPARE(names(provider.apps()), QStringList({"First Scan"}));
    }

    void providerGoneBeforeItsScanEnds() {
        Tree t;
        const QString root = t.root("apps");
        t.desktop.appScanRoots = {root};
        t.entry(root, "a.desktop");
        auto gate = std::make_shared<QSemaphore>(0);
        t.desktop.scanGate = gate;
        auto* provider = new InstalledAppsProvider(&t.desktop.services().applicationFolders);
        provider->reload();
        delete provider;
        gate->release();
        QThreadPool::globalInstance()->waitForDone(5000);
        QCoreApplication::processEvents(); // the late result finds nobody
    }

    // Quitting does not wait for a scan: a provider that goes stops its scans at the next entry.
    void goneProviderStopsItsScan() {
        Tree t;
        CountingFolders folders;
        folders.generate(t);
        auto* provider = new InstalledAppsProvider(&folders);
        provider->reload();
        QVERIFY(folders.started->tryAcquire(1, 5000));
        delete provider;
        folders.gate->release();
        QVERIFY(QThreadPool::globalInstance()->waitForDone(5000));
        QCOMPARE(folders.reads->load(), 1);
        QCoreApplication::processEvents();
    }

    void withoutFoldersNothingIsListed() {
        InstalledAppsProvider provider(nullptr);
        provider.reload();
        QVERIFY(provider.isLoading());
        QTRY_VERIFY(!provider.isLoading());
        QVERIFY(provider.apps().empty());
    }

    // The application's end stops the scans of providers that still live, since the
    // application's thread pool waits for them. (Last: it ends the event loop.)
    void quittingStopsRunningScans() {
        Tree t;
        CountingFolders folders;
        folders.generate(t);
        InstalledAppsProvider provider(&folders);
        provider.reload();
        QVERIFY(folders.started->tryAcquire(1, 5000));
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        QCoreApplication::exec();
        folders.gate->release();
        QVERIFY(QThreadPool::globalInstance()->waitForDone(5000));
        QCOMPARE(folders.reads->load(), 1);
    }
};

QTEST_GUILESS_MAIN(InstalledAppsProviderTest)
#include "InstalledAppsProviderTest.moc"
