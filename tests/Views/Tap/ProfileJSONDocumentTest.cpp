#include "Views/Tap/ProfileJSONDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace dabswell;

class ProfileJSONDocumentTest : public QObject {
    Q_OBJECT
private slots:
    // A profile file is read whole up to the cap; one byte more and it is not read at all.
    void readsUpToTheCap_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("read");
        QTest::newRow("empty") << qint64(0) << true;
        QTest::newRow("at the cap") << ProfileJSONDocument::kMaxFileSize << true;
        QTest::newRow("over the cap") << ProfileJSONDocument::kMaxFileSize + 1 << false;
    }
    void readsUpToTheCap() {
        QFETCH(qint64, size);
        QFETCH(bool, read);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(QByteArray(size, 'x')), size);
        file.close();
        const auto bytes = ProfileJSONDocument::readFile(path);
        QCOMPARE(bytes.has_value(), read);
        if (read)
            QCOMPARE(bytes->size(), size);
    }

    void writesWholeOrNotAtAll() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.json"));
        const ProfileJSONDocument doc{QByteArray("{\"a\": 1}\n")};
        QVERIFY(doc.write(path));
        QCOMPARE(ProfileJSONDocument::readFile(path), std::optional<QByteArray>(doc.data));
        QVERIFY(!doc.write(dir.filePath(QStringLiteral("missing/out.json"))));
        QVERIFY(!doc.write(dir.path()));
        QCOMPARE(ProfileJSONDocument::readFile(dir.path()), std::nullopt);
    }
};

QTEST_MAIN(ProfileJSONDocumentTest)
#include "ProfileJSONDocumentTest.moc"
