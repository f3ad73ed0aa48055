#include "Views/Look/Controls.h"
#include "Views/Look/Contrast.h"
#include "Views/Look/RoundedBox.h"
#include "Views/Look/Style.h"
#include "Views/Look/Symbols.h"
#include "support/Palettes.h"

#include <QApplication>
#include <QCheckBox>
#include <QIcon>
#include <QSlider>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>

using namespace dabswell;
using dabswell::test::darkPalette;
using dabswell::test::lightPalette;

namespace {
// A control on a card of the control background, as the screens place them; drawn once.
struct OnCard {
    RoundedBox card{8, Style::controlBackground()};
    QImage image;
    QPoint origin; // of the control in the image

    template <typename Make> auto* place(Make make) {
        auto* layout = new QVBoxLayout(&card);
        layout->setContentsMargins(12, 12, 12, 12);
        auto* control = make(&card);
        layout->addWidget(control);
        card.resize(260, 60);
        card.show();
        QApplication::processEvents();
        image = card.grab().toImage();
        origin = control->pos();
        return control;
    }
    QColor at(QPoint p) const { return image.pixelColor(p + origin); }
};

double maxContrastAlong(const OnCard& c, QPoint from, QPoint to, const QColor& against) {
    double best = 1.0;
    const int steps = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
    for (int i = 0; i <= steps; ++i) {
        const QPoint p = from + (to - from) * i / std::max(steps, 1);
        best = std::max(best, Contrast::ratio(c.at(p), against));
    }
    return best;
}
} // namespace

class ControlsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QIcon::setThemeName(QStringLiteral("no-such-theme"));
        QIcon::setThemeSearchPaths({});
    }
    void cleanup() { QApplication::setPalette(lightPalette()); }

    void palettes_data() {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("light") << lightPalette();
        QTest::newRow("dark") << darkPalette();
    }

    // A bundled symbol the theme lacks is drawn in the palette's text colour, not black.
    void bundledSymbolsTakeTheTextColour_data() { palettes_data(); }
    void bundledSymbolsTakeTheTextColour() {
        QFETCH(QPalette, palette);
        QApplication::setPalette(palette);
        for (const char* name : {"pencil", "arrow.counterclockwise", "plus.circle.fill"}) {
            const QImage img = Symbols::icon(QString::fromLatin1(name))
                                   .pixmap(QSize(32, 32), 1.0)
                                   .toImage()
                                   .convertToFormat(QImage::Format_ARGB32);
            int inked = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QColor c = img.pixelColor(x, y);
                    if (c.alpha() < 255)
                        continue;
                    ++inked;
                    QCOMPARE(c.rgb(), palette.color(QPalette::WindowText).rgb());
                }
            QVERIFY2(inked > 20, name);
        }
    }

    // Named colours used for text and marks keep 4.5:1 and 3:1 on the window and the boxes;
    // the foreground levels keep their translucency.
    void namedColoursRead_data() { palettes_data(); }
    void namedColoursRead() {
        QFETCH(QPalette, palette);
        QApplication::setPalette(palette);
        for (const QColor& named : {Style::orange(), Style::green(), Style::red(), Style::blue(),
                                    Style::yellow(), Style::teal()}) {
            for (QPalette::ColorRole behind : {QPalette::Window, QPalette::Base}) {
                const QColor b = palette.color(behind);
                QVERIFY(Contrast::ratio(Style::readableText(named), b) >= 4.5);
                QVERIFY(Contrast::ratio(Style::readableMark(named), b) >= 3.0);
            }
        }
        const QColor secondary = Style::foreground(Style::Foreground::Secondary);
        QCOMPARE(Style::readableText(secondary), secondary);
    }

    // The box of a check box is outlined at 3:1 or more against the card it sits on.
    void checkBoxOutlineReads_data() { palettes_data(); }
    void checkBoxOutlineReads() {
        QFETCH(QPalette, palette);
        QApplication::setPalette(palette);
        OnCard c;
        auto* box = c.place([](QWidget* parent) {
            return Controls::checkBox(QStringLiteral("Require trackpad click"), parent);
        });
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator =
            box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        const QColor card = palette.color(QPalette::Base);
        const QPoint middle(indicator.left(), indicator.center().y());
        // The left edge of the box, give or take the antialiased pixel.
        const double outline =
            maxContrastAlong(c, middle - QPoint(1, 0), middle + QPoint(1, 0), card);
        QVERIFY2(outline >= 3.0, qPrintable(QString::number(outline)));
    }

    // At 0 the slider's handle stands out from the groove it covers and from the card.
    void sliderHandleAtZeroShows_data() { palettes_data(); }
    void sliderHandleAtZeroShows() {
        QFETCH(QPalette, palette);
        QApplication::setPalette(palette);
        OnCard c;
        auto* slider = c.place([](QWidget* parent) {
            auto* s = Controls::slider(parent);
            s->setRange(0, 100);
            s->setValue(0);
            return s;
        });
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = Qt::Horizontal;
        option.minimum = 0;
        option.maximum = 100;
        option.sliderPosition = 0;
        option.sliderValue = 0;
        const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option,
                                                             QStyle::SC_SliderHandle, slider);
        const QColor card = palette.color(QPalette::Base);
        // Above the groove the handle's top edge meets the card.
        const QPoint top(handle.center().x(), handle.top());
        const double againstCard = maxContrastAlong(c, top, top + QPoint(0, 2), card);
        QVERIFY2(againstCard >= 3.0, qPrintable(QString::number(againstCard)));
        // Along the groove's middle, the handle's right edge against the groove just past it.
        const QColor groove = c.at(QPoint(handle.right() + 6, handle.center().y()));
        const QPoint edge(handle.right(), handle.center().y());
        const double againstGroove = maxContrastAlong(c, edge - QPoint(2, 0), edge, groove);
        QVERIFY2(againstGroove >= 3.0, qPrintable(QString::number(againstGroove)));
    }
};

QTEST_MAIN(ControlsTest)
#include "ControlsTest.moc"
