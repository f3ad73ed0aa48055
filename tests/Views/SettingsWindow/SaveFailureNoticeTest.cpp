#include "Views/SettingsWindow/SaveFailureNotice.h"

#include "Models/TapModelCoding.h"
#include "Models/TapPositionMappings.h"
#include "Platform/UserDefaults.h"
#include "Views/SettingsWindow/SettingsWindow.h"
#include "support/CoordinatorFixture.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace dabswell;

namespace {

// Counts the times a widget is shown.
class ShowCounter : public QObject {
public:
    explicit ShowCounter(QWidget* w) { w->installEventFilter(this); }
    int shows = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show)
            ++shows;
        return false;
    }
};

bool putFileWhereTheFolderIs(const QString& folder) {
    if (!QDir(folder).removeRecursively())
        return false;
    QFile f(folder);
    return f.open(QIODevice::WriteOnly) && f.write("a file") > 0;
}

} // namespace

class SaveFailureNoticeTest : public QObject {
    Q_OBJECT
private slots:
    // A folder that cannot be written to, whoever runs the test: a file stands where it should
    // be. Many failing edits show the notice once; the first write that succeeds hides it.
    void showsOncePerFailureAndGoesWhenAWriteSucceeds() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Dabswell"));
        UserDefaults defaults(folder + QStringLiteral("/defaults.json"));
        test::VirtualClock clock;
        TapPositionMappings store(10, defaults, clock);
        defaults.flush();
        QWidget window;
        auto* notice = new SaveFailureNotice(defaults, store, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!notice->isVisible());
        ShowCounter counter(notice);

        test::LogCapture log;
        QVERIFY(putFileWhereTheFolderIs(folder));
        const QUuid id = store.activeProfileId();
        for (const char* name : {"Work", "Home", "Play"}) {
            store.renameProfile(id, QString::fromLatin1(name));
            QTRY_VERIFY(notice->isVisible()); // the worker reports through the event loop
            QTest::qWait(20);
        }
        QCOMPARE(counter.shows, 1);
        const QString text = notice->findChild<QLabel*>("saveFailureNotice.text")->text();
        QVERIFY2(text.startsWith(QStringLiteral("Changes are not being saved: cannot create the "
                                                "folder ")),
                 qPrintable(text));
        QCOMPARE(notice->accessibleName(), text);

        QVERIFY(QFile::remove(folder));
        store.renameProfile(id, QStringLiteral("Saved"));
        QTRY_VERIFY(!notice->isVisible());
        defaults.flush();
        UserDefaults reread(folder + QStringLiteral("/defaults.json"));
        const auto profiles = TapModelCoding::decodeStoredProfiles(
            *reread.dataForKey(TapPositionMappings::kProfilesKey), true);
        QCOMPARE(profiles->front().name, QStringLiteral("Saved"));
    }

    // A change the store refuses shows the same notice with the store's reason.
    void showsARefusedChange() {
        UserDefaults defaults{QString()};
        test::VirtualClock clock;
        TapPositionMappings store(1, defaults, clock);
        SaveFailureNotice notice(defaults, store);
        QVERIFY(!notice.text());
        test::LogCapture log;
        store.renameProfile(store.activeProfileId(),
                            QString(TapModelCoding::kMaxStoredBytes, QLatin1Char('n')));
        QVERIFY(notice.text());
        QVERIFY2(notice.text()->startsWith(
                     QStringLiteral("Changes are not being saved: the profiles take ")),
                 qPrintable(*notice.text()));
        store.renameProfile(store.activeProfileId(), QStringLiteral("Short"));
        QVERIFY(!notice.text());
    }

    void theSettingsWindowCarriesIt() {
        test::CoordinatorFixture f;
        SettingsWindow window(f.settings, f.permissionsFixture.manager(), *f.coordinator);
        QVERIFY(window.findChild<SaveFailureNotice*>());
    }
};

QTEST_MAIN(SaveFailureNoticeTest)
#include "SaveFailureNoticeTest.moc"
