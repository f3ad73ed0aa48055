#include "Platform/Base64.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace dabswell;

class Base64Test : public QObject {
    Q_OBJECT
private slots:
    void roundTripsAsQtWritesIt_data();
    void roundTripsAsQtWritesIt();
    void aCharacterOutsideTheAlphabetAnywhereIsRefused();
    void onlyTheCanonicalFormReads_data();
    void onlyTheCanonicalFormReads();
};

namespace {
QByteArray randomBytes(int size, quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = static_cast<char>(random.bounded(256));
    return bytes;
}

QByteArray encoded(const QByteArray& data) {
    QByteArray text(static_cast<qsizetype>(Base64::encodedSize(std::size_t(data.size()))), '?');
    char* end = Base64::encode(data.constData(), std::size_t(data.size()), text.data());
    text.truncate(end - text.constData());
    return text;
}
} // namespace

// Sizes on both sides of the 24- and 32-byte blocks the wide loops take.
void Base64Test::roundTripsAsQtWritesIt_data() {
    QTest::addColumn<int>("size");
    for (int size :
         {0, 1, 2, 3, 4, 23, 24, 25, 27, 28, 29, 47, 48, 52, 53, 71, 72, 73, 100, 4099, 1 << 20})
        QTest::addRow("%d bytes", size) << size;
}

void Base64Test::roundTripsAsQtWritesIt() {
    QFETCH(int, size);
    for (quint32 seed = 1; seed <= 3; ++seed) {
        const QByteArray data = randomBytes(size, seed);
        const QByteArray text = encoded(data);
        QCOMPARE(text, data.toBase64());
        const auto back = Base64::decodeCanonical(std::string_view(text.constData(), text.size()));
        QVERIFY(back);
        QCOMPARE(*back, data);
    }
}

void Base64Test::aCharacterOutsideTheAlphabetAnywhereIsRefused() {
    const QByteArray text = encoded(randomBytes(150, 7)); // 200 characters, no padding
    for (const char bad :
         {'=', '-', '_', ' ', '\0', '\x80', '\xff', '.', ':', '@', '[', '`', '{'}) {
        // A last '=' can be padding that reads.
        for (int at = 0; at < text.size() - (bad == '=' ? 1 : 0); ++at) {
            QByteArray broken = text;
            broken[at] = bad;
            QVERIFY2(!Base64::decodeCanonical(std::string_view(broken.constData(), broken.size())),
                     qPrintable(QStringLiteral("0x%1 at %2")
                                    .arg(static_cast<unsigned char>(bad), 2, 16, QChar('0'))
                                    .arg(at)));
        }
    }
}

void Base64Test::onlyTheCanonicalFormReads_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("reads");
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("one byte") << QByteArray("AA==") << true;
    QTest::newRow("two bytes") << QByteArray("AAA=") << true;
    QTest::newRow("bits past one byte") << QByteArray("AB==") << false;
    QTest::newRow("bits past two bytes") << QByteArray("ABC=") << false;
    QTest::newRow("no padding") << QByteArray("AA") << false;
    QTest::newRow("padding inside") << QByteArray("AA==AAAA") << false;
    QTest::newRow("three padding") << QByteArray("A===") << false;
    QTest::newRow("url alphabet") << QByteArray("-_-_") << false;
    QTest::newRow("a line break") << QByteArray("AAAA\nAAAA") << false;
}

void Base64Test::onlyTheCanonicalFormReads() {
    QFETCH(QByteArray, text);
    QFETCH(bool, reads);
    const auto decoded = Base64::decodeCanonical(std::string_view(text.constData(), text.size()));
    QCOMPARE(decoded.has_value(), reads);
    if (reads)
        QCOMPARE(*decoded, QByteArray::fromBase64(text));
}

QTEST_GUILESS_MAIN(Base64Test)
#include "Base64Test.moc"
