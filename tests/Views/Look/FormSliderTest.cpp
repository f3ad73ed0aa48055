#include "Views/Look/FormSlider.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

using namespace dabswell;

namespace {
// A slider in the middle of a form taller than its scroll area.
struct Form {
    QScrollArea scroll;
    FormSlider* slider = nullptr;

    Form() {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->addSpacing(400);
        slider = new FormSlider(Qt::Horizontal, content);
        slider->setRange(0, 100);
        slider->setValue(50);
        column->addWidget(slider);
        column->addSpacing(400);
        scroll.setWidget(content);
        scroll.setWidgetResizable(true);
        scroll.resize(300, 300);
        scroll.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scroll));
        scroll.verticalScrollBar()->setValue(300);
        // The focus elsewhere in the window.
        scroll.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&scroll));
        scroll.setFocus();
    }
    // One notch of the wheel down, with the pointer over the slider's middle, delivered as the
    // window system's own event is: what the slider leaves goes on to the widgets around it.
    void wheelDown() {
        const QPoint at = slider->rect().center();
        QWheelEvent event(at, slider->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(slider, &event);
    }
    int scrolled() const { return scroll.verticalScrollBar()->value(); }
};
} // namespace

class FormSliderTest : public QObject {
    Q_OBJECT
private slots:
    // Without focus the wheel scrolls the form and leaves the slider; with focus it moves it.
    void wheelMovesTheSliderOnlyWithFocus() {
        Form f;
        QCOMPARE(f.slider->focusPolicy(), Qt::StrongFocus);
        QVERIFY(!f.slider->hasFocus());
        const int before = f.scrolled();
        for (int i = 0; i < 3; ++i)
            f.wheelDown();
        QCOMPARE(f.slider->value(), 50);
        QVERIFY(f.scrolled() > before);
        QVERIFY(!f.slider->hasFocus());

        f.slider->setFocus();
        QVERIFY(f.slider->hasFocus());
        const int kept = f.scrolled();
        f.wheelDown();
        QVERIFY(f.slider->value() != 50);
        QCOMPARE(f.scrolled(), kept);
    }

    // Assistive technology reads the value the slider stands for and its shown text.
    void accessibleValueIsTheShownValue() {
        Form f;
        f.slider->setStepsPerUnit(200);
        f.slider->setRange(4, 60);
        f.slider->setValue(20);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(f.slider);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Slider);
        QAccessibleValueInterface* value = iface->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->currentValue().toDouble(), 0.1);
        QCOMPARE(value->minimumValue().toDouble(), 0.02);
        QCOMPARE(value->maximumValue().toDouble(), 0.3);
        QCOMPARE(value->minimumStepSize().toDouble(), 0.005);

        f.slider->setShownValue(0.388, QStringLiteral("0.388  (≈ 39% of trackpad)"));
        QCOMPARE(value->currentValue().toDouble(), 0.388);
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("0.388  (≈ 39% of trackpad)"));

        value->setCurrentValue(0.25);
        QCOMPARE(f.slider->value(), 50);
    }
};

QTEST_MAIN(FormSliderTest)
#include "FormSliderTest.moc"
