#include "Views/Look/WrappingLabel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>
#include <cmath>

using namespace dabswell;

namespace {
const QString kLong = QStringLiteral(
    "Drops taps whose contact patch is bigger than a fingertip — e.g. when your palm or thumb "
    "edge brushes the trackpad while typing. Tip: tap normally a few times, note the numbers, "
    "then set the slider a little above your typical reading.");
const QString kShort = QStringLiteral("Tap the trackpad anywhere — your tap's size shows here.");

// The height the text itself needs at this width, measured without the label's help.
int textHeight(const QLabel* label, int width) {
    if (label->textFormat() == Qt::RichText) {
        QTextDocument doc;
        doc.setDefaultFont(label->font());
        doc.setDocumentMargin(0);
        doc.setHtml(label->text());
        doc.setTextWidth(width);
        return static_cast<int>(std::ceil(doc.size().height()));
    }
    return QFontMetrics(label->font())
        .boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap | Qt::AlignLeft, label->text())
        .height();
}

void settle() {
    for (int i = 0; i < 2; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// Exactly as tall as its text and not cut by any ancestor up to the window or the scroll
// area's content.
QString fault(const WrappingLabel* label) {
    const int want = textHeight(label, label->contentsRect().width());
    if (label->height() != want)
        return QStringLiteral("height %1 for width %2, text needs %3")
            .arg(label->height())
            .arg(label->width())
            .arg(want);
    const QWidget* w = label;
    QRect r = label->rect();
    while (w->parentWidget() && !w->isWindow() &&
           !qobject_cast<QScrollArea*>(w->parentWidget()->parentWidget())) {
        r.translate(w->pos());
        w = w->parentWidget();
        if (!w->rect().contains(r))
            return QStringLiteral("cut by %1: %2 outside %3")
                .arg(w->metaObject()->className())
                .arg(QStringLiteral("%1,%2 %3x%4")
                         .arg(r.x())
                         .arg(r.y())
                         .arg(r.width())
                         .arg(r.height()))
                .arg(w->height());
    }
    return QString();
}

#define VERIFY_EXACT(label)                                                                        \
    do {                                                                                           \
        const QString f_ = fault(label);                                                           \
        QVERIFY2(f_.isEmpty(), qPrintable(f_));                                                    \
    } while (false)

WrappingLabel* addLabel(QBoxLayout* layout, const QString& text, QWidget* parent) {
    auto* label = new WrappingLabel(text, parent);
    layout->addWidget(label);
    return label;
}
} // namespace

class WrappingLabelTest : public QObject {
    Q_OBJECT
private slots:
    // Widths from narrow to wide and back: the stale height of an earlier width never stays.
    void widths_data() {
        QTest::addColumn<bool>("stretch");
        QTest::newRow("column with a stretch") << true;
        QTest::newRow("column with room to spare") << false;
    }
    void widths() {
        QFETCH(bool, stretch);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->setSpacing(7);
        WrappingLabel* a = addLabel(column, kLong, &window);
        WrappingLabel* b = addLabel(column, kShort, &window);
        auto* button = new QPushButton(QStringLiteral("OK"), &window);
        column->addWidget(button);
        if (stretch)
            column->addStretch(1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (int width : {220, 700, 160, 1200, 400}) {
            window.resize(width, 900);
            settle();
            VERIFY_EXACT(a);
            VERIFY_EXACT(b);
            // The gap between the texts is the layout's spacing, nothing more.
            if (stretch)
                QCOMPARE(b->y() - a->geometry().bottom() - 1, 7);
        }
    }

    // A symbol beside the text: the row is the text's height and the symbol sits at its middle;
    // beside a taller control the text keeps its own height.
    void rows() {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* row = new QHBoxLayout;
        auto* symbol = new QLabel(&window);
        symbol->setFixedSize(14, 14);
        row->addWidget(symbol, 0, Qt::AlignVCenter);
        WrappingLabel* text = new WrappingLabel(kLong, &window);
        row->addWidget(text, 1);
        column->addLayout(row);
        auto* tallRow = new QHBoxLayout;
        auto* tall = new QPushButton(QStringLiteral("Big"), &window);
        tall->setFixedHeight(60);
        tallRow->addWidget(tall);
        WrappingLabel* oneLine = new WrappingLabel(QStringLiteral("One line"), &window);
        tallRow->addWidget(oneLine, 1);
        column->addLayout(tallRow);
        // Beside a spacer a short text takes the line it needs, not a narrow block.
        auto* spacedRow = new QHBoxLayout;
        WrappingLabel* spaced = new WrappingLabel(kShort, &window);
        spacedRow->addWidget(spaced);
        spacedRow->addStretch(1);
        column->addLayout(spacedRow);
        column->addStretch(1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (int width : {260, 900, 300}) {
            window.resize(width, 600);
            settle();
            VERIFY_EXACT(text);
            VERIFY_EXACT(oneLine);
            VERIFY_EXACT(spaced);
            if (width == 900)
                QCOMPARE(spaced->height(), QFontMetrics(spaced->font()).height());
            QVERIFY(std::abs(symbol->geometry().center().y() - text->geometry().center().y()) <= 1);
        }
    }

    // Inside a scroll area the content grows with its texts and scrolls instead of cutting them.
    void inAScrollArea() {
        QScrollArea area;
        area.setWidgetResizable(true);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        std::vector<WrappingLabel*> labels;
        for (int i = 0; i < 6; ++i)
            labels.push_back(addLabel(column, kLong, content));
        column->addStretch(1);
        area.setWidget(content);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        for (QSize size : {QSize(240, 200), QSize(1400, 900), QSize(300, 150), QSize(900, 400)}) {
            area.resize(size);
            settle();
            for (WrappingLabel* l : labels)
                VERIFY_EXACT(l);
            const int needed = column->totalHeightForWidth(content->width());
            QVERIFY(content->height() >= needed);
            QCOMPARE(area.verticalScrollBar()->maximum(),
                     std::max(0, content->height() - area.viewport()->height()));
        }
    }

    // A window made narrower than its texts allow grows taller rather than cut them.
    void topLevelWindowGrowsForItsText() {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        WrappingLabel* label = addLabel(column, kLong, &window);
        column->addWidget(new QPushButton(QStringLiteral("OK"), &window));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
        VERIFY_EXACT(label);
        window.resize(180, 40);
        settle();
        VERIFY_EXACT(label);
        QVERIFY(window.height() >= column->totalHeightForWidth(window.width()));
    }

    // A new text, a new font, rich text: the height follows.
    void changesOfTextAndFont() {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        WrappingLabel* label = addLabel(column, kShort, &window);
        column->addStretch(1);
        window.resize(300, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
        VERIFY_EXACT(label);
        label->setText(kLong);
        settle();
        VERIFY_EXACT(label);
        QFont big = label->font();
        big.setPointSizeF(big.pointSizeF() * 1.6);
        label->setFont(big);
        settle();
        VERIFY_EXACT(label);
        label->setTextFormat(Qt::RichText);
        label->setText(QStringLiteral("Grant <b>Accessibility</b> first, then ") + kLong);
        settle();
        VERIFY_EXACT(label);
    }

    // Before any layout the hint is already the text's height at the hinted width.
    void hintsBeforeLayout() {
        WrappingLabel label(kLong);
        const QSize hint = label.sizeHint();
        QVERIFY(hint.width() > 0);
        QCOMPARE(hint.height(), textHeight(&label, hint.width()));
        QVERIFY(label.hasHeightForWidth());
        QCOMPARE(label.heightForWidth(250), textHeight(&label, 250));
    }
};

QTEST_MAIN(WrappingLabelTest)
#include "WrappingLabelTest.moc"
