#include "MultitouchSupport/LogLine.h"

#include <QTest>
#include <string>

using dabswell::mt::escapedLogText;

class LogLineTest : public QObject {
    Q_OBJECT
private slots:
    void escapesWhatCouldForgeALine_data();
    void escapesWhatCouldForgeALine();
};

void LogLineTest::escapesWhatCouldForgeALine_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("plain") << QByteArray("ELAN0670:00 04F3:3150 Touchpad")
                           << QByteArray("ELAN0670:00 04F3:3150 Touchpad");
    QTest::newRow("line feed, tab, carriage return")
        << QByteArray("a\nb\tc\rd") << QByteArray(R"(a\nb\tc\x0Dd)");
    QTest::newRow("terminal colour")
        << QByteArray("pad\x1b[31mred\x1b[0m") << QByteArray(R"(pad\x1B[31mred\x1B[0m)");
    QTest::newRow("nul and delete") << QByteArray("a\0b\x7f", 4) << QByteArray(R"(a\x00b\x7F)");
    // U+009B, the one-character escape sequence introducer, as UTF-8.
    QTest::newRow("C1 control") << QByteArray("a\xc2\x9b"
                                              "31m")
                                << QByteArray(R"(a\x9B31m)");
    QTest::newRow("text beyond ASCII stays")
        << QByteArray("Ä — 手 \xf0\x9f\x91\x86") << QByteArray("Ä — 手 \xf0\x9f\x91\x86");
    QTest::newRow("lone C1 byte") << QByteArray("a\x9b"
                                                "31m")
                                  << QByteArray(R"(a\x9B31m)");
    QTest::newRow("cut sequence") << QByteArray("a\xe2\x80") << QByteArray(R"(a\xE2\x80)");
    QTest::newRow("overlong line feed") << QByteArray("a\xc0\x8a") << QByteArray(R"(a\xC0\x8A)");
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << QByteArray(R"(\xED\xA0\x80)");
}

void LogLineTest::escapesWhatCouldForgeALine() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    const std::string out = escapedLogText(std::string_view(text.constData(), text.size()));
    QCOMPARE(QByteArray::fromStdString(out), expected);
}

QTEST_GUILESS_MAIN(LogLineTest)
#include "LogLineTest.moc"
