#include "Models/TapModelCoding.h"
#include "Models/ProfileExport.h"
#include "Models/StoredProfilesReader.h"
#include "Platform/UserDefaults.h"
#include "support/Bindings.h"

#include <QRandomGenerator>
#include <QTest>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

using namespace dabswell;
using TapModelCoding::DateForm;

namespace {

const QByteArray kId = "0F1E2D3C-4B5A-4968-8776-655443322110";
// The required members of a binding, then what reading fills in for every lenient member
// while "tapToClick" is unset (a requireClick fallback of true).
const QByteArray kHead = R"("id":")" + kId + R"(","name":"n","action":"none")";
const QByteArray kDefaultsTail =
    R"("samples":[],"matchTolerance":1.0,"minimumPressure":0.0,"requireClick":true,"clickForce":0.6)";

QByteArray object(const QByteArray& members) {
    return "{" + members + "}";
}

std::optional<TapPositionMapping> readBinding(const QByteArray& json,
                                              DateForm form = DateForm::referenceSeconds,
                                              bool requireClickFallback = true) {
    return TapModelCoding::decodeMapping(TapModelCoding::parse(json), form, requireClickFallback);
}

QByteArray written(const TapPositionMapping& m, DateForm form = DateForm::referenceSeconds) {
    const auto j = TapModelCoding::encode(m, form);
    return j ? QByteArray::fromStdString(j->dump()) : QByteArray("<failed>");
}

} // namespace

class TapModelCodingTest : public QObject {
    Q_OBJECT
private slots:
    void bindingReadingRules_data();
    void bindingReadingRules();
    void requireClickFallsBackToTapToClick_data();
    void requireClickFallsBackToTapToClick();
    void samplesNeedBothNumbers_data();
    void samplesNeedBothNumbers();
    void writingLeavesOutAbsentMembersInFieldOrder();
    void storedFormKeepsDateFractionExactly();
    void fileFormCutsDatesToWholeSeconds();
    void profileReadingRules_data();
    void profileReadingRules();
    void oneBadProfileFailsTheStoredList();
    void valuesTheFormCannotHoldFailTheWrite();
    void directWritingMatchesTheTree_data();
    void directWritingMatchesTheTree();
    void directReadingAgreesWithTheTree_data();
    void directReadingAgreesWithTheTree();
    void decimalsReadToTheNearestDouble();
};

void TapModelCodingTest::bindingReadingRules_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("expected"); // the binding written back, or empty for a failure

    const QByteArray ok = object(kHead + "," + kDefaultsTail);
    QTest::newRow("required members only") << object(kHead) << ok;
    QTest::newRow("unknown members ignored") << object(kHead + R"(,"colour":"red")") << ok;
    QTest::newRow("id missing") << object(R"("name":"n","action":"none")") << QByteArray();
    QTest::newRow("id null") << object(R"("id":null,"name":"n","action":"none")") << QByteArray();
    QTest::newRow("id not a uuid")
        << object(R"("id":"nope","name":"n","action":"none")") << QByteArray();
    QTest::newRow("lower-case id reads")
        << object(R"("id":")" + kId.toLower() + R"(","name":"n","action":"none")") << ok;
    QTest::newRow("name missing") << object(R"("id":")" + kId + R"(","action":"none")")
                                  << QByteArray();
    QTest::newRow("name a number")
        << object(R"("id":")" + kId + R"(","name":3,"action":"none")") << QByteArray();
    QTest::newRow("action unknown reads as none")
        << object(R"("id":")" + kId + R"(","name":"n","action":"teleport")") << ok;
    QTest::newRow("action in other case reads as none")
        << object(R"("id":")" + kId + R"(","name":"n","action":"HideAll")") << ok;
    QTest::newRow("action a number")
        << object(R"("id":")" + kId + R"(","name":"n","action":4)") << QByteArray();
    QTest::newRow("action missing")
        << object(R"("id":")" + kId + R"(","name":"n")") << QByteArray();
    QTest::newRow("known action") << object(R"("id":")" + kId +
                                            R"(","name":"n","action":"switchDesktopRight")")
                                  << object(R"("id":")" + kId +
                                            R"(","name":"n","action":"switchDesktopRight",)" +
                                            kDefaultsTail);
    QTest::newRow("appName null is absent") << object(kHead + R"(,"appName":null)") << ok;
    QTest::newRow("appName a number") << object(kHead + R"(,"appName":7)") << QByteArray();
    QTest::newRow("windowTitle empty kept")
        << object(kHead + R"(,"windowTitle":"")")
        << object(kHead + R"(,"windowTitle":"",)" + kDefaultsTail);
    QTest::newRow("windowTitle an array") << object(kHead + R"(,"windowTitle":[])") << QByteArray();
    QTest::newRow("targetWindowID largest")
        << object(kHead + R"(,"targetWindowID":4294967295)")
        << object(kHead + R"(,"targetWindowID":4294967295,)" + kDefaultsTail);
    QTest::newRow("targetWindowID whole float")
        << object(kHead + R"(,"targetWindowID":12.0)")
        << object(kHead + R"(,"targetWindowID":12,)" + kDefaultsTail);
    QTest::newRow("targetWindowID -1") << object(kHead + R"(,"targetWindowID":-1)") << QByteArray();
    QTest::newRow("targetWindowID 1.5")
        << object(kHead + R"(,"targetWindowID":1.5)") << QByteArray();
    QTest::newRow("targetWindowID too large")
        << object(kHead + R"(,"targetWindowID":4294967296)") << QByteArray();
    QTest::newRow("targetWindowID text")
        << object(kHead + R"(,"targetWindowID":"12")") << QByteArray();
    QTest::newRow("samples a string") << object(kHead + R"(,"samples":"0.5,0.5")") << ok;
    QTest::newRow("samples with one lacking y")
        << object(kHead + R"(,"samples":[{"x":0.1,"y":0.2},{"x":0.3}])") << ok;
    QTest::newRow("samples read")
        << object(kHead + R"(,"samples":[{"x":0.1,"y":0.2},{"x":1,"y":0}])")
        << object(kHead + R"(,"samples":[{"x":0.1,"y":0.2},{"x":1.0,"y":0.0}],"matchTolerance")"
                          R"(:1.0,"minimumPressure":0.0,"requireClick":true,"clickForce":0.6)");
    QTest::newRow("lastRecordedAt a number")
        << object(kHead + R"(,"lastRecordedAt":788918400.5)")
        << object(kHead + R"(,"samples":[],"lastRecordedAt":788918400.5,"matchTolerance":1.0,)"
                          R"("minimumPressure":0.0,"requireClick":true,"clickForce":0.6)");
    QTest::newRow("lastRecordedAt text in the stored form")
        << object(kHead + R"(,"lastRecordedAt":"2026-01-01T00:00:00Z")") << QByteArray();
    QTest::newRow("matchTolerance a string") << object(kHead + R"(,"matchTolerance":"2")") << ok;
    QTest::newRow("explicitMatchRadius null")
        << object(kHead + R"(,"explicitMatchRadius":null)") << ok;
    QTest::newRow("explicitMatchRadius digits")
        << object(kHead + R"(,"explicitMatchRadius":"0.1")") << ok;
    QTest::newRow("explicitMatchRadius whole number")
        << object(kHead + R"(,"explicitMatchRadius":1)")
        << object(kHead + R"(,"samples":[],"matchTolerance":1.0,"explicitMatchRadius":1.0,)"
                          R"("minimumPressure":0.0,"requireClick":true,"clickForce":0.6)");
    QTest::newRow("minimumPressure a bool") << object(kHead + R"(,"minimumPressure":true)") << ok;
    QTest::newRow("clickForce null") << object(kHead + R"(,"clickForce":null)") << ok;
    QTest::newRow("not an object") << QByteArray("[1,2]") << QByteArray();
}

void TapModelCodingTest::bindingReadingRules() {
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, expected);
    const auto m = readBinding(json);
    if (expected.isEmpty()) {
        QVERIFY(!m);
        return;
    }
    QVERIFY(m);
    QCOMPARE(written(*m), expected);
}

void TapModelCodingTest::requireClickFallsBackToTapToClick_data() {
    QTest::addColumn<QVariant>("tapToClick"); // invalid = key absent
    QTest::addColumn<QByteArray>("member");   // the "requireClick" member as stored, if any
    QTest::addColumn<bool>("expected");
    QTest::newRow("missing, tapToClick unset") << QVariant() << QByteArray() << true;
    QTest::newRow("missing, tapToClick false") << QVariant(false) << QByteArray() << true;
    QTest::newRow("missing, tapToClick true") << QVariant(true) << QByteArray() << false;
    QTest::newRow("string, tapToClick unset")
        << QVariant() << QByteArray(R"(,"requireClick":"no")") << true;
    QTest::newRow("string, tapToClick true")
        << QVariant(true) << QByteArray(R"(,"requireClick":"yes")") << false;
    QTest::newRow("number is not a flag")
        << QVariant(true) << QByteArray(R"(,"requireClick":1)") << false;
    QTest::newRow("stored false wins")
        << QVariant() << QByteArray(R"(,"requireClick":false)") << false;
    QTest::newRow("stored true wins")
        << QVariant(true) << QByteArray(R"(,"requireClick":true)") << true;
}

void TapModelCodingTest::requireClickFallsBackToTapToClick() {
    QFETCH(QVariant, tapToClick);
    QFETCH(QByteArray, member);
    QFETCH(bool, expected);
    UserDefaults defaults{QString()};
    if (tapToClick.isValid())
        defaults.set(QString::fromLatin1(TapModelCoding::kTapToClickKey), tapToClick);
    const bool fallback = TapModelCoding::requireClickFallback(defaults);
    for (DateForm form : {DateForm::referenceSeconds, DateForm::iso8601}) {
        const auto m = readBinding(object(kHead + member), form, fallback);
        QVERIFY(m);
        QCOMPARE(m->requireClick, expected);
    }
    const auto direct =
        StoredProfilesReader::mappings("[" + object(kHead + member) + "]", fallback);
    if (direct) // a member the direct reader leaves to the tree
        QCOMPARE(direct->front().requireClick, expected);
}

void TapModelCodingTest::samplesNeedBothNumbers_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("reads");
    QTest::newRow("both") << QByteArray(R"({"x":0.25,"y":1})") << true;
    QTest::newRow("y missing") << QByteArray(R"({"x":0.25})") << false;
    QTest::newRow("x null") << QByteArray(R"({"x":null,"y":1})") << false;
    QTest::newRow("y text") << QByteArray(R"({"x":0.25,"y":"1"})") << false;
    QTest::newRow("an array") << QByteArray("[0.25,1]") << false;
}

void TapModelCodingTest::samplesNeedBothNumbers() {
    QFETCH(QByteArray, json);
    QFETCH(bool, reads);
    const auto s = TapModelCoding::decodeSample(TapModelCoding::parse(json));
    QCOMPARE(s.has_value(), reads);
    if (reads)
        QCOMPARE(*s, (TapSample{0.25, 1.0}));
}

void TapModelCodingTest::writingLeavesOutAbsentMembersInFieldOrder() {
    TapPositionMapping minimal;
    minimal.id = QUuid::fromString(QLatin1String(kId.toLower()));
    minimal.name = QStringLiteral("Spot");
    QCOMPARE(written(minimal),
             QByteArray(R"({"id":")" + kId +
                        R"(","name":"Spot","action":"none","samples":[],)"
                        R"("matchTolerance":1.0,"minimumPressure":0.0,"requireClick":false,)"
                        R"("clickForce":0.6})"));
    QCOMPARE(readBinding(written(minimal)), minimal);

    TapPositionMapping full = minimal;
    full.action = TapAction::focusWindow;
    full.appName = QStringLiteral("org.example.Editor");
    full.windowTitle = QString::fromUtf8("Notes — draft");
    full.targetWindowID = 4294967295u;
    full.samples = {{0.5, 0.25}};
    full.lastRecordedAt = Date{788918400.125};
    full.matchTolerance = 1.5;
    full.explicitMatchRadius = 0.1;
    full.minimumPressure = 0.2;
    full.requireClick = true;
    full.clickForce = 0.75;
    QCOMPARE(written(full),
             QByteArray(R"({"id":")" + kId +
                        R"(","name":"Spot","action":"focusWindow",)"
                        R"("appName":"org.example.Editor","windowTitle":"Notes — draft",)"
                        R"("targetWindowID":4294967295,"samples":[{"x":0.5,"y":0.25}],)"
                        R"("lastRecordedAt":788918400.125,"matchTolerance":1.5,)"
                        R"("explicitMatchRadius":0.1,"minimumPressure":0.2,"requireClick":true,)"
                        R"("clickForce":0.75})"));
    QCOMPARE(readBinding(written(full)), full);
}

void TapModelCodingTest::storedFormKeepsDateFractionExactly() {
    TapProfile p{QUuid::createUuid(), QStringLiteral("P"), {}};
    TapPositionMapping m = test::binding(QStringLiteral("m"), {{0.1 + 0.2, 1.0 / 3.0}});
    m.lastRecordedAt = Date{788918400.123456789};
    p.bindings = {m};
    const auto bytes = TapModelCoding::encodeStoredProfiles({p});
    QVERIFY(bytes);
    QVERIFY(!bytes->contains('\n') && !bytes->contains(' ')); // compact
    const auto back = TapModelCoding::decodeStoredProfiles(*bytes, true);
    QVERIFY(back);
    QCOMPARE(back->size(), size_t(1));
    QCOMPARE(back->front().bindings.front().lastRecordedAt->secondsSinceReferenceDate,
             788918400.123456789);
    QVERIFY(back->front() == p);
}

void TapModelCodingTest::fileFormCutsDatesToWholeSeconds() {
    TapPositionMapping m = test::binding(QStringLiteral("m"));
    m.requireClick = true;
    m.lastRecordedAt = Date{788918400.9};
    const QByteArray json = written(m, DateForm::iso8601);
    QVERIFY(json.contains(R"("lastRecordedAt":"2026-01-01T00:00:00Z")"));
    const auto back = readBinding(json, DateForm::iso8601);
    QVERIFY(back);
    QCOMPARE(back->lastRecordedAt, std::optional<Date>(Date{788918400.0}));
    QVERIFY(!readBinding(written(m), DateForm::iso8601)); // a number where text is expected
}

void TapModelCodingTest::profileReadingRules_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("bindings"); // -1 = fails
    const QByteArray id = R"("id":"8C1F2E6A-4B7D-4E2A-9C3B-1D2E3F4A5B6C")";
    const QByteArray good = object(kHead);
    QTest::newRow("empty bindings") << object(id + R"(,"name":"P","bindings":[])") << 0;
    QTest::newRow("two bindings") << object(id + R"(,"name":"P","bindings":[)" + good + "," + good +
                                            "]")
                                  << 2;
    QTest::newRow("bindings missing") << object(id + R"(,"name":"P")") << -1;
    QTest::newRow("bindings an object") << object(id + R"(,"name":"P","bindings":{})") << -1;
    QTest::newRow("name missing") << object(id + R"(,"bindings":[])") << -1;
    QTest::newRow("id missing") << object(R"("name":"P","bindings":[])") << -1;
    QTest::newRow("a binding with a numeric action")
        << object(id + R"(,"name":"P","bindings":[)" + good + R"(,{"id":")" + kId +
                  R"(","name":"n","action":3}])")
        << -1;
}

void TapModelCodingTest::profileReadingRules() {
    QFETCH(QByteArray, json);
    QFETCH(int, bindings);
    const auto p = TapModelCoding::decodeProfile(TapModelCoding::parse(json),
                                                 DateForm::referenceSeconds, true);
    QCOMPARE(p.has_value(), bindings >= 0);
    if (p)
        QCOMPARE(int(p->bindings.size()), bindings);
}

void TapModelCodingTest::oneBadProfileFailsTheStoredList() {
    const QByteArray good =
        R"({"id":"8C1F2E6A-4B7D-4E2A-9C3B-1D2E3F4A5B6C","name":"P","bindings":[]})";
    QVERIFY(TapModelCoding::decodeStoredProfiles("[" + good + "]", true));
    QVERIFY(TapModelCoding::decodeStoredProfiles("[]", true));
    QVERIFY(!TapModelCoding::decodeStoredProfiles("[" + good + R"(,{"name":"Q"}])", true));
    QVERIFY(!TapModelCoding::decodeStoredProfiles(good, true));
    QVERIFY(!TapModelCoding::decodeStoredProfiles("not json", true));
}

void TapModelCodingTest::valuesTheFormCannotHoldFailTheWrite() {
    // JSON has no infinity; writing it as null would silently change the binding.
    TapPositionMapping m = test::binding(QString());
    m.matchTolerance = std::numeric_limits<double>::infinity();
    QVERIFY(!TapModelCoding::encode(m, DateForm::referenceSeconds));
    m.matchTolerance = 1.0;
    m.samples = {{std::nan(""), 0.0}};
    QVERIFY(!TapModelCoding::encode(m, DateForm::referenceSeconds));
    QVERIFY(!TapModelCoding::encodeStoredProfiles({TapProfile{QUuid::createUuid(), "P", {m}}}));

    // A date far outside the years ISO 8601 text holds is a number in the stored form only.
    m.samples.clear();
    m.lastRecordedAt = Date{1e300};
    QVERIFY(TapModelCoding::encode(m, DateForm::referenceSeconds));
    QVERIFY(!TapModelCoding::encode(m, DateForm::iso8601));
    ProfileExport file;
    file.profile.bindings = {m};
    QVERIFY(!file.encoded());
    m.lastRecordedAt = Date::fromUnixSeconds(253402300799.0); // 9999-12-31T23:59:59Z
    file.profile.bindings = {m};
    const auto bytes = file.encoded();
    QVERIFY(bytes && bytes->contains("9999-12-31T23:59:59Z"));
    QCOMPARE(ProfileExport::decoded(*bytes, true)->profile.bindings[0].lastRecordedAt,
             m.lastRecordedAt);
}

// Random decimals of every length up to 17 digits, to the bit what the C library reads.
void TapModelCodingTest::decimalsReadToTheNearestDouble() {
    QRandomGenerator random(42);
    QByteArray samples;
    std::vector<double> expected;
    // The C library's reading in the C locale: JSON's decimal point is a point everywhere.
    const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    for (int i = 0; i < 20000; ++i) {
        const int digits = 1 + int(random.bounded(17));
        QByteArray number;
        for (int d = 0; d < digits; ++d)
            number += char('0' + random.bounded(10));
        const int point = int(random.bounded(digits + 1));
        QByteArray whole = number.left(point);
        while (whole.startsWith('0'))
            whole.remove(0, 1);
        const QByteArray fraction = number.mid(point);
        const QByteArray text = (random.bounded(2) ? "-" : "") + (whole.isEmpty() ? "0" : whole) +
                                (fraction.isEmpty() ? "" : "." + fraction);
        samples += (samples.isEmpty() ? "" : ",") + QByteArray(R"({"x":)") + text + R"(,"y":0})";
        double value = strtod_l(text.constData(), nullptr, c);
        if (fraction.isEmpty() && value == 0.0)
            value = 0.0; // "-0" is the integer 0
        expected.push_back(value);
    }
    freelocale(c);
    const auto read = StoredProfilesReader::mappings(
        "[" + object(kHead + R"(,"samples":[)" + samples + "]") + "]", true);
    QVERIFY(read && read->size() == 1);
    const auto& got = read->front().samples;
    QCOMPARE(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (std::memcmp(&got[i].x, &expected[i], sizeof(double)) != 0)
            QFAIL(qPrintable(QStringLiteral("sample %1: %2 read as %3")
                                 .arg(i)
                                 .arg(expected[i], 0, 'g', 17)
                                 .arg(got[i].x, 0, 'g', 17)));
    }
}

QTEST_GUILESS_MAIN(TapModelCodingTest)
#include "TapModelCodingTest.moc"

void TapModelCodingTest::directWritingMatchesTheTree_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("number");
    const QList<QPair<const char*, QString>> names = {
        {"plain", QStringLiteral("Left 1")},
        {"quotes and backslashes", QStringLiteral("a \"b\" \\ c/")},
        {"control characters", QString::fromUtf8("tab\there\nline\x01\x1f\x7f\b\f\r")},
        {"non-ASCII", QString::fromUtf8("Größe ✓ 😀")},
        {"lone surrogate", QString(QChar(0xD800)) + QStringLiteral("x")},
        {"empty", QString()},
    };
    for (const auto& [row, name] : names)
        QTest::newRow(row) << name << 0.25;
    const QList<QPair<const char*, double>> numbers = {
        {"whole", 3.0},
        {"negative zero", -0.0},
        {"tiny", 5e-324},
        {"small", 1e-7},
        {"large", 1e21},
        {"tenth", 0.1},
        {"date-like", 788918400.123},
        {"negative", -12.5},
    };
    for (const auto& [row, number] : numbers)
        QTest::newRow(row) << QStringLiteral("n") << number;
}

void TapModelCodingTest::directWritingMatchesTheTree() {
    QFETCH(QString, name);
    QFETCH(double, number);
    TapPositionMapping full;
    full.id = QUuid::createUuid();
    full.name = name;
    full.action = TapAction::focusWindow;
    full.appName = name;
    full.windowTitle = name;
    full.targetWindowID = 4294967295u;
    full.samples = {{number, 0.5}, {0.0, number}};
    full.lastRecordedAt = Date{number};
    full.matchTolerance = number;
    full.explicitMatchRadius = number;
    full.minimumPressure = number;
    full.requireClick = true;
    full.clickForce = number;
    TapPositionMapping bare;
    bare.id = QUuid::createUuid();
    const std::vector<TapProfile> profiles = {
        TapProfile{QUuid::createUuid(), name, {full, bare}},
        TapProfile{QUuid::createUuid(), QStringLiteral("P"), {}},
    };
    const auto direct = TapModelCoding::encodeStoredProfiles(profiles);
    QVERIFY(direct);
    QCOMPARE(*direct, *TapModelCoding::encodeStoredProfilesThroughTree(profiles));
    QCOMPARE(TapModelCoding::encodeStoredProfiles({}), QByteArray("[]"));
}

void TapModelCodingTest::directReadingAgreesWithTheTree_data() {
    // Every binding the reading rules cover (a stored list of it), then the text's own forms.
    bindingReadingRules_data();
    const QByteArray good = object(kHead + "," + kDefaultsTail);
    QTest::newRow("as written") << "[" + good + "," + good + "]" << QByteArray();
    QTest::newRow("spaces everywhere")
        << QByteArray(" [ {\n\t\"id\" : \"" + kId +
                      "\" ,\r\"name\":\"n\", \"action\" : \"none\" "
                      ", \"samples\" : [ { \"x\" : 1 , \"y\" : 2e-1 } ] } ] \n")
        << QByteArray();
    QTest::newRow("negative zero integer")
        << object(kHead + R"(,"matchTolerance":-0)") << QByteArray();
    QTest::newRow("negative zero float")
        << object(kHead + R"(,"matchTolerance":-0.0)") << QByteArray();
    QTest::newRow("exponent") << object(kHead + R"(,"clickForce":6E-1)") << QByteArray();
    QTest::newRow("out of range") << object(kHead + R"(,"clickForce":1e400)") << QByteArray();
    QTest::newRow("underflow") << object(kHead + R"(,"clickForce":1e-400)") << QByteArray();
    QTest::newRow("long integer") << object(kHead +
                                            R"(,"clickForce":123456789012345678901234567890)")
                                  << QByteArray();
    // Short decimals take an exact shortcut; these sit on both sides of where it stops.
    QTest::newRow("15 digits") << object(kHead + R"(,"clickForce":788918400.123456)")
                               << QByteArray();
    QTest::newRow("16 digits") << object(kHead + R"(,"clickForce":788918400.1234567)")
                               << QByteArray();
    QTest::newRow("22 decimals") << object(kHead + R"(,"clickForce":0.0000000000000000000001)")
                                 << QByteArray();
    QTest::newRow("23 decimals") << object(kHead + R"(,"clickForce":0.00000000000000000000001)")
                                 << QByteArray();
    QTest::newRow("negative decimal") << object(kHead + R"(,"clickForce":-0.3)") << QByteArray();
    QTest::newRow("escape after sixteen characters")
        << object(R"("id":")" + kId + R"(","name":"sixteen and more " chars","action":"none")")
        << QByteArray();
    QTest::newRow("control character after sixteen characters")
        << object(R"("id":")" + kId +
                  "\",\"name\":\"sixteen and more\x01"
                  "chars\",\"action\":\"none\"")
        << QByteArray();
    QTest::newRow("window id negative zero")
        << object(kHead + R"(,"targetWindowID":-0)") << QByteArray();
    QTest::newRow("window id exponent")
        << object(kHead + R"(,"targetWindowID":1e3)") << QByteArray();
    QTest::newRow("window id past 64 bits")
        << object(kHead + R"(,"targetWindowID":18446744073709551616)") << QByteArray();
    QTest::newRow("escaped name") << object(R"("id":")" + kId +
                                            R"(","name":"a\"\u00e9","action":"none")")
                                  << QByteArray();
    QTest::newRow("UTF-8 name") << object(R"("id":")" + kId +
                                          "\",\"name\":\"Gr\xc3\xb6\xc3\x9f"
                                          "e \xf0\x9f\x98\x80\",\"action\":\"none\"")
                                << QByteArray();
    QTest::newRow("overlong UTF-8")
        << object(R"("id":")" + kId + "\",\"name\":\"\xc0\xaf\",\"action\":\"none\"")
        << QByteArray();
    QTest::newRow("encoded surrogate")
        << object(R"("id":")" + kId + "\",\"name\":\"\xed\xa0\x80\",\"action\":\"none\"")
        << QByteArray();
    QTest::newRow("cut UTF-8") << object(R"("id":")" + kId +
                                         "\",\"name\":\"\xe2\x9c\",\"action\":\"none\"")
                               << QByteArray();
    QTest::newRow("raw control character")
        << object(R"("id":")" + kId + "\",\"name\":\"a\tb\",\"action\":\"none\"") << QByteArray();
    QTest::newRow("name twice, last wins") << object(kHead + R"(,"name":"second")") << QByteArray();
    QTest::newRow("requireClick false")
        << object(kHead + R"(,"requireClick":false)") << QByteArray();
    QTest::newRow("requireClick a number")
        << object(kHead + R"(,"requireClick":1)") << QByteArray();
    QTest::newRow("byte order mark") << "\xef\xbb\xbf[" + good + "]" << QByteArray();
    QTest::newRow("trailing text") << "[" + good + "] x" << QByteArray();
    QTest::newRow("trailing comma") << "[" + good + ",]" << QByteArray();
    QTest::newRow("number with a plus") << object(kHead + R"(,"clickForce":+1)") << QByteArray();
    QTest::newRow("leading zero") << object(kHead + R"(,"clickForce":01)") << QByteArray();
    QTest::newRow("bare dot") << object(kHead + R"(,"clickForce":1.)") << QByteArray();
    QTest::newRow("empty list") << QByteArray("[]") << QByteArray();
    QTest::newRow("not a list") << good << QByteArray();
}

void TapModelCodingTest::directReadingAgreesWithTheTree() {
    QFETCH(QByteArray, json);
    const QByteArray list = json.startsWith('{') ? "[" + json + "]" : json;
    for (const bool fallback : {true, false}) {
        const auto tree = TapModelCoding::decodeStoredMappingsThroughTree(list, fallback);
        const auto read = TapModelCoding::decodeStoredMappings(list, fallback);
        QCOMPARE(read.has_value(), tree.has_value());
        if (!tree)
            continue;
        QVERIFY(*read == *tree);
        // Equal values can still differ in sign of zero; the written text shows it.
        for (std::size_t i = 0; i < tree->size(); ++i)
            QCOMPARE(written((*read)[i]), written((*tree)[i]));
    }
    // What the store writes is read without the tree.
    if (QTest::currentDataTag() == QLatin1String("as written") ||
        QTest::currentDataTag() == QLatin1String("spaces everywhere") ||
        QTest::currentDataTag() == QLatin1String("empty list")) {
        QVERIFY(StoredProfilesReader::mappings(list, true));
    }
}
