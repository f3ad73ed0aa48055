#include "Models/ProfileExport.h"
#include "ModelFixtures.h"
#include "Models/TapModelCoding.h"
#include "Models/Uuid.h"

#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <nlohmann/json.hpp>

using namespace dabswell;
using dabswell::test::binding;
using dabswell::test::StoreFixture;
using OrderedJson = nlohmann::ordered_json;

namespace {

// Checks, at every level, that object members appear in ascending key order.
bool keysSorted(const OrderedJson& j, QString* where) {
    if (j.is_object()) {
        std::string previous;
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!first && !(previous < it.key())) {
                *where = QString::fromStdString(previous + " before " + it.key());
                return false;
            }
            previous = it.key();
            first = false;
            if (!keysSorted(it.value(), where))
                return false;
        }
    } else if (j.is_array()) {
        for (const auto& e : j)
            if (!keysSorted(e, where))
                return false;
    }
    return true;
}

QStringList keys(const OrderedJson& j) {
    QStringList out;
    for (auto it = j.begin(); it != j.end(); ++it)
        out << QString::fromStdString(it.key());
    return out;
}

TapPositionMapping fullBinding() {
    auto m = binding(QStringLiteral("Editor"), {{0.25, 0.75}, {0.3, 0.7}}, 0.08, 1.5);
    m.action = TapAction::focusWindow;
    m.appName = QStringLiteral("org.example.Editor");
    m.windowTitle = QStringLiteral("notes.txt");
    m.targetWindowID = 41943047;
    m.lastRecordedAt = Date{788918400.75};
    m.minimumPressure = 0.2;
    m.requireClick = true;
    m.clickForce = 0.9;
    return m;
}

QByteArray file(const QByteArray& format, const QByteArray& version, const QByteArray& bindings,
                const QByteArray& extra = {}) {
    QByteArray out = "{";
    if (!format.isNull())
        out += R"("format":)" + format + ",";
    out += R"("version":)" + version + R"(,"exportedAt":"2026-01-01T00:00:00Z",)" + extra +
           R"("profile":{"id":"3C4D5E6F-7081-4293-A4B5-C6D7E8F90A1B","name":"Work","bindings":)" +
           bindings + "}}";
    return out;
}

} // namespace

class ProfileExportTest : public QObject {
    Q_OBJECT
private slots:
    void exportIsSortedPrettyAndIso();
    void exportThenImportAddsACopy();
    void uniqueNames_data();
    void uniqueNames();
    void refusedFiles_data();
    void refusedFiles();
    void aBoundedFileStillImports();
    void acceptedFiles_data();
    void acceptedFiles();
    void importInPlaceKeepsTheProfile();
    void emptyProfileRoundTrips();
    void withoutAnActiveProfile();
};

void ProfileExportTest::exportIsSortedPrettyAndIso() {
    auto f = StoreFixture::with({fullBinding(), binding(QStringLiteral("Bare"), {})});
    f->clock.advance(12.6);
    const auto before =
        f->defaults.dataForKey(QString::fromLatin1(TapPositionMappings::kProfilesKey));
    const auto bytes = f->store->exportActiveProfileData();
    QVERIFY(bytes);
    QVERIFY(bytes->count('\n') > 20); // one member per line

    const auto j = OrderedJson::parse(bytes->toStdString()); // keeps the file's own order
    QString where;
    QVERIFY2(keysSorted(j, &where), qPrintable(where));
    QCOMPARE(keys(j), (QStringList{"exportedAt", "format", "profile", "version"}));
    QCOMPARE(keys(j["profile"]), (QStringList{"bindings", "id", "name"}));
    QCOMPARE(keys(j["profile"]["bindings"][0]),
             (QStringList{"action", "appName", "clickForce", "explicitMatchRadius", "id",
                          "lastRecordedAt", "matchTolerance", "minimumPressure", "name",
                          "requireClick", "samples", "targetWindowID", "windowTitle"}));
    QCOMPARE(keys(j["profile"]["bindings"][1]),
             (QStringList{"action", "clickForce", "id", "matchTolerance", "minimumPressure", "name",
                          "requireClick", "samples"}));
    QVERIFY(j["format"] == "dabswell.profile");
    QVERIFY(j["version"].is_number_integer() && j["version"] == 1);
    QVERIFY(j["exportedAt"] == "2026-01-01T00:00:12Z");
    QVERIFY(j["profile"]["bindings"][0]["lastRecordedAt"] == "2026-01-01T00:00:00Z");
    QVERIFY(j["profile"]["bindings"][0]["targetWindowID"] == 41943047);
    QCOMPARE(QString::fromStdString(j["profile"]["id"].get<std::string>()),
             uuidText(f->store->activeProfileId()));
    // Exporting changes nothing in the store.
    QCOMPARE(f->defaults.dataForKey(QString::fromLatin1(TapPositionMappings::kProfilesKey)),
             before);
}

void ProfileExportTest::exportThenImportAddsACopy() {
    auto f = StoreFixture::with({fullBinding(), binding(QStringLiteral("Second"), {{0.5, 0.5}})});
    f->store->renameProfile(f->store->activeProfileId(), QStringLiteral("Work"));
    const TapProfile original = *f->store->activeProfile();
    QSignalSpy active(f->store.get(), &TapPositionMappings::activeProfileIdChanged);

    const auto result = f->store->importProfile(*f->store->exportActiveProfileData(), true);
    QVERIFY(result.ok());
    QCOMPARE(f->store->profiles().size(), size_t(2));
    QCOMPARE(f->store->profiles()[0], original);
    const TapProfile copy = f->store->profiles()[1];
    QCOMPARE(copy.id, *result.profileId);
    QVERIFY(copy.id != original.id);
    QCOMPARE(copy.name, QStringLiteral("Work 2"));
    QCOMPARE(f->store->activeProfileId(), copy.id);
    QCOMPARE(active.count(), 1);
    QCOMPARE(copy.bindings.size(), original.bindings.size());
    for (size_t i = 0; i < copy.bindings.size(); ++i) {
        TapPositionMapping expected = original.bindings[i];
        QVERIFY(copy.bindings[i].id != expected.id);
        QVERIFY(!copy.bindings[i].targetWindowID);
        expected.id = copy.bindings[i].id;
        expected.targetWindowID.reset();
        if (expected.lastRecordedAt) // the file holds whole seconds
            expected.lastRecordedAt =
                Date{std::floor(expected.lastRecordedAt->secondsSinceReferenceDate)};
        QCOMPARE(copy.bindings[i], expected);
    }
    // Persisted at once.
    test::VirtualClock clock;
    TapPositionMappings reread(10, f->defaults, clock);
    QCOMPARE(reread.profiles(), f->store->profiles());
    QCOMPARE(reread.activeProfileId(), copy.id);
}

void ProfileExportTest::uniqueNames_data() {
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QByteArray>("fileName");
    QTest::addColumn<QString>("expected");
    QTest::newRow("free name") << QStringList{"Home"} << QByteArray("Work") << "Work";
    QTest::newRow("taken twice") << QStringList{"Work", "Work 2"} << QByteArray("Work") << "Work 3";
    QTest::newRow("gap is reused")
        << QStringList{"Work", "Work 3"} << QByteArray("Work") << "Work 2";
    QTest::newRow("case differs") << QStringList{"work"} << QByteArray("Work") << "Work";
    QTest::newRow("trimmed first") << QStringList{"Work"} << QByteArray(" Work\\t") << "Work 2";
    QTest::newRow("blank") << QStringList{"Home"} << QByteArray("   ") << "Imported";
    QTest::newRow("blank, Imported taken")
        << QStringList{"Imported"} << QByteArray("") << "Imported 2";
}

void ProfileExportTest::uniqueNames() {
    QFETCH(QStringList, existing);
    QFETCH(QByteArray, fileName);
    QFETCH(QString, expected);
    StoreFixture f(0);
    f.store->renameProfile(f.store->activeProfileId(), existing.front());
    for (const QString& n : existing.mid(1))
        f.store->createProfile(n);
    QByteArray bytes = file(R"("dabswell.profile")", "1", "[]");
    bytes.replace(R"("name":"Work")", R"("name":")" + fileName + "\"");
    const auto result = f.store->importProfile(bytes, true);
    QVERIFY(result.ok());
    QCOMPARE(f.store->profiles().back().name, expected);
}

void ProfileExportTest::refusedFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QString unreadable = "This file couldn't be read as a Dabswell profile.";
    const QString notOurs = "This file isn't a Dabswell profile export.";
    const QByteArray tag = R"("dabswell.profile")";
    QTest::newRow("version 2") << file(tag, "2", "[]")
                               << "This profile was exported by a newer version of Dabswell "
                                  "(format v2). Update Dabswell and try again.";
    QTest::newRow("tag in other case") << file(R"("Dabswell.Profile")", "1", "[]") << notOurs;
    QTest::newRow("wrong tag before version") << file(R"("other")", "9", "[]") << notOurs;
    QTest::newRow("no format member") << file(QByteArray(), "1", "[]") << unreadable;
    QTest::newRow("format a number") << file("1", "1", "[]") << unreadable;
    QTest::newRow("version a string") << file(tag, R"("1")", "[]") << unreadable;
    QTest::newRow("version 1.5") << file(tag, "1.5", "[]") << unreadable;
    QTest::newRow("not JSON") << QByteArray("PK\x03\x04") << unreadable;
    QTest::newRow("empty") << QByteArray() << unreadable;
    QTest::newRow("a JSON array") << QByteArray("[]") << unreadable;
    QTest::newRow("date as a number")
        << file(tag, "1",
                R"([{"id":"2B3C4D5E-6F70-4182-93A4-B5C6D7E8F901","name":"n","action":"none",)"
                R"("lastRecordedAt":788918400}])")
        << unreadable;
    QTest::newRow("exportedAt not ISO")
        << QByteArray(file(tag, "1", "[]")).replace("2026-01-01T00:00:00Z", "yesterday")
        << unreadable;
    // A NUL is never JSON, though a parser may take it for the end of the text.
    QTest::newRow("NUL and garbage after the document")
        << file(tag, "1", "[]") + QByteArray("\0 garbage", 9) << unreadable;
    QTest::newRow("a binding without a name")
        << file(tag, "1", R"([{"id":"2B3C4D5E-6F70-4182-93A4-B5C6D7E8F901","action":"none"}])")
        << unreadable;
    // Bounds: larger than a profile file can be, or nested deeper than any real one.
    const QByteArray hugeName = "\"" + QByteArray(ProfileExport::kMaxFileBytes, 'n') + "\"";
    QTest::newRow("over the size bound")
        << QByteArray(file(tag, "1", "[]")).replace("\"Work\"", hugeName) << unreadable;
    QTest::newRow("just under the size bound, not a profile")
        << QByteArray(ProfileExport::kMaxFileBytes - 2, ' ').prepend('[').append(']') << unreadable;
    QTest::newRow("40,000 levels of brackets")
        << QByteArray(40000, '[') + QByteArray(40000, ']') << unreadable;
    QTest::newRow("nested deep inside a binding")
        << file(tag, "1",
                R"([{"id":"2B3C4D5E-6F70-4182-93A4-B5C6D7E8F901","name":"n","action":"none",)"
                R"("extra":)" +
                    QByteArray(70, '[') + QByteArray(70, ']') + "}]")
        << unreadable;
}

void ProfileExportTest::refusedFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    StoreFixture f(3);
    const auto profiles = f.store->profiles();
    const QUuid active = f.store->activeProfileId();
    QSignalSpy spy(f.store.get(), &TapPositionMappings::profilesChanged);
    for (bool asNew : {true, false}) {
        const auto result = f.store->importProfile(bytes, asNew);
        QVERIFY(!result.ok());
        QVERIFY(result.error);
        QCOMPARE(result.error->errorDescription(), message);
    }
    QCOMPARE(spy.count(), 0);
    QCOMPARE(f.store->profiles(), profiles);
    QCOMPARE(f.store->activeProfileId(), active);
}

void ProfileExportTest::aBoundedFileStillImports() {
    // Sixty bindings with long names: far more than anyone records, well within the bound.
    std::vector<TapPositionMapping> bindings;
    for (int i = 0; i < 60; ++i)
        bindings.push_back(binding(QString(200, QLatin1Char('b')), {{0.5, 0.5}}));
    auto f = StoreFixture::with(bindings);
    const auto bytes = f->store->exportActiveProfileData();
    QVERIFY(bytes && bytes->size() < ProfileExport::kMaxFileBytes);
    const auto result = f->store->importProfile(*bytes, true);
    QVERIFY(result.ok());
    QCOMPARE(f->store->activeProfile()->bindings.size(), std::size_t(60));
}

void ProfileExportTest::acceptedFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray tag = R"("dabswell.profile")";
    QTest::newRow("version 0") << file(tag, "0", "[]");
    QTest::newRow("negative version") << file(tag, "-3", "[]");
    QTest::newRow("unknown members") << file(tag, "1", "[]", R"("generator":"x",)");
    QTest::newRow("lenient binding members")
        << file(tag, "1",
                R"([{"id":"2b3c4d5e-6f70-4182-93a4-b5c6d7e8f901","name":"n","action":"fly",)"
                R"("samples":"none","matchTolerance":"big","targetWindowID":7,)"
                R"("lastRecordedAt":"2025-06-01T10:00:00+02:00"}])");
    QTest::newRow("compact layout") << QByteArray(file(tag, "1", "[]")).replace(" ", "");
}

void ProfileExportTest::acceptedFiles() {
    QFETCH(QByteArray, bytes);
    StoreFixture f(0);
    const auto result = f.store->importProfile(bytes, true);
    QVERIFY(result.ok());
    QCOMPARE(f.store->profiles().back().name, QStringLiteral("Work"));
    for (const auto& b : f.store->profiles().back().bindings) {
        QCOMPARE(b.action, TapAction::none);
        QVERIFY(b.samples.empty());
        QCOMPARE(b.matchTolerance, 1.0);
        QVERIFY(!b.targetWindowID);
        QCOMPARE(b.requireClick, true);
        QCOMPARE(b.lastRecordedAt, std::optional<Date>(Date::fromUnixSeconds(1748764800.0)));
    }
}

void ProfileExportTest::importInPlaceKeepsTheProfile() {
    StoreFixture f(3);
    const TapProfile before = *f.store->activeProfile();
    auto source = StoreFixture::with({fullBinding()});
    const auto result = f.store->importProfile(*source->store->exportActiveProfileData(), false);
    QVERIFY(result.ok());
    QCOMPARE(*result.profileId, before.id);
    QCOMPARE(f.store->profiles().size(), size_t(1));
    const TapProfile after = *f.store->activeProfile();
    QCOMPARE(after.id, before.id);
    QCOMPARE(after.name, before.name);
    QCOMPARE(after.bindings.size(), size_t(1));
    QCOMPARE(after.bindings[0].name, QStringLiteral("Editor"));
    QVERIFY(!after.bindings[0].targetWindowID);
}

void ProfileExportTest::emptyProfileRoundTrips() {
    StoreFixture f(0);
    const auto bytes = f.store->exportActiveProfileData();
    QVERIFY(bytes);
    const auto j = nlohmann::json::parse(bytes->toStdString());
    QVERIFY(j["profile"]["bindings"].is_array() && j["profile"]["bindings"].empty());
    const auto result = f.store->importProfile(*bytes, true);
    QVERIFY(result.ok());
    QVERIFY(f.store->activeProfile()->bindings.empty());
    QCOMPARE(f.store->activeProfile()->name, QStringLiteral("Default 2"));
}

void ProfileExportTest::withoutAnActiveProfile() {
    StoreFixture f(2);
    const QUuid stray = QUuid::createUuid();
    f.store->setActiveProfileId(stray);
    const auto profiles = f.store->profiles();
    QVERIFY(!f.store->exportActiveProfileData());
    const auto result =
        f.store->importProfile(file(R"("dabswell.profile")", "1", "[]"), /*asNewProfile=*/false);
    QVERIFY(result.ok());
    QCOMPARE(*result.profileId, stray);
    QCOMPARE(f.store->profiles(), profiles);
}

QTEST_GUILESS_MAIN(ProfileExportTest)
#include "ProfileExportTest.moc"
