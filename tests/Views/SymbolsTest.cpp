#include "Views/Symbols.h"

#include <QIcon>
#include <QPixmap>
#include <QTest>

using namespace dabswell;

class SymbolsTest : public QObject {
    Q_OBJECT
private slots:
    // Without any icon theme every symbol still shows: the bundled drawing stands in.
    void everySymbolShowsWithoutATheme() {
        QIcon::setThemeName(QStringLiteral("no-such-theme"));
        QIcon::setThemeSearchPaths({});
        for (const QString& name : Symbols::knownSymbols()) {
            QVERIFY2(Symbols::hasBundledFallback(name), qPrintable(name));
            QVERIFY2(!Symbols::icon(name).pixmap(16, 16).isNull(), qPrintable(name));
        }
        QVERIFY(Symbols::icon(QStringLiteral("no.such.symbol")).isNull());
    }

    // A tinted mark keeps the white check inside its filled circle.
    void tintKeepsTheInnerMark() {
        const QImage img = Symbols::pixmap(QStringLiteral("checkmark.circle.fill"), 32, Qt::red)
                               .toImage()
                               .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(img.size(), QSize(32, 32));
        const QColor rim = img.pixelColor(16, 3);
        QVERIFY(rim.red() > 200 && rim.green() < 60 && rim.alpha() > 200);
        QCOMPARE(img.pixelColor(0, 0).alpha(), 0);
        bool white = false;
        for (int x = 8; x < 24 && !white; ++x)
            for (int y = 8; y < 24 && !white; ++y) {
                const QColor c = img.pixelColor(x, y);
                white = c.red() > 230 && c.green() > 230 && c.blue() > 230;
            }
        QVERIFY(white);
    }
};

QTEST_MAIN(SymbolsTest)
#include "SymbolsTest.moc"
