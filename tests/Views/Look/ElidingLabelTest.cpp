#include "Views/Look/ElidingLabel.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QTest>

using namespace dabswell;

class ElidingLabelTest : public QObject {
    Q_OBJECT
private slots:
    // One line: every kind of line break shows as one blank.
    void lineBreaksShowAsBlanks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("LF") << "a\nb"
                            << "a b";
        QTest::newRow("CR LF") << "a\r\nb"
                               << "a b";
        QTest::newRow("CR") << "a\rb"
                            << "a b";
        QTest::newRow("line separator") << QStringLiteral("a\u2028b") << "a b";
        QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << "a b";
        QTest::newRow("none") << "a b"
                              << "a b";
    }
    void lineBreaksShowAsBlanks() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        ElidingLabel label(text);
        QCOMPARE(label.text(), shown);
        QCOMPARE(label.toolTip(), shown);
    }

    // Too long for its place: it ends in "…" within its width and keeps its whole text for the
    // tooltip and assistive technology; it never widens the row it sits in.
    void cutsAtItsWidth() {
        QWidget row;
        auto* layout = new QHBoxLayout(&row);
        const QString text =
            QStringLiteral("fallback: ") + QString(QStringLiteral("word ")).repeated(60);
        auto* label = new ElidingLabel(text.trimmed(), &row);
        layout->addWidget(label, 1);
        row.resize(200, 40);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QVERIFY(row.minimumSizeHint().width() < 200);
        QVERIFY(label->isElided());
        QVERIFY(label->shownText().endsWith(QStringLiteral("…")));
        QVERIFY(label->fontMetrics().horizontalAdvance(label->shownText()) <=
                label->contentsRect().width());
        QCOMPARE(label->toolTip(), text.trimmed());
        QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name),
                 text.trimmed());
        row.resize(4000, 40);
        QTRY_VERIFY(!label->isElided());
        QCOMPARE(label->shownText(), text.trimmed());
    }
};

QTEST_MAIN(ElidingLabelTest)
#include "ElidingLabelTest.moc"
