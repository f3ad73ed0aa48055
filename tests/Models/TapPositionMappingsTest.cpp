#include "ModelFixtures.h"
#include "Models/TapModelCoding.h"
#include "Models/Trimming.h"
#include "Models/Uuid.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace dabswell;
using dabswell::test::binding;
using dabswell::test::StoreFixture;

namespace {

const QString kProfiles = QString::fromLatin1(TapPositionMappings::kProfilesKey);
const QString kActive = QString::fromLatin1(TapPositionMappings::kActiveKey);
const QString kLegacy = QString::fromLatin1(TapPositionMappings::kLegacyKey);
const QString kUnreadable = QString::fromLatin1(TapPositionMappings::kUnreadableProfilesKey);

QStringList names(const std::vector<TapPositionMapping>& bindings) {
    QStringList out;
    for (const auto& b : bindings)
        out << b.name;
    return out;
}

QStringList profileNames(const TapPositionMappings& store) {
    QStringList out;
    for (const auto& p : store.profiles())
        out << p.name;
    return out;
}

QStringList seedNames(int count) {
    const QStringList all{"Left 1",  "Left 2",  "Left 3",  "Left 4",  "Left 5",
                          "Right 1", "Right 2", "Right 3", "Right 4", "Right 5"};
    return all.mid(0, count);
}

std::vector<TapProfile> storedProfiles(const UserDefaults& d) {
    const auto data = d.dataForKey(kProfiles);
    if (!data)
        return {};
    return TapModelCoding::decodeStoredProfiles(*data, true).value_or(std::vector<TapProfile>{});
}

QByteArray legacyList(int count) {
    std::vector<TapPositionMapping> list;
    for (int i = 0; i < count; ++i)
        list.push_back(binding(QStringLiteral("Old %1").arg(i + 1), {{0.1 * i, 0.5}}));
    TapProfile carrier{QUuid::createUuid(), QStringLiteral("x"), list};
    const auto bytes = TapModelCoding::encodeStoredProfiles({carrier});
    // The older list is the bare array of bindings.
    const auto j = TapModelCoding::parse(*bytes);
    return QByteArray::fromStdString(j[0]["bindings"].dump());
}

} // namespace

class TapPositionMappingsTest : public QObject {
    Q_OBJECT
private slots:
    // The user's own defaults live in a folder of this test, so a test can set them against
    // the store's.
    void initTestCase() {
        QVERIFY(userConfig_.isValid());
        qputenv("XDG_CONFIG_HOME", userConfig_.path().toUtf8());
    }

    void firstStartSeedsTheDefaultLayout_data();
    void firstStartSeedsTheDefaultLayout();
    void seedBindingsAreComplete();
    void loadingTriesStoredThenOlderThenDefault_data();
    void loadingTriesStoredThenOlderThenDefault();
    void migratedListIsLoadedOnTheNextStart();
    void requireClickFallsBackOnTheStoresOwnDefaults_data();
    void requireClickFallsBackOnTheStoresOwnDefaults();
    void activeIdFallsBackToFirstWithoutRewriting_data();
    void activeIdFallsBackToFirstWithoutRewriting();
    void unreadableStoredProfilesAreKept();
    void storedProfilesAreBounded_data();
    void storedProfilesAreBounded();
    void aListTooLargeToReadBackIsNotStored();
    void aChangeThatCannotBeStoredIsRefused_data();
    void aChangeThatCannotBeStoredIsRefused();
    void aChangeThatJustFitsIsMade();
    void aListTheDefaultsFileCannotHoldIsRefused();
    void anUnreadableListIsKeptInAFileOfItsOwn();
    void everyChangeIsPublishedThenWritten();
    void profileOperationsStoreTheProfilesBeforeTheActiveId_data();
    void profileOperationsStoreTheProfilesBeforeTheActiveId();
    void bindingOperations();
    void updateOfAnUnknownBindingChangesNothing();
    void bindingOperationsNeedAnActiveProfile();
    void switchTo();
    void createProfile_data();
    void createProfile();
    void renameProfile();
    void removeProfile();
    void trimming_data();
    void trimming();

private:
    QTemporaryDir userConfig_;
};

void TapPositionMappingsTest::firstStartSeedsTheDefaultLayout_data() {
    QTest::addColumn<qint64>("count");
    QTest::addColumn<int>("expected");
    QTest::newRow("10") << qint64(10) << 10;
    QTest::newRow("3") << qint64(3) << 3;
    QTest::newRow("0") << qint64(0) << 0;
    QTest::newRow("-2") << qint64(-2) << 0;
    QTest::newRow("25") << qint64(25) << 10;
}

void TapPositionMappingsTest::firstStartSeedsTheDefaultLayout() {
    QFETCH(qint64, count);
    QFETCH(int, expected);
    StoreFixture f(count);
    const auto& store = *f.store;
    QCOMPARE(store.profiles().size(), size_t(1));
    QCOMPARE(store.profiles()[0].name, QStringLiteral("Default"));
    QCOMPARE(names(store.profiles()[0].bindings), seedNames(expected));
    QCOMPARE(store.activeProfileId(), store.profiles()[0].id);
    QCOMPARE(storedProfiles(f.defaults), store.profiles());
    QCOMPARE(f.defaults.stringForKey(kActive), uuidText(store.activeProfileId()));

    // The same count rule on an existing profile.
    f.store->clearAllBindings();
    f.store->resetToDefaultLayout(count);
    QCOMPARE(names(f.store->activeProfile()->bindings), seedNames(expected));
}

void TapPositionMappingsTest::seedBindingsAreComplete() {
    StoreFixture f;
    const auto seeds = f.store->activeProfile()->bindings;
    const double ys[] = {0.9, 0.7, 0.5, 0.3, 0.1};
    for (int i = 0; i < 10; ++i) {
        const TapPositionMapping& m = seeds[size_t(i)];
        QCOMPARE(m.action, TapAction::none);
        QCOMPARE(m.samples, (std::vector<TapSample>{{i < 5 ? 0.0 : 1.0, ys[i % 5]}}));
        QCOMPARE(m.lastRecordedAt, std::optional<Date>(f.clock.now()));
        QCOMPARE(m.explicitMatchRadius, std::optional<double>(0.1));
        QCOMPARE(m.matchTolerance, 1.0);
        QCOMPARE(m.minimumPressure, 0.0);
        QCOMPARE(m.requireClick, false);
        QCOMPARE(m.clickForce, 0.6);
        QVERIFY(!m.appName && !m.windowTitle && !m.targetWindowID);
        QVERIFY(!m.id.isNull() && m.id != seeds[size_t((i + 1) % 10)].id);
    }
}

void TapPositionMappingsTest::loadingTriesStoredThenOlderThenDefault_data() {
    QTest::addColumn<QVariant>("stored"); // invalid = key absent
    QTest::addColumn<int>("legacyCount"); // -1 = key absent
    QTest::addColumn<QStringList>("expectedBindings");
    QTest::addColumn<bool>("kept"); // the stored value was kept aside as unreadable

    TapProfile work{QUuid::createUuid(),
                    QStringLiteral("Work"),
                    {binding(QStringLiteral("Stored"), {{0.5, 0.5}})}};
    const QVariant good(*TapModelCoding::encodeStoredProfiles({work}));
    const QStringList old3{"Old 1", "Old 2", "Old 3"};
    QTest::newRow("stored profiles win") << good << 3 << QStringList{"Stored"} << false;
    QTest::newRow("empty array, older list") << QVariant(QByteArray("[]")) << 3 << old3 << false;
    QTest::newRow("empty array, nothing else")
        << QVariant(QByteArray("[]")) << -1 << seedNames(10) << false;
    QTest::newRow("only the older list") << QVariant() << 3 << old3 << false;
    QTest::newRow("empty older list") << QVariant() << 0 << seedNames(10) << false;
    QTest::newRow("unreadable, older list")
        << QVariant(QByteArray("[{\"name\":\"broken\"}]")) << 3 << old3 << true;
    QTest::newRow("not JSON, nothing else")
        << QVariant(QByteArray("{{{")) << -1 << seedNames(10) << true;
    QTest::newRow("a text instead of data")
        << QVariant(QStringLiteral("[]")) << -1 << seedNames(10) << true;
}

void TapPositionMappingsTest::loadingTriesStoredThenOlderThenDefault() {
    QFETCH(QVariant, stored);
    QFETCH(int, legacyCount);
    QFETCH(QStringList, expectedBindings);
    QFETCH(bool, kept);
    UserDefaults d{QString()};
    if (stored.isValid())
        d.set(kProfiles, stored);
    QByteArray legacy;
    if (legacyCount >= 0) {
        legacy = legacyList(legacyCount);
        d.set(kLegacy, legacy);
    }
    test::VirtualClock clock;
    test::LogCapture log;
    TapPositionMappings store(10, d, clock);

    QCOMPARE(store.profiles().size(), size_t(1));
    QCOMPARE(names(store.profiles()[0].bindings), expectedBindings);
    QCOMPARE(store.activeProfileId(), store.profiles()[0].id);
    if (expectedBindings != QStringList{"Stored"}) {
        QCOMPARE(store.profiles()[0].name, QStringLiteral("Default"));
        QCOMPARE(storedProfiles(d), store.profiles());
        QCOMPARE(d.stringForKey(kActive), uuidText(store.activeProfileId()));
    } else {
        QCOMPARE(d.object(kProfiles), std::optional<QVariant>(stored)); // nothing rewritten
        QVERIFY(!d.object(kActive));
    }
    if (legacyCount >= 0)
        QCOMPARE(d.dataForKey(kLegacy), std::optional<QByteArray>(legacy));
    QCOMPARE(d.object(kUnreadable), kept ? std::optional<QVariant>(stored) : std::nullopt);
    QCOMPARE(log.out().size(), kept ? 1 : 0);
    if (kept)
        QVERIFY(log.out()[0].endsWith(legacyCount > 0 ? QLatin1String("the older bindings")
                                                      : QLatin1String("the default layout")));
}

void TapPositionMappingsTest::requireClickFallsBackOnTheStoresOwnDefaults_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QVariant>("tapToClick"); // in the store's defaults; invalid = absent
    QTest::addColumn<bool>("expected");
    for (const char* source : {"stored", "older", "imported"}) {
        QTest::addRow("%s, unset", source) << QString::fromLatin1(source) << QVariant() << true;
        QTest::addRow("%s, false", source)
            << QString::fromLatin1(source) << QVariant(false) << true;
        QTest::addRow("%s, true", source) << QString::fromLatin1(source) << QVariant(true) << false;
    }
}

void TapPositionMappingsTest::requireClickFallsBackOnTheStoresOwnDefaults() {
    QFETCH(QString, source);
    QFETCH(QVariant, tapToClick);
    QFETCH(bool, expected);
    const QString key = QString::fromLatin1(TapModelCoding::kTapToClickKey);
    // The user's own defaults say the opposite: a decoder that reads them shows up.
    UserDefaults::standard().set(key, expected);

    const QByteArray bare = R"({"id":"0F1E2D3C-4B5A-4968-8776-655443322110","name":"Bare",)"
                            R"("action":"none"})";
    const QByteArray profile =
        R"({"id":"3C4D5E6F-7081-4293-A4B5-C6D7E8F90A1B","name":"P","bindings":[)" + bare + "]}";
    UserDefaults d{QString()};
    if (tapToClick.isValid())
        d.set(key, tapToClick);
    if (source == QLatin1String("stored"))
        d.set(kProfiles, "[" + profile + "]");
    else if (source == QLatin1String("older"))
        d.set(kLegacy, "[" + bare + "]");
    test::VirtualClock clock;
    TapPositionMappings store(0, d, clock);
    if (source == QLatin1String("imported")) {
        const auto result = store.importProfile(
            R"({"format":"dabswell.profile","version":1,"exportedAt":"2026-01-01T00:00:00Z",)"
            R"("profile":)" +
                profile + "}",
            false);
        QVERIFY(result.ok());
    }

    const auto active = store.activeProfile();
    QVERIFY(active);
    QCOMPARE(names(active->bindings), QStringList{"Bare"});
    QCOMPARE(active->bindings[0].requireClick, expected);
}

void TapPositionMappingsTest::migratedListIsLoadedOnTheNextStart() {
    StoreFixture f(10);
    f.defaults.set(kProfiles, QByteArray("[]"));
    f.defaults.set(kLegacy, legacyList(3));
    f.restart();
    const auto migrated = f.store->profiles();
    f.defaults.set(kLegacy, legacyList(5)); // would show if the older list were read again
    f.restart();
    QCOMPARE(f.store->profiles(), migrated);
    QCOMPARE(f.store->activeProfileId(), migrated[0].id);
}

void TapPositionMappingsTest::activeIdFallsBackToFirstWithoutRewriting_data() {
    QTest::addColumn<QString>("active"); // "B" / "b" stand for the second profile's id
    QTest::addColumn<int>("expectedIndex");
    QTest::newRow("stored id") << "B" << 1;
    QTest::newRow("lower-case id") << "b" << 1;
    QTest::newRow("absent") << QString() << 0;
    QTest::newRow("unparsable") << "not-an-id" << 0;
    QTest::newRow("stale") << uuidText(QUuid::createUuid()) << 0;
}

void TapPositionMappingsTest::activeIdFallsBackToFirstWithoutRewriting() {
    QFETCH(QString, active);
    QFETCH(int, expectedIndex);
    const std::vector<TapProfile> profiles{{QUuid::createUuid(), QStringLiteral("A"), {}},
                                           {QUuid::createUuid(), QStringLiteral("B"), {}}};
    if (active == QLatin1String("B"))
        active = uuidText(profiles[1].id);
    else if (active == QLatin1String("b"))
        active = uuidText(profiles[1].id).toLower();
    UserDefaults d{QString()};
    d.set(kProfiles, *TapModelCoding::encodeStoredProfiles(profiles));
    if (!active.isNull())
        d.set(kActive, active);
    test::VirtualClock clock;
    TapPositionMappings store(10, d, clock);
    QCOMPARE(store.profiles(), profiles);
    QCOMPARE(store.activeProfileId(), profiles[size_t(expectedIndex)].id);
    QCOMPARE(d.stringForKey(kActive), active.isNull() ? std::nullopt : std::optional(active));
}

void TapPositionMappingsTest::unreadableStoredProfilesAreKept() {
    UserDefaults d{QString()};
    const QByteArray broken = R"([{"id":"8C1F2E6A-4B7D-4E2A-9C3B-1D2E3F4A5B6C","name":"Mine",)"
                              R"("bindings":[{"id":"x","name":"n","action":"none"}]}])";
    d.set(kProfiles, broken);
    QStringList order;
    connect(&d, &UserDefaults::changed, this, [&](const QString& key) { order << key; });
    test::VirtualClock clock;
    test::LogCapture log;
    TapPositionMappings store(10, d, clock);
    QCOMPARE(d.dataForKey(kUnreadable), std::optional<QByteArray>(broken));
    QCOMPARE(order, (QStringList{kUnreadable, kProfiles, kActive}));
    QCOMPARE(log.out(), QStringList{QStringLiteral(
                            "TapPositionMappings: the stored profiles (\"tapProfiles.v1\") could "
                            "not be read; kept them under \"tapProfiles.v1.unreadable\" and "
                            "started from the default layout")});
    QCOMPARE(names(store.activeProfile()->bindings), seedNames(10));
}

void TapPositionMappingsTest::storedProfilesAreBounded_data() {
    QTest::addColumn<QByteArray>("stored");
    const QByteArray profile =
        R"({"id":"8C1F2E6A-4B7D-4E2A-9C3B-1D2E3F4A5B6C","name":"NAME","bindings":[]})";
    QTest::newRow("over the size bound")
        << "[" +
               QByteArray(profile).replace("NAME",
                                           QByteArray(TapModelCoding::kMaxStoredBytes, 'n')) +
               "]";
    QTest::newRow("40,000 levels of brackets") << QByteArray(40000, '[') + QByteArray(40000, ']');
}

// Stored profiles beyond the bounds count as unreadable: kept aside, never read in full.
void TapPositionMappingsTest::storedProfilesAreBounded() {
    QFETCH(QByteArray, stored);
    UserDefaults d{QString()};
    d.set(kProfiles, stored);
    test::VirtualClock clock;
    test::LogCapture log;
    TapPositionMappings store(10, d, clock);
    QCOMPARE(d.dataForKey(kUnreadable), std::optional<QByteArray>(stored));
    QCOMPARE(names(store.activeProfile()->bindings), seedNames(10));
}

void TapPositionMappingsTest::aListTooLargeToReadBackIsNotStored() {
    StoreFixture f(1);
    const auto before = f.defaults.dataForKey(kProfiles);
    test::LogCapture log;
    f.store->renameProfile(f.store->activeProfileId(),
                           QString(TapModelCoding::kMaxStoredBytes, QLatin1Char('n')));
    QCOMPARE(f.defaults.dataForKey(kProfiles), before);
    QCOMPARE(log.out().size(), 1);
    QVERIFY(log.out().first().startsWith("TapPositionMappings: the profiles take "));
}

namespace {
QByteArray exportOf(int bindings) {
    ProfileExport file;
    file.exportedAt = Date{788918400.0};
    file.profile.id = QUuid::createUuid();
    file.profile.name = QStringLiteral("Shared");
    for (int i = 0; i < bindings; ++i)
        file.profile.bindings.push_back(binding(QStringLiteral("Shared %1").arg(i), {{0.5, 0.5}}));
    return *file.encoded();
}
} // namespace

void TapPositionMappingsTest::aChangeThatCannotBeStoredIsRefused_data() {
    QTest::addColumn<QString>("change");
    for (const char* change : {"rename the profile", "add a binding", "update a binding",
                               "create a profile", "import as a new profile", "import in place"})
        QTest::newRow(change) << QString::fromLatin1(change);
}

// Near the bound, a change that would take the list past it is not made at all: not shown, not
// written, the active id not moved, and the store says why.
void TapPositionMappingsTest::aChangeThatCannotBeStoredIsRefused() {
    QFETCH(QString, change);
    StoreFixture f(1);
    auto& store = *f.store;
    const QUuid big = store.activeProfileId();
    const QUuid small = store.createProfile(QStringLiteral("Small"));
    store.switchTo(big);
    auto filler = store.activeProfile()->bindings.front();
    const qsizetype now = f.defaults.dataForKey(kProfiles)->size();
    filler.name += QString(TapModelCoding::kMaxStoredBytes - 1000 - now, QLatin1Char('n'));
    store.update(filler);
    QCOMPARE(f.defaults.dataForKey(kProfiles)->size(), TapModelCoding::kMaxStoredBytes - 1000);
    store.switchTo(small);

    const auto profilesBefore = store.profiles();
    const auto storedBefore = f.defaults.dataForKey(kProfiles);
    const auto activeKeyBefore = f.defaults.stringForKey(kActive);
    QSignalSpy profilesSpy(&store, &TapPositionMappings::profilesChanged);
    QSignalSpy activeSpy(&store, &TapPositionMappings::activeProfileIdChanged);
    QSignalSpy refusalSpy(&store, &TapPositionMappings::saveRefusalChanged);
    test::LogCapture log;
    const auto attempt = [&] {
        const QString longName(2000, QLatin1Char('x'));
        if (change == QLatin1String("rename the profile")) {
            store.renameProfile(small, longName);
        } else if (change == QLatin1String("add a binding")) {
            store.add(binding(longName, {{0.5, 0.5}}));
        } else if (change == QLatin1String("update a binding")) {
            auto b = store.activeProfile()->bindings.front();
            b.name = longName;
            store.update(b);
        } else if (change == QLatin1String("create a profile")) {
            QVERIFY(store.createProfile(QStringLiteral("Another")).isNull());
        } else {
            const auto result = store.importProfile(exportOf(20), change.endsWith("profile"));
            QVERIFY(!result.ok());
            QCOMPARE(result.error->kind, ProfileImportError::Kind::cannotStore);
            QVERIFY2(result.error->errorDescription().startsWith(
                         "There is no room to store this profile: the profiles take "),
                     qPrintable(result.error->errorDescription()));
        }
    };
    attempt();
    QCOMPARE(store.profiles(), profilesBefore);
    QCOMPARE(store.activeProfileId(), small);
    QCOMPARE(f.defaults.dataForKey(kProfiles), storedBefore);
    QCOMPARE(f.defaults.stringForKey(kActive), activeKeyBefore);
    QCOMPARE(profilesSpy.size(), 0);
    QCOMPARE(activeSpy.size(), 0);
    QVERIFY(store.saveRefusal());
    QVERIFY2(
        store.saveRefusal()->contains(QStringLiteral("more than the 4194304 that can be stored")),
        qPrintable(*store.saveRefusal()));
    QCOMPARE(refusalSpy.size(), 1);
    QCOMPARE(log.out().size(), 1);
    QVERIFY(log.out().first().startsWith("TapPositionMappings: the profiles take "));
    // The same change again is refused again, without a second announcement.
    attempt();
    QCOMPARE(store.profiles(), profilesBefore);
    QCOMPARE(refusalSpy.size(), 1);
    // A change that fits is made and ends the refusal.
    store.renameProfile(small, QStringLiteral("S"));
    QCOMPARE(store.profiles()[1].name, QStringLiteral("S"));
    QVERIFY(!store.saveRefusal());
    QCOMPARE(refusalSpy.size(), 2);
}

// The size a change is judged by before it is encoded is exact: up to the bound it is made.
void TapPositionMappingsTest::aChangeThatJustFitsIsMade() {
    StoreFixture f(1);
    const auto size = [&] { return f.defaults.dataForKey(kProfiles)->size(); };
    const auto extra = binding(QStringLiteral("Extra"), {{0.5, 0.5}});
    const qsizetype before = size();
    f.store->add(extra);
    const qsizetype added = size() - before;
    f.store->remove(extra.id);
    auto filler = f.store->activeProfile()->bindings.front();
    filler.name += QString(TapModelCoding::kMaxStoredBytes - added - size(), QLatin1Char('n'));
    f.store->update(filler);
    QCOMPARE(size(), TapModelCoding::kMaxStoredBytes - added);
    f.restart(1); // the size is not known yet after a start
    test::LogCapture log;
    f.store->add(extra);
    QVERIFY(!f.store->saveRefusal());
    QCOMPARE(size(), TapModelCoding::kMaxStoredBytes);
    auto another = extra;
    another.id = QUuid::createUuid();
    f.store->add(another);
    QVERIFY(f.store->saveRefusal());
    QCOMPARE(f.store->activeProfile()->bindings.size(), size_t(2));
}

// The list also has to fit in the defaults file beside the other values.
void TapPositionMappingsTest::aListTheDefaultsFileCannotHoldIsRefused() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    UserDefaults d(path);
    d.set(QStringLiteral("someoneElses"), QByteArray(5 * 1024 * 1024, 'z'));
    test::VirtualClock clock;
    TapPositionMappings store(1, d, clock);
    test::LogCapture log;
    auto b = store.activeProfile()->bindings.front();
    b.name = QString(3 * 512 * 1024, QLatin1Char('n'));
    store.update(b);
    QVERIFY(store.saveRefusal());
    QVERIFY2(store.saveRefusal()->contains(QStringLiteral("more than the 8388608")),
             qPrintable(*store.saveRefusal()));
    QCOMPARE(store.activeProfile()->bindings.front().name, QStringLiteral("Left 1"));
    d.flush();
    QVERIFY(!d.writeError());
    QVERIFY(QFileInfo(path).size() <= UserDefaults::kMaxFileBytes);
}

// A list that could not be read is kept beside the defaults, not in them, so it does not count
// against their bound; one kept in them by an earlier start moves out.
void TapPositionMappingsTest::anUnreadableListIsKeptInAFileOfItsOwn() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    const QByteArray broken = "[" + QByteArray(5 * 1024 * 1024, ' ') + "{]";
    const QByteArray olderAside = "[{\"older\":1}]";
    {
        UserDefaults d(path);
        d.set(kProfiles, broken);
        d.set(kUnreadable, olderAside);
    }
    test::LogCapture log;
    {
        UserDefaults d(path);
        test::VirtualClock clock;
        TapPositionMappings store(10, d, clock);
        QCOMPARE(names(store.activeProfile()->bindings), seedNames(10));
        QVERIFY(!d.object(kUnreadable));
    }
    QVERIFY(QFileInfo(path).size() < 64 * 1024);
    QVERIFY(!UserDefaults(path).object(kUnreadable));
    const QDir folder(dir.path());
    const QStringList kept = folder.entryList({"defaults.json.tapProfiles.v1-*"});
    const QStringList older = folder.entryList({"defaults.json.tapProfiles.v1.unreadable-*"});
    QCOMPARE(kept.size(), 1);
    QCOMPARE(older.size(), 1);
    QFile keptFile(folder.filePath(kept.first()));
    QVERIFY(keptFile.open(QIODevice::ReadOnly));
    QCOMPARE(keptFile.readAll(), broken);
    QFile olderFile(folder.filePath(older.first()));
    QVERIFY(olderFile.open(QIODevice::ReadOnly));
    QCOMPARE(olderFile.readAll(), olderAside);
    QVERIFY(folder.entryList({"*.tmp-*"}).isEmpty());
    QVERIFY2(log.out().join('\n').contains("kept them in " + folder.filePath(kept.first())),
             qPrintable(log.out().join('\n')));
}

void TapPositionMappingsTest::everyChangeIsPublishedThenWritten() {
    StoreFixture f;
    auto& store = *f.store;
    // Observers see the new state before the write, and the write follows before return.
    std::optional<QByteArray> storedAtSignal;
    std::vector<TapProfile> publishedAtSignal;
    int profileSignals = 0;
    connect(&store, &TapPositionMappings::profilesChanged, this, [&] {
        ++profileSignals;
        storedAtSignal = f.defaults.dataForKey(kProfiles);
        publishedAtSignal = store.profiles();
    });
    const auto before = f.defaults.dataForKey(kProfiles);
    const auto added = binding(QStringLiteral("New"), {{0.5, 0.5}});
    store.add(added);
    QCOMPARE(profileSignals, 1);
    QCOMPARE(storedAtSignal, before);
    QCOMPARE(publishedAtSignal.front().bindings.back(), added);
    QCOMPARE(storedProfiles(f.defaults), store.profiles());

    std::optional<QString> activeAtSignal;
    connect(&store, &TapPositionMappings::activeProfileIdChanged, this,
            [&] { activeAtSignal = f.defaults.stringForKey(kActive); });
    const QUuid any = QUuid::createUuid();
    const auto oldActive = f.defaults.stringForKey(kActive);
    store.setActiveProfileId(any); // a direct assignment takes any id
    QCOMPARE(activeAtSignal, oldActive);
    QCOMPARE(f.defaults.stringForKey(kActive), uuidText(any));
    QVERIFY(!store.activeProfile());
}

void TapPositionMappingsTest::profileOperationsStoreTheProfilesBeforeTheActiveId_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("expected");
    const QStringList both{"profiles", kProfiles, "active", kActive};
    QTest::newRow("createProfile") << "create" << both;
    QTest::newRow("import as a new profile") << "import" << both;
    // The emptied list goes out first, then the fresh Default, then its id.
    QTest::newRow("removeProfile of the last one")
        << "removeLast" << (QStringList{"profiles", kProfiles} + both);
    QTest::newRow("removeProfile of the active one") << "removeActive" << both;
}

void TapPositionMappingsTest::profileOperationsStoreTheProfilesBeforeTheActiveId() {
    QFETCH(QString, operation);
    QFETCH(QStringList, expected);
    StoreFixture f(1);
    auto& store = *f.store;
    if (operation == QLatin1String("removeActive"))
        store.createProfile(QStringLiteral("Second"));
    const auto exported = store.exportActiveProfileData();
    QStringList events;
    connect(&store, &TapPositionMappings::profilesChanged, this, [&] { events << "profiles"; });
    connect(&store, &TapPositionMappings::activeProfileIdChanged, this,
            [&] { events << "active"; });
    connect(&f.defaults, &UserDefaults::changed, this, [&](const QString& k) { events << k; });
    if (operation == QLatin1String("create"))
        store.createProfile(QStringLiteral("New"));
    else if (operation == QLatin1String("import"))
        QVERIFY(store.importProfile(*exported, true).ok());
    else
        store.removeProfile(store.activeProfileId());
    QCOMPARE(events, expected);
    // Every stored active id names a stored profile.
    const auto stored = storedProfiles(f.defaults);
    QVERIFY(std::any_of(stored.begin(), stored.end(), [&](const TapProfile& p) {
        return uuidText(p.id) == f.defaults.stringForKey(kActive);
    }));
}

void TapPositionMappingsTest::bindingOperations() {
    StoreFixture f(3);
    auto& store = *f.store;
    QSignalSpy spy(&store, &TapPositionMappings::profilesChanged);
    auto bindings = store.activeProfile()->bindings;

    auto edited = bindings[1];
    edited.name = QStringLiteral("Edited");
    edited.action = TapAction::hideAll;
    store.update(edited);
    QCOMPARE(store.activeProfile()->bindings[1], edited);

    const auto extra = binding(QStringLiteral("Extra"), {});
    store.add(extra);
    store.add(extra);
    store.remove(extra.id); // every binding with the id goes
    QCOMPARE(names(store.activeProfile()->bindings), (QStringList{"Left 1", "Edited", "Left 3"}));
    store.remove(QUuid::createUuid()); // unmatched: still published and written
    QCOMPARE(spy.count(), 5);
    QCOMPARE(storedProfiles(f.defaults), store.profiles());

    store.clearAllBindings();
    QVERIFY(store.activeProfile()->bindings.empty());
    QCOMPARE(storedProfiles(f.defaults), store.profiles());
}

void TapPositionMappingsTest::updateOfAnUnknownBindingChangesNothing() {
    StoreFixture f(2);
    QSignalSpy spy(f.store.get(), &TapPositionMappings::profilesChanged);
    QStringList writes;
    connect(&f.defaults, &UserDefaults::changed, this, [&](const QString& k) { writes << k; });
    f.store->update(binding(QStringLiteral("Stranger"), {{0.5, 0.5}}));
    QCOMPARE(spy.count(), 0);
    QVERIFY(writes.isEmpty());
}

void TapPositionMappingsTest::bindingOperationsNeedAnActiveProfile() {
    StoreFixture f(2);
    f.store->setActiveProfileId(QUuid::createUuid());
    const auto profiles = f.store->profiles();
    QSignalSpy spy(f.store.get(), &TapPositionMappings::profilesChanged);
    f.store->add(binding(QStringLiteral("x"), {}));
    f.store->update(profiles[0].bindings[0]);
    f.store->remove(profiles[0].bindings[0].id);
    f.store->resetToDefaultLayout(10);
    f.store->clearAllBindings();
    QCOMPARE(spy.count(), 0);
    QCOMPARE(f.store->profiles(), profiles);
}

void TapPositionMappingsTest::switchTo() {
    StoreFixture f;
    const QUuid first = f.store->activeProfileId();
    const QUuid second = f.store->createProfile(QStringLiteral("Second"));
    QSignalSpy spy(f.store.get(), &TapPositionMappings::activeProfileIdChanged);
    f.store->switchTo(QUuid::createUuid());
    QCOMPARE(spy.count(), 0);
    QCOMPARE(f.store->activeProfileId(), second);
    f.store->switchTo(first);
    QCOMPARE(f.store->activeProfileId(), first);
    QCOMPARE(f.defaults.stringForKey(kActive), uuidText(first));
    f.defaults.remove(kActive);
    f.store->switchTo(first); // the active id again: written again
    QCOMPARE(spy.count(), 2);
    QCOMPARE(f.defaults.stringForKey(kActive), uuidText(first));
}

void TapPositionMappingsTest::createProfile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "Work"
                           << "Work";
    QTest::newRow("spaces and tabs only") << " \t  "
                                          << "Untitled";
    QTest::newRow("empty") << ""
                           << "Untitled";
    QTest::newRow("no-break and ideographic spaces")
        << QString::fromUtf8("\u00a0Work\u3000") << "Work";
    QTest::newRow("line break stays") << "Work\n"
                                      << "Work\n";
}

void TapPositionMappingsTest::createProfile() {
    QFETCH(QString, name);
    QFETCH(QString, expected);
    StoreFixture f(2); // the store's own seed count does not apply to new profiles
    const QUuid id = f.store->createProfile(name);
    QCOMPARE(f.store->profiles().size(), size_t(2));
    QCOMPARE(f.store->profiles().back().id, id);
    QCOMPARE(f.store->profiles().back().name, expected);
    QCOMPARE(names(f.store->profiles().back().bindings), seedNames(10));
    QCOMPARE(f.store->activeProfileId(), id);
    QCOMPARE(storedProfiles(f.defaults), f.store->profiles());
    QCOMPARE(f.defaults.stringForKey(kActive), uuidText(id));

    f.store->createProfile(name); // names need not be unique
    QCOMPARE(f.store->profiles().back().name, expected);
}

void TapPositionMappingsTest::renameProfile() {
    StoreFixture f;
    const QUuid id = f.store->activeProfileId();
    QSignalSpy spy(f.store.get(), &TapPositionMappings::profilesChanged);
    f.store->renameProfile(id, QStringLiteral("   "));
    f.store->renameProfile(QUuid::createUuid(), QStringLiteral("Ghost"));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(profileNames(*f.store), QStringList{"Default"});
    f.store->renameProfile(id, QStringLiteral("\tHome "));
    QCOMPARE(profileNames(*f.store), QStringList{"Home"});
    QCOMPARE(storedProfiles(f.defaults)[0].name, QStringLiteral("Home"));
}

void TapPositionMappingsTest::removeProfile() {
    StoreFixture f(1);
    const QUuid a = f.store->activeProfileId();
    const QUuid b = f.store->createProfile(QStringLiteral("B"));
    const QUuid c = f.store->createProfile(QStringLiteral("C"));

    f.store->removeProfile(b); // inactive: the active one stays
    QCOMPARE(profileNames(*f.store), (QStringList{"Default", "C"}));
    QCOMPARE(f.store->activeProfileId(), c);

    f.store->removeProfile(c); // active: the first remaining one takes over
    QCOMPARE(f.store->activeProfileId(), a);
    QCOMPARE(f.defaults.stringForKey(kActive), uuidText(a));

    f.store->removeProfile(a); // the last: a fresh Default with all ten seeds
    QCOMPARE(f.store->profiles().size(), size_t(1));
    const TapProfile fresh = f.store->profiles()[0];
    QCOMPARE(fresh.name, QStringLiteral("Default"));
    QVERIFY(fresh.id != a);
    QCOMPARE(names(fresh.bindings), seedNames(10));
    QCOMPARE(f.store->activeProfileId(), fresh.id);
    QCOMPARE(storedProfiles(f.defaults), f.store->profiles());
    QCOMPARE(f.defaults.stringForKey(kActive), uuidText(fresh.id));

    QSignalSpy spy(f.store.get(), &TapPositionMappings::profilesChanged);
    f.store->removeProfile(QUuid::createUuid()); // unknown: rewritten unchanged
    QCOMPARE(spy.count(), 1);
    QCOMPARE(f.store->profiles()[0], fresh);
}

void TapPositionMappingsTest::trimming_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("spaces and tabs") << " \tA b\t "
                                     << "A b";
    QTest::newRow("Zs characters") << QString::fromUtf8("\u2003\u202fA\u205f\u00a0") << "A";
    QTest::newRow("line breaks stay") << "\n A \r\n"
                                      << "\n A \r\n";
    QTest::newRow("inner spaces kept") << "a  b"
                                       << "a  b";
    QTest::newRow("nothing left") << "\t \u3000"
                                  << "";
}

void TapPositionMappingsTest::trimming() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(trimmedSpacesAndTabs(text), expected);
}

QTEST_GUILESS_MAIN(TapPositionMappingsTest)
#include "TapPositionMappingsTest.moc"
