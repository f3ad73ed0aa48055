#include "Views/Look/ButtonStyles.h"
#include "Views/Look/Contrast.h"
#include "Views/Look/Controls.h"
#include "support/Palettes.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

using namespace dabswell;
using ButtonStyles::Look;
using ButtonStyles::Size;
using dabswell::test::darkPalette;
using dabswell::test::lightPalette;

namespace {
QImage rendered(QPushButton& b) {
    b.ensurePolished();
    b.resize(b.sizeHint());
    return b.grab().toImage();
}
} // namespace

class ButtonStylesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }

    void readableOnLightAndDark_data() {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<int>("look");
        const QPalette light = lightPalette();
        // A pale accent, where white text on the raw colour would not read.
        QPalette pale = light;
        pale.setColor(QPalette::Highlight, QColor(0x7d, 0xbb, 0xfe));
        for (const auto& [name, palette] :
             {std::pair{"light", light}, std::pair{"dark", darkPalette()}, std::pair{"pale", pale}})
            for (Look look : {Look::Bordered, Look::Prominent, Look::Destructive})
                QTest::addRow("%s-%d", name, static_cast<int>(look))
                    << palette << static_cast<int>(look);
    }

    // Text keeps 4.5:1 on every face the look shows (resting, hovered, pressed); outlines keep
    // 3:1 against the window (or, for the filled look's focus ring, the fill).
    void readableOnLightAndDark() {
        QFETCH(QPalette, palette);
        QFETCH(int, look);
        const ButtonStyles::Colors c = ButtonStyles::colors(static_cast<Look>(look), palette);
        for (const QColor& face : {c.face, c.hoverFace, c.pressedFace})
            QVERIFY2(Contrast::ratio(c.text, face) >= ButtonStyles::kTextContrast,
                     qPrintable(c.text.name() + QStringLiteral(" on ") + face.name()));
        const QColor window = palette.color(QPalette::Window);
        if (static_cast<Look>(look) == Look::Prominent) {
            QVERIFY(Contrast::ratio(c.focusBorder, c.face) >= ButtonStyles::kOutlineContrast);
        } else {
            QVERIFY(Contrast::ratio(c.border, window) >= ButtonStyles::kOutlineContrast);
            QVERIFY(Contrast::ratio(c.focusBorder, window) >= ButtonStyles::kOutlineContrast);
        }
    }

    // What is painted is what the colours say: the middle of a prominent button is its face.
    void prominentPaintsItsFace() {
        QPushButton* b = ButtonStyles::make(QStringLiteral("Create"), QString(), Look::Prominent,
                                            Size::Regular, nullptr);
        const QImage img = rendered(*b);
        const QColor face = ButtonStyles::colors(Look::Prominent, QApplication::palette()).face;
        QCOMPARE(img.pixelColor(3, img.height() / 2).rgb(), face.rgb());
        QCOMPARE(b->property("buttonLook").toString(), QStringLiteral("prominent"));
        delete b;
    }

    // The desktop switching to dark while the program runs: the buttons and controls made
    // before follow.
    void followsAChangeOfPalette() {
        QApplication::setPalette(lightPalette());
        QWidget screen;
        QPushButton* b = ButtonStyles::make(QStringLiteral("Create"), QString(), Look::Prominent,
                                            Size::Regular, &screen);
        QCheckBox* box = Controls::checkBox(QStringLiteral("Require"), &screen);
        QApplication::setPalette(darkPalette());
        const QImage img = rendered(*b);
        QCOMPARE(img.pixelColor(3, img.height() / 2).rgb(),
                 ButtonStyles::colors(Look::Prominent, darkPalette()).face.rgb());
        QCOMPARE(box->palette().color(QPalette::Window),
                 Controls::checkBoxPalette(darkPalette()).color(QPalette::Window));
        QCOMPARE(box->palette().color(QPalette::WindowText),
                 darkPalette().color(QPalette::WindowText));
        QApplication::setPalette(lightPalette());
    }

    // Reached by Tab, a button shows a ring in its look's focus colour; clicked, none.
    void keyboardFocusShowsARing() {
        QWidget screen;
        auto* first = new QLineEdit(&screen);
        QPushButton* b = ButtonStyles::make(QStringLiteral("Save"), QString(), Look::Prominent,
                                            Size::Regular, &screen);
        b->move(0, 40);
        b->resize(b->sizeHint());
        screen.resize(200, 100);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        first->setFocus();
        const ButtonStyles::Colors c =
            ButtonStyles::colors(Look::Prominent, QApplication::palette());
        const auto edgeColour = [&] {
            const QImage img = b->grab().toImage();
            return img.pixelColor(img.width() / 2, 2).rgb();
        };
        QVERIFY(edgeColour() != c.focusBorder.rgb());
        QTest::keyClick(first, Qt::Key_Tab);
        QVERIFY(b->hasFocus());
        QCOMPARE(edgeColour(), c.focusBorder.rgb());
    }

    // Disabled, every look is drawn the same.
    void oneDisabledLook() {
        QList<QImage> images;
        for (Look look : {Look::Bordered, Look::Prominent, Look::Destructive}) {
            for (Size size : {Size::Regular, Size::Small}) {
                QPushButton* b = ButtonStyles::make(QStringLiteral("Save"), QStringLiteral("trash"),
                                                    look, size, nullptr);
                b->setEnabled(false);
                images << rendered(*b);
                delete b;
            }
        }
        for (qsizetype i = 2; i < images.size(); ++i)
            QCOMPARE(images[i], images[i % 2]);
    }

    // Text is shown as written: an ampersand stays one, never a mnemonic mark.
    void textShowsAsWritten() {
        QPushButton* b = ButtonStyles::make(QStringLiteral("Privacy & Security"), QString(),
                                            Look::Bordered, Size::Small, nullptr);
        QCOMPARE(b->text(), QStringLiteral("Privacy && Security"));
        // A screen reader reads it as written too.
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(b);
        QVERIFY(spoken);
        QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("Privacy & Security"));
        ButtonStyles::setText(b, QStringLiteral("R&D"));
        QCOMPARE(b->text(), QStringLiteral("R&&D"));
        delete b;
    }
};

QTEST_MAIN(ButtonStylesTest)
#include "ButtonStylesTest.moc"
