// The profile picker with long names: cut with "…" so different names still look different,
// whole in the tooltip and for screen readers, and never wider than its cap.
#include "Views/Tap/ProfilePicker.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QTest>

using namespace dabswell;

class ProfilePickerTest : public QObject {
    Q_OBJECT
private slots:
    void longNamesStayApart() {
        const QString stem = QStringLiteral("My really quite long profile name for ");
        const QStringList names{stem + QStringLiteral("a/b:c\\d"), stem + QStringLiteral("work 2"),
                                stem + QStringLiteral("work 3")};
        ProfilePicker picker;
        for (int i = 0; i < names.size(); ++i)
            picker.addProfile(names[i], i);
        picker.resize(160, picker.sizeHint().height());
        picker.show();
        QStringList shown;
        for (int i = 0; i < names.size(); ++i) {
            picker.setCurrentProfile(i);
            const QString text = picker.shownText();
            QVERIFY2(text.contains(QStringLiteral("…")), qPrintable(text));
            shown << text;
            QCOMPARE(picker.toolTip(), names[i]);
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&picker);
            QCOMPARE(iface->text(QAccessible::Name), names[i]);
        }
        shown.removeDuplicates();
        QCOMPARE(shown.size(), names.size());
    }

    void aVeryLongNameKeepsThePickerNarrow() {
        ProfilePicker picker;
        const QString huge(10000, QLatin1Char('w'));
        picker.addProfile(QStringLiteral("Default"), 0);
        picker.addProfile(huge + QStringLiteral("\nend"), 1);
        picker.setCurrentProfile(1);
        QVERIFY(picker.sizeHint().width() <= ProfilePicker::kMaxWidth);
        QVERIFY(picker.minimumSizeHint().width() <= picker.sizeHint().width());
        // A line break shows as a blank; the tooltip keeps the name as stored.
        QCOMPARE(picker.currentText(), huge + QStringLiteral(" end"));
        QCOMPARE(picker.toolTip(), huge + QStringLiteral("\nend"));
        picker.resize(picker.sizeHint());
        picker.show();
        picker.showPopup();
        QVERIFY(picker.view()->window()->width() <= ProfilePicker::kMaxWidth);
        picker.hidePopup();
    }
};

QTEST_MAIN(ProfilePickerTest)
#include "ProfilePickerTest.moc"
