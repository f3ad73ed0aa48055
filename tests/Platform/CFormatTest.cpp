#include "Platform/CFormat.h"

#include <QTest>
#include <QThread>
#include <clocale>
#include <cstdio>

using namespace dabswell;

namespace {
// What the C library itself writes for a half, in whatever locale is in force.
QString libraryHalf() {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", 0.5);
    return QString::fromLatin1(buf);
}

// What printf writes in the C locale, on this thread only, whatever the process's locale.
QString cLocalePrintf(int decimals, double value) {
    const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const locale_t previous = uselocale(c);
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    uselocale(previous);
    freelocale(c);
    return QString::fromLatin1(buf);
}

bool commaLocaleExpected() {
    return qEnvironmentVariableIsSet("DABSWELL_EXPECT_COMMA_DECIMAL");
}
} // namespace

class CFormatTest : public QObject {
    Q_OBJECT
private slots:
    // The run under a comma-decimal locale must really have one, or it proves nothing.
    void initTestCase() {
        if (commaLocaleExpected())
            QCOMPARE(libraryHalf(), QStringLiteral("0,5"));
    }

    // The direct form writes what printf writes, halves and extremes included.
    void fixedMatchesPrintf_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        const double values[] = {0.02,    0.5,          14.5,   15.5,    2.5e-5, 0.00005, 0.12345,
                                 1.00005, -0.0,         -1.25,  1e9,     1e300,  5e-324,  0.1,
                                 1.0 / 3, 123456.78905, qInf(), -qInf(), qQNaN()};
        for (const double v : values)
            for (const int decimals : {0, 1, 2, 3, 4})
                QTest::addRow("%g %%.%df", v, decimals) << v << decimals;
    }
    void fixedMatchesPrintf() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        char buffer[512];
        char* end = cformatFixed(buffer, buffer + sizeof buffer, value, decimals);
        QVERIFY(end);
        QCOMPARE(QString::fromLatin1(buffer, end - buffer), cLocalePrintf(decimals, value));
        QVERIFY(!cformatFixed(buffer, buffer + 2, 123.0, 1));
    }

    void formats_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("%.4f") << "%.4f" << 0.02 << "0.0200";
        QTest::newRow("%.3f") << "%.3f" << 0.5 << "0.500";
        QTest::newRow("%.2f") << "%.2f" << 14.01 << "14.01";
        QTest::newRow("%.1f") << "%.1f" << 14.04 << "14.0";
        QTest::newRow("%.0f half to even") << "%.0f" << 14.5 << "14";
        QTest::newRow("large") << "%.2f" << 1.0e9 << "1000000000.00";
    }
    void formats() {
        QFETCH(QString, format);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(cformat(format.toLatin1().constData(), value), text);
    }

    // Long output and mixed arguments take the same road.
    void longTextAndIntegers() {
        const QString name(300, QLatin1Char('n'));
        QCOMPARE(cformat("%s %d %.2f", name.toUtf8().constData(), 3, 0.25),
                 name + QStringLiteral(" 3 0.25"));
    }

    // Only the formatting is in the C locale: the process keeps the user's, on every thread.
    void userLocaleStaysForEverythingElse() {
        const QString before = libraryHalf();
        QCOMPARE(cformat("%.1f", 0.5), QStringLiteral("0.5"));
        QCOMPARE(libraryHalf(), before);
        QString onThread;
        QThread* t = QThread::create([&] { onThread = cformat("%.3f", 1.5) + libraryHalf(); });
        t->start();
        t->wait();
        delete t;
        QCOMPARE(onThread, QStringLiteral("1.500") + before);
    }
};

QTEST_GUILESS_MAIN(CFormatTest)
#include "CFormatTest.moc"
