#include "Platform/DefaultsFileReader.h"

#include <QTest>

using namespace dabswell;
using DefaultsFileReader::Failure;

Q_DECLARE_METATYPE(DefaultsFileReader::Failure)

class DefaultsFileReaderTest : public QObject {
    Q_OBJECT
private slots:
    void bothReadersAgree_data();
    void bothReadersAgree();
};

void DefaultsFileReaderTest::bothReadersAgree_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Failure>("failure"); // none: both accept
    QTest::addColumn<QVariant>("value");  // of "k", when accepted and valid
    QTest::addColumn<QByteArray>("text"); // how "k" is written back, when kept as text
    const auto row = [](const char* name, const QByteArray& content, Failure failure,
                        const QVariant& value = {}, const QByteArray& text = {}) {
        QTest::newRow(name) << content << failure << value << text;
    };
    const QVariant bytes = QByteArray("ABC");
    row("plain", R"({"k":true,"j":[1,2]})", Failure::none, true, "true");
    row("white space between tokens", "{ \"k\" :\n [ 1 , {\"a\" : \"b c\"} ] }", Failure::none, {},
        R"([1,{"a":"b c"}])");
    row("data", R"({"k":{"$data":"QUJD"}})", Failure::none, bytes);
    row("duplicate: data, then a flag", R"({"k":{"$data":"QUJD"},"k":true})", Failure::none, true,
        "true");
    row("duplicate: a flag, then data", R"({"k":true,"k":{"$data":"QUJD"}})", Failure::none, bytes);
    row("byte order mark before the document", "\xEF\xBB\xBF{\"k\":5}", Failure::none, qint64(5),
        "5");
    row("byte order mark before a value",
        "{\"k\":\xEF\xBB\xBF"
        "5}",
        Failure::notJson);
    row("byte order mark before data", "{\"k\":\xEF\xBB\xBF{\"$data\":\"QUJD\"}}",
        Failure::notJson);
    row("NUL after a number", QByteArray("{\"k\":5\0xyz,\"j\":1}", 17), Failure::notJson);
    row("NUL after the document", QByteArray("{\"k\":5}\0 garbage", 16), Failure::notJson);
    row("NUL in a string", QByteArray("{\"k\":\"a\0b\"}", 11), Failure::notJson);
    row("NUL between members", QByteArray("{\"k\":5,\0\"j\":1}", 14), Failure::notJson);
    row("a number no type holds", R"({"k":1e400})", Failure::none, QVariant(), "1e400");
    row("one inside an array", R"({"k":[1, -1e400]})", Failure::none, QVariant(), "[1,-1e400]");
    row("a lone surrogate", R"({"k":"\ud800"})", Failure::none, QString(QChar(0xD800)),
        R"("\ud800")");
    row("a lone surrogate in a key", R"({"\udc00":1,"k":2})", Failure::none, qint64(2), "2");
    row("one past the largest integer", R"({"k":18446744073709551616})", Failure::none, {},
        "18446744073709551616");
    row("escapes kept as written", R"({"k":"\u0041\/"})", Failure::none, QStringLiteral("A/"),
        R"("\u0041\/")");
    row("empty object", "{}", Failure::none);
    row("not an object", "[1,2]", Failure::notAnObject);
    row("empty", "", Failure::notJson);
    row("leading zero", R"({"k":01})", Failure::notJson);
    row("bare point", R"({"k":1.})", Failure::notJson);
    row("broken literal", R"({"k":tru})", Failure::notJson);
    row("control character in a string", "{\"k\":\"a\x01\"}", Failure::notJson);
    row("overlong UTF-8", "{\"k\":\"\xC0\xAF\"}", Failure::notJson);
    row("surrogate in UTF-8", "{\"k\":\"\xED\xA0\x80\"}", Failure::notJson);
    row("cut UTF-8", "{\"k\":\"\xE2\x82\"}", Failure::notJson);
    row("unknown escape", R"({"k":"\q"})", Failure::notJson);
    row("short \\u escape", R"({"k":"\u12G4"})", Failure::notJson);
    row("trailing comma", R"({"k":1,})", Failure::notJson);
    row("missing colon", R"({"k" 1})", Failure::notJson);
    row("one brace too many", R"({"k":1}})", Failure::notJson);
    row("key not a string", R"({k:1})", Failure::notJson);
    row("text after a string", R"({"k":"a"b})", Failure::notJson);
    row("nested to the bound", "{\"k\":" + QByteArray(63, '[') + QByteArray(63, ']') + "}",
        Failure::none);
    row("one level deeper", "{\"k\":" + QByteArray(64, '[') + QByteArray(64, ']') + "}",
        Failure::tooDeep);
}

// The member reader is the fast one the program uses; the whole-document one the reference.
void DefaultsFileReaderTest::bothReadersAgree() {
    QFETCH(QByteArray, content);
    QFETCH(Failure, failure);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, text);
    const std::string_view t(content.constData(), std::size_t(content.size()));
    const auto members = DefaultsFileReader::byMembers(t);
    const auto whole = DefaultsFileReader::wholeDocument(t);
    QCOMPARE(whole.failure, failure);
    QCOMPARE(members.has_value(), whole.values.has_value());
    if (!members)
        return;
    QVERIFY(*members == *whole.values);
    if (value.isValid())
        QCOMPARE(members->values.at(QStringLiteral("k")), value);
    if (!text.isEmpty())
        QCOMPARE(QByteArray::fromStdString(members->texts.at(QStringLiteral("k"))), text);
}

QTEST_GUILESS_MAIN(DefaultsFileReaderTest)
#include "DefaultsFileReaderTest.moc"
