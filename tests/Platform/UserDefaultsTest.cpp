#include "Platform/UserDefaults.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace dabswell;

class UserDefaultsTest : public QObject {
    Q_OBJECT
private slots:
    void typedValuesRoundTripThroughTheFile_data();
    void typedValuesRoundTripThroughTheFile();
    void missingKeysReadAsEmpty();
    void everyWriteReachesTheFileAtOnce();
    void corruptFileIsMovedAsideAndStartsEmpty();
    void changeIsAnnounced();
    void standardPathFollowsXdgConfigHome();
};

void UserDefaultsTest::typedValuesRoundTripThroughTheFile_data() {
    QTest::addColumn<QVariant>("value");
    QTest::newRow("bool") << QVariant(true);
    QTest::newRow("double with fraction") << QVariant(0.1 + 0.2);
    QTest::newRow("large reference date") << QVariant(788918400.123456789);
    QTest::newRow("integer") << QVariant::fromValue<qint64>(-42);
    QTest::newRow("string") << QVariant(QStringLiteral("Ünïcode \"quoted\" \\ text"));
    QTest::newRow("data") << QVariant(QByteArray("\x00\x01{\"a\":1}\xff", 10));
    QTest::newRow("array") << QVariant(
        QVariantList{QVariant(1.5), QVariant(QStringLiteral("x")), QVariant(false)});
    QTest::newRow("dictionary") << QVariant(QVariantMap{{QStringLiteral("k"), QVariant(2.5)}});
}

void UserDefaultsTest::typedValuesRoundTripThroughTheFile() {
    QFETCH(QVariant, value);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.json"));
    {
        UserDefaults d(path);
        QVERIFY(d.set(QStringLiteral("key"), value));
    }
    UserDefaults reread(path);
    const auto got = reread.object(QStringLiteral("key"));
    QVERIFY(got.has_value());
    QCOMPARE(got->typeId() == QMetaType::LongLong ? QVariant(got->toLongLong()) : *got,
             value.typeId() == QMetaType::LongLong ? QVariant(value.toLongLong()) : value);
}

void UserDefaultsTest::missingKeysReadAsEmpty() {
    UserDefaults d{QString()};
    QCOMPARE(d.boolForKey(QStringLiteral("nothing")), false);
    QCOMPARE(d.doubleForKey(QStringLiteral("nothing")), 0.0);
    QVERIFY(!d.object(QStringLiteral("nothing")));
    QVERIFY(!d.dataForKey(QStringLiteral("nothing")));
    d.set(QStringLiteral("s"), QStringLiteral("text"));
    QVERIFY(!d.dataForKey(QStringLiteral("s"))); // wrong kind is absent, not converted
}

void UserDefaultsTest::everyWriteReachesTheFileAtOnce() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sub/d.json"));
    UserDefaults d(path);
    d.set(QStringLiteral("a"), 1.0);
    QCOMPARE(UserDefaults(path).doubleForKey(QStringLiteral("a")), 1.0);
    d.remove(QStringLiteral("a"));
    QVERIFY(!UserDefaults(path).object(QStringLiteral("a")));
    QVERIFY(!QFile::exists(path + QStringLiteral(".tmp")));
}

void UserDefaultsTest::corruptFileIsMovedAsideAndStartsEmpty() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.json"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{\"tapEnabled\": tru");
    f.close();
    test::LogCapture log;
    UserDefaults d(path);
    QVERIFY(d.keys().isEmpty());
    QCOMPARE(log.err().size(), 1);
    const QStringList aside =
        QDir(dir.path()).entryList({QStringLiteral("d.json.corrupt-*")}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QFile kept(dir.filePath(aside.first()));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("{\"tapEnabled\": tru"));
}

void UserDefaultsTest::changeIsAnnounced() {
    UserDefaults d{QString()};
    QSignalSpy spy(&d, &UserDefaults::changed);
    d.set(QStringLiteral("tapEnabled"), false);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("tapEnabled"));
}

void UserDefaultsTest::standardPathFollowsXdgConfigHome() {
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/xdg-test");
    QCOMPARE(UserDefaults::standardPath(), QStringLiteral("/tmp/xdg-test/Dabswell/defaults.json"));
    qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(UserDefaults::standardPath(), QDir::homePath() + "/.config/Dabswell/defaults.json");
    qputenv("XDG_CONFIG_HOME", old);
}

QTEST_GUILESS_MAIN(UserDefaultsTest)
#include "UserDefaultsTest.moc"
