#include "Platform/UserDefaults.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace dabswell;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList entries(const QString& dir, const QString& pattern) {
    return QDir(dir).entryList({pattern}, QDir::AllEntries | QDir::Hidden | QDir::System |
                                              QDir::NoDotAndDotDot);
}

} // namespace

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
    void unreadableInputIsMovedAsideNeverReplaced_data();
    void unreadableInputIsMovedAsideNeverReplaced();
    void aFileOverTheSizeBoundIsNotRead();
    void twoCorruptFilesInOneSecondAreBothKept();
    void nestedValuesAreWrittenInLinearSpace();
    void symlinkedFileIsWrittenThroughToItsTarget();
    void valuesItDoesNotOwnAreKeptExactly();
    void dataIsWrittenAsStandardBase64();
    void coalescedWritesKeepTheNewestStateInOrder();
    void membersReadOneByOne_data();
    void membersReadOneByOne();
    void numbers_data();
    void numbers();
    void aFailedWriteIsReportedUntilOneSucceeds_data();
    void aFailedWriteIsReportedUntilOneSucceeds();
    void temporaryFilesOfKilledWritersAreRemovedAtStart();
    void oddValuesItDoesNotOwnAreKeptAsRead_data();
    void oddValuesItDoesNotOwnAreKeptAsRead();
    void whatOneStartReadsTheNextReadsToo_data();
    void whatOneStartReadsTheNextReadsToo();
    void aFileTheNextStartWouldRefuseIsNotWritten_data();
    void aFileTheNextStartWouldRefuseIsNotWritten();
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
    QVERIFY(entries(dir.filePath(QStringLiteral("sub")), QStringLiteral("d.json.tmp*")).isEmpty());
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

void UserDefaultsTest::unreadableInputIsMovedAsideNeverReplaced_data() {
    QTest::addColumn<QByteArray>("content"); // null: a folder in place of the file
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder in its place") << QByteArray() << "unreadable"
                                           << "cannot be read";
    QTest::newRow("40,000 levels of brackets")
        << QByteArray(40000, '[') + QByteArray(40000, ']') << "corrupt"
        << "nests deeper than 64";
    QTest::newRow("deep inside a member")
        << "{\"a\": " + QByteArray(65, '{') + QByteArray(65, '}') + "}"
        << "corrupt"
        << "nests deeper than 64";
    QTest::newRow("not an object") << QByteArray("[1, 2]") << "corrupt"
                                   << "is not valid JSON";
    QTest::newRow("one level past the bound inside a member")
        << "{\"a\": " + QByteArray(64, '[') + QByteArray(64, ']') + "}"
        << "corrupt"
        << "nests deeper than 64";
    QTest::newRow("a member that is not JSON")
        << QByteArray(R"({"a": {"$data": "AAEC"}, "b": [1,]})") << "corrupt"
        << "is not valid JSON";
    QTest::newRow("a string left open") << QByteArray(R"({"a": "x})") << "corrupt"
                                        << "is not valid JSON";
}

void UserDefaultsTest::unreadableInputIsMovedAsideNeverReplaced() {
    QFETCH(QByteArray, content);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.json"));
    if (content.isNull()) {
        QVERIFY(QDir().mkpath(path));
        writeFile(path + QStringLiteral("/inside"), "kept");
    } else {
        writeFile(path, content);
    }
    test::LogCapture log;
    UserDefaults d(path);
    QVERIFY(d.keys().isEmpty());
    QVERIFY(d.writesToFile());
    const QStringList aside = entries(dir.path(), QStringLiteral("d.json.") + kind + "-*");
    QCOMPARE(aside.size(), 1);
    QCOMPARE(log.err().size(), 1);
    QVERIFY2(log.err().first().contains(reason), qPrintable(log.err().first()));
    QVERIFY(log.err().first().contains(dir.filePath(aside.first())));
    const QString kept = dir.filePath(aside.first());
    if (content.isNull())
        QCOMPARE(readFile(kept + QStringLiteral("/inside")), QByteArray("kept"));
    else
        QCOMPARE(readFile(kept), content);
    QVERIFY(d.set(QStringLiteral("tapEnabled"), false));
    QCOMPARE(UserDefaults(path).boolForKey(QStringLiteral("tapEnabled")), false);
}

void UserDefaultsTest::aFileOverTheSizeBoundIsNotRead() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.json"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{\"tapEnabled\": false,\n\"pad\": \"");
    QVERIFY(f.resize(UserDefaults::kMaxFileBytes + 1)); // sparse: nothing to write
    f.close();
    test::LogCapture log;
    UserDefaults d(path);
    QVERIFY(d.keys().isEmpty());
    QCOMPARE(entries(dir.path(), QStringLiteral("d.json.unreadable-*")).size(), 1);
    QVERIFY(log.err().first().contains(QStringLiteral("larger than 8388608 bytes")));
}

void UserDefaultsTest::twoCorruptFilesInOneSecondAreBothKept() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.json"));
    for (const QByteArray& bytes : {QByteArray("first{"), QByteArray("second{")}) {
        writeFile(path, bytes);
        test::LogCapture log;
        UserDefaults d(path);
        QVERIFY(d.writesToFile());
    }
    QStringList aside = entries(dir.path(), QStringLiteral("d.json.corrupt-*"));
    QCOMPARE(aside.size(), 2); // within one second the second name gets a number
    QStringList contents;
    for (const QString& name : aside)
        contents << QString::fromLatin1(readFile(dir.filePath(name)));
    contents.sort();
    QCOMPARE(contents, (QStringList{"first{", "second{"}));
}

void UserDefaultsTest::nestedValuesAreWrittenInLinearSpace() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.json"));
    constexpr int kDepth = 60;
    QVariant nested = QVariantList{QVariant(1.0)};
    for (int i = 1; i < kDepth; ++i)
        nested = QVariantList{nested};
    {
        UserDefaults d(path);
        QVERIFY(d.set(QStringLiteral("nested"), nested));
    }
    // Indenting every level would write thousands of spaces for these sixty levels.
    QVERIFY2(QFileInfo(path).size() < 4 * kDepth + 64,
             qPrintable(QString::number(QFileInfo(path).size())));
    QCOMPARE(UserDefaults(path).object(QStringLiteral("nested")), std::optional<QVariant>(nested));
}

void UserDefaultsTest::symlinkedFileIsWrittenThroughToItsTarget() {
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("dotfiles"))));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("config"))));
    const QString target = dir.filePath(QStringLiteral("dotfiles/defaults.json"));
    const QString link = dir.filePath(QStringLiteral("config/defaults.json"));
    writeFile(target, "{\"tapEnabled\": true}");
    QCOMPARE(::symlink("../dotfiles/defaults.json", QFile::encodeName(link).constData()), 0);
    {
        UserDefaults d(link);
        QCOMPARE(d.boolForKey(QStringLiteral("tapEnabled")), true);
        QVERIFY(d.set(QStringLiteral("tapEnabled"), false));
    }
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(UserDefaults(target).boolForKey(QStringLiteral("tapEnabled")), false);
    QCOMPARE(entries(dir.filePath(QStringLiteral("config")), QStringLiteral("*")),
             QStringList{QStringLiteral("defaults.json")});
    QCOMPARE(entries(dir.filePath(QStringLiteral("dotfiles")), QStringLiteral("*")),
             QStringList{QStringLiteral("defaults.json")}); // no temporary file left behind
}

void UserDefaultsTest::valuesItDoesNotOwnAreKeptExactly() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.json"));
    const QByteArray original = R"({"big": 18446744073709551615, "nothing": null,
        "notData": {"$data": "not base64!"}, "mixed": {"b": [1, 2.5, "x", null], "a": true},
        "negative": -9223372036854775808, "fraction": 0.1})";
    writeFile(path, original);
    {
        UserDefaults d(path);
        QVERIFY(!d.dataForKey(QStringLiteral("notData")));
        QCOMPARE(d.dictionaryForKey(QStringLiteral("notData"))->value(QStringLiteral("$data")),
                 QVariant(QStringLiteral("not base64!")));
        QVERIFY(d.set(QStringLiteral("tapEnabled"), false));
    }
    using Json = nlohmann::ordered_json;
    Json expected = Json::parse(original.toStdString());
    expected["tapEnabled"] = false;
    const Json written = Json::parse(readFile(path).toStdString());
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QVERIFY2(written.contains(it.key()) && written[it.key()] == it.value(), it.key().c_str());
    QCOMPARE(written.size(), expected.size());
    QCOMPARE(written["big"].get<std::uint64_t>(), 18446744073709551615ull);
}

void UserDefaultsTest::coalescedWritesKeepTheNewestStateInOrder() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.json"));
    const QString big = QStringLiteral("big");
    const QString small = QStringLiteral("small");
    {
        UserDefaults d(path);
        QSignalSpy changed(&d, &UserDefaults::changed);
        for (int i = 0; i < 200; ++i) {
            const QByteArray data(256 * 1024 + i, char('a' + i % 26));
            QVERIFY(d.setCoalesced(big, data));
            // Readers see it at once, before any file is written.
            QCOMPARE(d.dataForKey(big), data);
            QCOMPARE(changed.size(), 2 * i + 1);
            // A direct write in between carries the newest value too and is never undone.
            QVERIFY(d.set(small, i));
            if (i % 50 == 49) {
                d.flush();
                UserDefaults read(path);
                QCOMPARE(read.dataForKey(big), data);
                QCOMPARE(read.integerForKey(small), i);
            }
        }
        QVERIFY(d.setCoalesced(big, QByteArray("last")));
    } // going away writes what is pending
    UserDefaults read(path);
    QCOMPARE(read.dataForKey(big), QByteArray("last"));
    QCOMPARE(read.integerForKey(small), 199);
    QVERIFY(entries(dir.path(), QStringLiteral("*.tmp-*")).isEmpty());
}

void UserDefaultsTest::dataIsWrittenAsStandardBase64() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.json"));
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    for (int length : {0, 1, 2, 3, 4, 5, 256}) {
        const QByteArray data = all.right(length);
        QVERIFY(UserDefaults(path).set(QStringLiteral("k"), data));
        QVERIFY(readFile(path).contains("{\"$data\":\"" + data.toBase64() + "\"}"));
        QCOMPARE(UserDefaults(path).dataForKey(QStringLiteral("k")), data);
    }
}

void UserDefaultsTest::membersReadOneByOne_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QVariant>("value");  // of "k"
    QTest::addColumn<QByteArray>("text"); // how "k" is written back
    const QVariant bytes = QByteArray("\x00\x01\x02", 3);
    QTest::newRow("data") << QByteArray(R"({"k":{"$data":"AAEC"}})") << bytes
                          << QByteArray(R"({"$data":"AAEC"})");
    QTest::newRow("data with spaces")
        << QByteArray("{ \"k\" :\n { \"$data\" : \"AAEC\" } ,\"j\":1 }\n") << bytes
        << QByteArray(R"({"$data":"AAEC"})");
    QTest::newRow("data with an escape")
        << QByteArray(R"({"k":{"$data":"AA\/C"}})") << QVariant(QByteArray::fromBase64("AA/C"))
        << QByteArray(R"({"$data":"AA\/C"})");
    QTest::newRow("not base64 is a dictionary")
        << QByteArray(R"({"k":{"$data":"A=AA"}})")
        << QVariant(QVariantMap{{QStringLiteral("$data"), QStringLiteral("A=AA")}})
        << QByteArray(R"({"$data":"A=AA"})");
    // Each text reads as QByteArray's own decoder judges it: data, or a dictionary.
    for (const char* base64 : {"AB==", "ABC=", "QUJDRA==", "", "AA AA", "AAA",
                               "A===", "====", "AB=A", "AB-_", "QUJD\\u0041"}) {
        const QByteArray text(base64);
        const QByteArray unescaped = QByteArray(text).replace("\\u0041", "A");
        const auto decoded =
            QByteArray::fromBase64Encoding(unescaped, QByteArray::AbortOnBase64DecodingErrors);
        const QVariant value =
            decoded
                ? QVariant(decoded.decoded)
                : QVariant(QVariantMap{{QStringLiteral("$data"), QString::fromLatin1(unescaped)}});
        QTest::addRow("base64 \"%s\"", base64)
            << "{\"k\":{\"$data\":\"" + text + "\"}}" << value << "{\"$data\":\"" + text + "\"}";
    }
    QTest::newRow("escaped key") << QByteArray(R"({"\u006b":true})") << QVariant(true)
                                 << QByteArray("true");
    QTest::newRow("last of two wins")
        << QByteArray(R"({"k":1,"k":2})") << QVariant(qint64(2)) << QByteArray("2");
    QTest::newRow("brackets and quotes in a string")
        << QByteArray(R"({"k":"a\"}{[\\","j":[1]})") << QVariant(QStringLiteral("a\"}{[\\"))
        << QByteArray(R"("a\"}{[\\")");
    QTest::newRow("nested to the bound")
        << "{\"k\": " + QByteArray(63, '[') + QByteArray(63, ']') + "}" << QVariant()
        << QByteArray(63, '[') + QByteArray(63, ']');
}

void UserDefaultsTest::membersReadOneByOne() {
    QFETCH(QByteArray, content);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.json"));
    writeFile(path, content);
    test::LogCapture log;
    UserDefaults d(path);
    QVERIFY(log.err().isEmpty());
    const auto read = d.object(QStringLiteral("k"));
    QVERIFY(read);
    if (value.isValid())
        QCOMPARE(*read, value);
    QVERIFY(d.set(QStringLiteral("other"), 1));
    QVERIFY2(readFile(path).contains("\n  \"k\": " + text + "\n") ||
                 readFile(path).contains("\n  \"k\": " + text + ",\n"),
             readFile(path).constData());
}

void UserDefaultsTest::numbers_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<std::optional<double>>("number");
    QTest::newRow("double") << QVariant(9.5) << std::optional<double>(9.5);
    QTest::newRow("integer") << QVariant::fromValue<qint64>(3) << std::optional<double>(3.0);
    QTest::newRow("zero") << QVariant(0.0) << std::optional<double>(0.0);
    QTest::newRow("numeric text") << QVariant(QStringLiteral("12.5"))
                                  << std::optional<double>(12.5);
    QTest::newRow("other text") << QVariant(QStringLiteral("wide")) << std::optional<double>();
    QTest::newRow("empty text") << QVariant(QString()) << std::optional<double>();
    QTest::newRow("text nan") << QVariant(QStringLiteral("nan")) << std::optional<double>();
    QTest::newRow("boolean") << QVariant(true) << std::optional<double>();
    QTest::newRow("data") << QVariant(QByteArray("1")) << std::optional<double>();
    QTest::newRow("array") << QVariant(QVariantList{1.0}) << std::optional<double>();
}

void UserDefaultsTest::numbers() {
    QFETCH(QVariant, stored);
    QFETCH(std::optional<double>, number);
    UserDefaults d{QString()};
    d.set(QStringLiteral("n"), stored);
    QCOMPARE(d.numberForKey(QStringLiteral("n")), number);
}

// Ways a write fails that hold also for root: a file size limit (the write itself fails, as on
// a full disk), and a regular file where the folder should be.
enum class Fault { fileSizeLimit, folderIsAFile };
Q_DECLARE_METATYPE(Fault)

void UserDefaultsTest::aFailedWriteIsReportedUntilOneSucceeds_data() {
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("coalesced");
    QTest::addColumn<QString>("why");
    // The system's own words for it, in the user's language.
    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    QTest::newRow("file too large, direct") << Fault::fileSizeLimit << false << tooLarge;
    QTest::newRow("file too large, through the worker") << Fault::fileSizeLimit << true << tooLarge;
    QTest::newRow("folder is a file, direct") << Fault::folderIsAFile << false << "cannot create";
    QTest::newRow("folder is a file, through the worker")
        << Fault::folderIsAFile << true << "cannot create";
}

void UserDefaultsTest::aFailedWriteIsReportedUntilOneSucceeds() {
    QFETCH(Fault, fault);
    QFETCH(bool, coalesced);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("config"));
    const QString path = folder + QStringLiteral("/d.json");
    UserDefaults d(path);
    QSignalSpy spy(&d, &UserDefaults::writeErrorChanged);
    QVERIFY(d.set(QStringLiteral("kept"), 1));
    const QByteArray before = readFile(path);
    QVERIFY(!d.writeError());

    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Whatever the outcome, the limit does not outlive this test.
    const auto restore = qScopeGuard([&] {
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    });
    const auto breakIt = [&] {
        if (fault == Fault::fileSizeLimit) {
            struct rlimit small = old;
            small.rlim_cur = 16 * 1024;
            ::setrlimit(RLIMIT_FSIZE, &small);
        } else {
            QVERIFY(QDir(folder).removeRecursively());
            writeFile(folder, "a file");
        }
    };
    const auto mendIt = [&] {
        if (fault == Fault::fileSizeLimit) {
            ::setrlimit(RLIMIT_FSIZE, &old);
        } else {
            QVERIFY(QFile::remove(folder));
        }
    };
    const auto write = [&](const QString& key, const QVariant& value) {
        const bool ok = coalesced ? d.setCoalesced(key, value) : d.set(key, value);
        d.flush();
        return ok;
    };
    test::LogCapture log;
    breakIt();
    const QByteArray big(64 * 1024, 'x');
    const bool firstOk = write(QStringLiteral("big"), big);
    QVERIFY(coalesced || !firstOk); // the worker's outcome comes later
    QVERIFY(d.writeError());
    QVERIFY2(d.writeError()->contains(why), qPrintable(*d.writeError()));
    QCOMPARE(spy.size(), 1);
    // Further edits are tried again; the same failure is not announced again.
    write(QStringLiteral("next"), 2);
    QVERIFY(d.writeError());
    QCOMPARE(spy.size(), 1);
    if (fault == Fault::fileSizeLimit)
        QCOMPARE(readFile(path), before); // the old file is whole
    QVERIFY(entries(folder, QStringLiteral("*.tmp-*")).isEmpty());

    mendIt();
    QVERIFY(write(QStringLiteral("last"), 3));
    QVERIFY(!d.writeError());
    QCOMPARE(spy.size(), 2);
    // One success saves every edit, those whose own write failed too.
    UserDefaults reread(path);
    QCOMPARE(reread.dataForKey(QStringLiteral("big")), std::optional<QByteArray>(big));
    QCOMPARE(reread.integerForKey(QStringLiteral("next")), 2);
    QCOMPARE(reread.integerForKey(QStringLiteral("last")), 3);
}

// A value no number type holds, or a string with a lone surrogate, is valid JSON: it costs
// nothing else in the file, and goes back as it was read.
void UserDefaultsTest::oddValuesItDoesNotOwnAreKeptAsRead_data() {
    QTest::addColumn<QByteArray>("odd");
    QTest::newRow("1e400") << QByteArray("1e400");
    QTest::newRow("lone surrogate") << QByteArray(R"("\ud800")");
    QTest::newRow("one past the largest integer") << QByteArray("18446744073709551616");
    QTest::newRow("inside an array") << QByteArray(R"([1,-1e400,"\udfff"])");
}

void UserDefaultsTest::oddValuesItDoesNotOwnAreKeptAsRead() {
    QFETCH(QByteArray, odd);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.json"));
    writeFile(path, "{\"odd\": " + odd + ", \"tapEnabled\": false}");
    test::LogCapture log;
    {
        UserDefaults d(path);
        QVERIFY2(log.err().isEmpty(), qPrintable(log.err().join('\n')));
        QCOMPARE(d.boolForKey(QStringLiteral("tapEnabled")), false);
        QVERIFY(d.object(QStringLiteral("odd")));
        QVERIFY(d.set(QStringLiteral("palmRejection"), true));
    }
    QVERIFY2(readFile(path).contains("\n  \"odd\": " + odd + ",\n"), readFile(path).constData());
    QVERIFY(entries(dir.path(), QStringLiteral("d.json.corrupt-*")).isEmpty());
}

// The file written back reads as the one read: a duplicate key, a NUL or a byte order mark
// inside a value mean the same to both of the store's readers.
void UserDefaultsTest::whatOneStartReadsTheNextReadsToo_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("duplicate key, data first")
        << QByteArray(R"({"tapEnabled":{"$data":"QUJD"},"tapEnabled":true})") << true;
    QTest::newRow("duplicate key, data last")
        << QByteArray(R"({"tapEnabled":true,"tapEnabled":{"$data":"QUJD"}})") << true;
    static constexpr char kNul[] = "{\"a\":5\0xyz,\"tapEnabled\":true}";
    QTest::newRow("NUL after a value") << QByteArray(kNul, sizeof kNul - 1) << false;
    QTest::newRow("byte order mark in a value") << QByteArray("{\"a\":\xEF\xBB\xBF"
                                                              "5,\"tapEnabled\":true}")
                                                << false;
}

void UserDefaultsTest::whatOneStartReadsTheNextReadsToo() {
    QFETCH(QByteArray, content);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.json"));
    writeFile(path, content);
    test::LogCapture log;
    std::optional<QVariant> first;
    {
        UserDefaults d(path);
        QCOMPARE(entries(dir.path(), QStringLiteral("d.json.corrupt-*")).size(), accepted ? 0 : 1);
        if (!accepted)
            return;
        first = d.object(QStringLiteral("tapEnabled"));
        QVERIFY(d.set(QStringLiteral("other"), 1));
    }
    UserDefaults next(path);
    QCOMPARE(next.object(QStringLiteral("tapEnabled")), first);
}

// Only this file's own temporary names, and only those no writer holds.
void UserDefaultsTest::temporaryFilesOfKilledWritersAreRemovedAtStart() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.json"));
    writeFile(path, R"({"kept": 1})");
    const QStringList stale{"d.json.tmp-a1B2c3", "d.json.tmp-ZZZZZZ"};
    const QStringList others{"d.json.tmp-abc", "d.json.tmp-abcdefg", "e.json.tmp-a1B2c3",
                             "d.json.tmp-a_B2c3", "d.json.corrupt-20260101-000000"};
    for (const QString& name : stale + others)
        writeFile(dir.filePath(name), "{\"partial");
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("d.json.tmp-folder"))));
    // A writer at work holds a lock on its file.
    writeFile(dir.filePath(QStringLiteral("d.json.tmp-Live01")), "{\"being written");
    const int live =
        ::open(QFile::encodeName(dir.filePath(QStringLiteral("d.json.tmp-Live01"))).constData(),
               O_RDONLY | O_CLOEXEC);
    QVERIFY(live >= 0);
    QCOMPARE(::flock(live, LOCK_EX), 0);

    test::LogCapture log;
    UserDefaults d(path);
    ::close(live);
    QCOMPARE(d.integerForKey(QStringLiteral("kept")), 1);
    for (const QString& name : stale)
        QVERIFY2(!QFile::exists(dir.filePath(name)), qPrintable(name));
    for (const QString& name : others + QStringList{"d.json.tmp-folder", "d.json.tmp-Live01"})
        QVERIFY2(QFileInfo::exists(dir.filePath(name)), qPrintable(name));
    QCOMPARE(log.err().size(), 1);
    QVERIFY2(log.err().first().contains(QStringLiteral("removed 2 temporary file(s)")),
             qPrintable(log.err().first()));
}

void UserDefaultsTest::aFileTheNextStartWouldRefuseIsNotWritten_data() {
    QTest::addColumn<bool>("coalesced");
    QTest::newRow("direct") << false;
    QTest::newRow("through the worker") << true;
}

// Past the bound the next start moves the file aside: such a text is never written.
void UserDefaultsTest::aFileTheNextStartWouldRefuseIsNotWritten() {
    QFETCH(bool, coalesced);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.json"));
    UserDefaults d(path);
    QVERIFY(d.set(QStringLiteral("kept"), 1));
    const QByteArray half(UserDefaults::kMaxFileBytes / 2, 'a');
    test::LogCapture log;
    QVERIFY(coalesced ? d.setCoalesced(QStringLiteral("one"), half)
                      : d.set(QStringLiteral("one"), half));
    d.flush();
    QVERIFY(!d.writeError());
    // Base64 makes two halves larger than the bound.
    if (coalesced)
        d.setCoalesced(QStringLiteral("two"), half);
    else
        QVERIFY(!d.set(QStringLiteral("two"), half));
    d.flush();
    QVERIFY(d.writeError());
    QVERIFY2(d.writeError()->contains(QStringLiteral("more than the 8388608")),
             qPrintable(*d.writeError()));
    QVERIFY(QFileInfo(path).size() <= UserDefaults::kMaxFileBytes);
    UserDefaults reread(path);
    QVERIFY(reread.dataForKey(QStringLiteral("one")));
    QVERIFY(!reread.object(QStringLiteral("two")));
    QVERIFY(d.remove(QStringLiteral("two")));
    QVERIFY(!d.writeError());
}

QTEST_GUILESS_MAIN(UserDefaultsTest)
#include "UserDefaultsTest.moc"
