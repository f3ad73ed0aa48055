#include "Platform/Bundle.h"
#include "UpdateFeed.h"
#include "UpdaterController.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace dabswell;

class UpdaterTest : public QObject {
    Q_OBJECT
private slots:
    void gate_data() {
        QTest::addColumn<QVariant>("entry");
        QTest::addColumn<bool>("eligible");
        QTest::newRow("secure address")
            << QVariant("https://updates.example.org/feed.json") << true;
        QTest::newRow("template placeholder")
            << QVariant("https://YOUR-DOMAIN.example/feed.json") << false;
        QTest::newRow("scheme in capitals") << QVariant("HTTPS://updates.example.org/f") << false;
        QTest::newRow("plain http") << QVariant("http://updates.example.org/feed.json") << false;
        QTest::newRow("a number") << QVariant(42) << false;
        QTest::newRow("no host") << QVariant("https:///feed.json") << false;
        QTest::newRow("empty") << QVariant("") << false;
        QTest::newRow("not a URL") << QVariant("https://exa mple.org/") << false;
    }
    void gate() {
        QFETCH(QVariant, entry);
        QFETCH(bool, eligible);
        QCOMPARE(UpdateFeed::eligibleFeedURL(entry).has_value(), eligible);
    }

    void gateReadsTheBundlesInfoJson() {
        QTemporaryDir dir;
        QFile info(QDir(dir.path()).filePath("Info.json"));
        QVERIFY(info.open(QIODevice::WriteOnly));
        info.write("{\"CFBundleShortVersionString\": \"1.2.0\", "
                   "\"UpdateFeedURL\": \"https://updates.example.org/feed.json\"}");
        info.close();
        const Bundle bundle = Bundle::load(dir.path());
        auto controller = UpdaterController::makeIfEligible(bundle);
        QVERIFY(controller);
        QVERIFY(controller->isStarted());
        QCOMPARE(controller->feedURL(), QUrl("https://updates.example.org/feed.json"));
        QVERIFY(!UpdaterController::makeIfEligible(Bundle::load(dir.path() + "/missing")));
    }

    void feed_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("url");
        QTest::newRow("full") << QByteArray("{\"version\":\"1.3\",\"url\":\"https://e.org/1.3\"}")
                              << "1.3"
                              << "https://e.org/1.3";
        QTest::newRow("unsafe link dropped")
            << QByteArray("{\"version\":\"1.3\",\"url\":\"javascript:alert(1)\"}") << "1.3"
            << "";
        QTest::newRow("no version") << QByteArray("{\"url\":\"https://e.org\"}") << ""
                                    << "";
        QTest::newRow("not json") << QByteArray("<rss/>") << ""
                                  << "";
    }
    void feed() {
        QFETCH(QByteArray, body);
        QFETCH(QString, version);
        QFETCH(QString, url);
        const auto parsed = UpdateFeed::parse(body);
        if (version.isEmpty()) {
            QVERIFY(std::holds_alternative<QString>(parsed));
            return;
        }
        const auto& entry = std::get<UpdateFeedEntry>(parsed);
        QCOMPARE(entry.version, version);
        QCOMPARE(entry.url, QUrl(url));
    }

    void versions() {
        QVERIFY(UpdateFeed::compareVersions("1.10", "1.9") > 0);
        QCOMPARE(UpdateFeed::compareVersions("1.0", "1.0.0"), 0);
        QVERIFY(UpdateFeed::compareVersions("0.9.9", "1.0") < 0);
    }

    void descriptionEscapesTheFeedsTexts() {
        UpdateCheckResult r;
        r.kind = UpdateCheckResult::Kind::UpdateAvailable;
        r.latestVersion = "<b>2</b>";
        r.url = QUrl("https://e.org/a?b=1&c=2");
        const QString text = UpdaterController::describe(r, "1.0");
        QVERIFY(text.contains("&lt;b&gt;2&lt;/b&gt;"));
        QVERIFY(text.contains("href=\"https://e.org/a?b=1&amp;c=2\""));
    }

    void refusesAFeedThatIsNotHttps() {
        UpdaterController controller(QUrl("http://e.org/feed.json"), "1.0");
        controller.setPresentsResults(false);
        QSignalSpy finished(&controller, &UpdaterController::checkFinished);
        controller.checkForUpdates();
        QCOMPARE(finished.count(), 1);
        const auto r = finished.front().front().value<UpdateCheckResult>();
        QCOMPARE(r.kind, UpdateCheckResult::Kind::Failed);
    }
};

QTEST_MAIN(UpdaterTest)
#include "UpdaterTest.moc"
