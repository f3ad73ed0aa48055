#include "Views/Look/Symbols.h"

#include "Views/Look/SvgIconEngine.h"

#include <QDir>
#include <QIcon>
#include <QPixmap>
#include <QPixmapCache>
#include <QTemporaryDir>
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

    // Where the desktop's theme has the symbol's icon, that is what shows (looked up when the
    // icon is drawn); a symbol the theme lacks still shows its bundled drawing.
    void themeIconShowsWhereTheThemeHasOne() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDir theme(dir.filePath(QStringLiteral("test-theme")));
        QVERIFY(QDir().mkpath(theme.filePath(QStringLiteral("16x16/apps"))));
        {
            QFile index(theme.filePath(QStringLiteral("index.theme")));
            QVERIFY(index.open(QIODevice::WriteOnly));
            index.write("[Icon Theme]\nName=test-theme\nDirectories=16x16/apps\n\n"
                        "[16x16/apps]\nSize=16\nType=Fixed\n");
        }
        QImage red(16, 16, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(theme.filePath(QStringLiteral("16x16/apps/preferences-system.png"))));
        QIcon::setThemeSearchPaths({dir.path()});
        QIcon::setThemeName(QStringLiteral("test-theme"));

        const QImage gear = Symbols::icon(QStringLiteral("gear"))
                                .pixmap(QSize(16, 16), 1.0)
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(gear.pixelColor(8, 8), QColor(Qt::red));
        const QIcon trash = Symbols::icon(QStringLiteral("trash"));
        QVERIFY(!trash.isNull());
        QVERIFY(trash.name().isEmpty());
        QVERIFY(!trash.pixmap(QSize(16, 16), 1.0).isNull());

        QIcon::setThemeName(QStringLiteral("no-such-theme"));
        QIcon::setThemeSearchPaths({});
    }

    // An icon drawn ahead on a pool thread has exactly the pixels of one drawn when asked.
    void drawingAheadGivesTheSamePixels() {
        const QString path = QStringLiteral(":/symbols/checkmark.circle.fill.svg");
        const QList<QSize> sizes{QSize(16, 16), QSize(48, 48), QSize(128, 128)};
        auto* ahead = new SvgIconEngine(path);
        ahead->prerender(sizes);
        const QIcon drawnAhead(ahead);
        QList<QImage> images;
        for (const QSize& size : sizes)
            images << drawnAhead.pixmap(size, 1.0).toImage();
        QPixmapCache::clear();
        const QIcon drawnNow(new SvgIconEngine(path));
        for (qsizetype i = 0; i < sizes.size(); ++i) {
            const QImage now = drawnNow.pixmap(sizes[i], 1.0).toImage();
            QCOMPARE(now.size(), sizes[i]);
            QCOMPARE(images[i], now);
        }
        QVERIFY(!drawnAhead.isNull());
    }

    // The drawings are rendered at the pixels they are shown at: twice as many on a 2x screen,
    // with edges as sharp as at 1x (no upscaled small bitmap).
    void drawingsFollowTheDevicePixelRatio_data() {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("1x") << 1.0;
        QTest::newRow("2x") << 2.0;
        QTest::newRow("3x") << 3.0;
    }
    void drawingsFollowTheDevicePixelRatio() {
        QFETCH(qreal, ratio);
        const int pixels = qRound(24 * ratio);
        const QPixmap tinted =
            Symbols::pixmap(QStringLiteral("checkmark.circle.fill"), 24, Qt::blue, ratio);
        QCOMPARE(tinted.size(), QSize(pixels, pixels));
        QCOMPARE(tinted.devicePixelRatio(), ratio);
        const QPixmap icon =
            Symbols::icon(QStringLiteral("checkmark.circle.fill")).pixmap(QSize(24, 24), ratio);
        QCOMPARE(icon.size(), QSize(pixels, pixels));
        // Across the circle's left rim, from outside to inside: an upscaled 24-pixel bitmap
        // would smear the edge over about `ratio` pixels, a real rendering keeps it to ~2.
        const QImage img = icon.toImage().convertToFormat(QImage::Format_ARGB32);
        const int y = pixels / 2;
        int partial = 0;
        for (int x = 0; x < pixels / 3; ++x) {
            const int a = img.pixelColor(x, y).alpha();
            if (a > 25 && a < 230)
                ++partial;
        }
        QVERIFY2(partial <= 2, qPrintable(QString::number(partial)));
    }

    // The tray's template image: without a panel colour it has both a dark glyph and a light
    // outline, so one of them stands out on any panel; with one it is that colour only. Its
    // name is what a tray host looks up to recolour it.
    void templateImageReadsOnAnyPanel_data() {
        QTest::addColumn<bool>("announced");
        QTest::newRow("no colour announced") << false;
        QTest::newRow("orange announced") << true;
    }
    void templateImageReadsOnAnyPanel() {
        QFETCH(bool, announced);
        const QColor orange(255, 128, 0);
        const QIcon icon =
            Symbols::templateIcon(QStringLiteral("hand.tap"),
                                  announced ? std::optional(orange) : std::nullopt, "x-symbolic");
        QCOMPARE(icon.name(), QStringLiteral("x-symbolic"));
        const QImage img =
            icon.pixmap(QSize(22, 22), 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(img.size(), QSize(44, 44));
        int dark = 0, light = 0, coloured = 0, other = 0;
        for (int x = 0; x < img.width(); ++x)
            for (int y = 0; y < img.height(); ++y) {
                const QColor c = img.pixelColor(x, y);
                if (c.alpha() < 250)
                    continue;
                if (c.lightness() < 60)
                    ++dark;
                else if (c.lightness() > 220)
                    ++light;
                else if (qAbs(c.red() - 255) + qAbs(c.green() - 128) + c.blue() <= 30)
                    ++coloured;
                else
                    ++other;
            }
        if (announced) {
            QVERIFY(coloured >= 40);
            QCOMPARE(dark + light + other, 0);
        } else {
            QVERIFY2(dark >= 40 && light >= 40,
                     qPrintable(QStringLiteral("%1 dark, %2 light").arg(dark).arg(light)));
        }
    }

    // A tinted mark keeps the white check inside its filled circle.
    void tintKeepsTheInnerMark() {
        const QImage img = Symbols::pixmap(QStringLiteral("checkmark.circle.fill"), 32, Qt::red, 1)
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

    // A secondary-level (translucent) tint draws a faded mark, not a solid one.
    void translucentTintFadesTheMark() {
        QColor tint = Qt::black;
        tint.setAlphaF(0.5f);
        const QImage img = Symbols::pixmap(QStringLiteral("checkmark.circle.fill"), 32, tint, 1)
                               .toImage()
                               .convertToFormat(QImage::Format_ARGB32);
        const int alpha = img.pixelColor(16, 3).alpha();
        QVERIFY2(alpha > 100 && alpha < 155, qPrintable(QString::number(alpha)));
    }
};

QTEST_MAIN(SymbolsTest)
#include "SymbolsTest.moc"
