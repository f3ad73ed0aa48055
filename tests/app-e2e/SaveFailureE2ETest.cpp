// Changes that cannot reach the defaults file, by real input: the settings window says so once
// and why, and says nothing more once a write succeeds. On a light and a dark palette.
#include "AppHarness.h"
#include "support/Palettes.h"

#include "AppAssembly.h"
#include "DabswellApp.h"
#include "Views/SettingsWindow/SettingsWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPalette>
#include <QTest>

using namespace dabswell;
using dabswell::test::AppHarness;

namespace {

QString noticeText() {
    QWidget* notice = AppHarness::findVisible(QStringLiteral("saveFailureNotice"));
    auto* label =
        notice ? notice->findChild<QLabel*>(QStringLiteral("saveFailureNotice.text")) : nullptr;
    return label ? label->text() : QString();
}

QString storedActiveName() {
    AppHarness& h = AppHarness::current();
    const QString active = h.storedValue(QStringLiteral("tapActiveProfileId.v1")).toString();
    for (const QJsonValue& v : h.storedValue(QStringLiteral("tapProfiles.v1")).toArray())
        if (v.toObject().value(QStringLiteral("id")).toString() == active)
            return v.toObject().value(QStringLiteral("name")).toString();
    return {};
}

} // namespace

class SaveFailureE2ETest : public QObject {
    Q_OBJECT
private slots:
    void aFailedWriteIsShownUntilOneSucceeds_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void aFailedWriteIsShownUntilOneSucceeds() {
        QFETCH(bool, dark);
        AppHarness& h = AppHarness::current();
        const QPalette light = QApplication::palette();
        if (dark)
            QApplication::setPalette(test::darkPalette());
        QVERIFY(h.launch());
        const QString folder = QDir(h.configHome()).filePath(QStringLiteral("Dabswell"));
        const QString away = folder + QStringLiteral(".away");
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        h.run([&] {
            QVERIFY(h.waitFor([] { return AppHarness::findVisible("main-window") != nullptr; }));
            QVERIFY(h.onMain([&] {
                QWidget* notice = h.assembly()->app().settingsWindow().findChild<QWidget*>(
                    QStringLiteral("saveFailureNotice"));
                return notice && !notice->isVisible();
            }));
            QVERIFY(h.click(QStringLiteral("sidebarRow.Tap")));
            QVERIFY(h.waitFor([] { return AppHarness::findVisible("tap.profilePicker"); }));

            // The folder of the defaults becomes a file: no write can reach it.
            QVERIFY(QDir().rename(folder, away));
            {
                QFile blocker(folder);
                QVERIFY(blocker.open(QIODevice::WriteOnly));
                blocker.write("in the way");
            }
            for (const char* name : {"Office", "Studio"}) {
                QVERIFY(h.click(QStringLiteral("tap.renameProfile")));
                QVERIFY(
                    h.waitFor([] { return AppHarness::findVisible("tap.renameProfileSheet"); }));
                QVERIFY(h.key(QStringLiteral("ctrl+a")));
                QVERIFY(h.typeText(QString::fromLatin1(name)));
                QVERIFY(h.key(QStringLiteral("Return")));
                QVERIFY(h.waitFor([] { return !noticeText().isEmpty(); }));
            }
            const QString text = h.onMain([] { return noticeText(); });
            QVERIFY2(
                text.startsWith(QStringLiteral("Changes are not being saved: cannot create the "
                                               "folder ")),
                qPrintable(text));
            QVERIFY(h.screenshot(QStringLiteral("save-failure") + suffix));

            // Mended: the next change writes everything and the notice goes.
            QVERIFY(QFile::remove(folder));
            QVERIFY(QDir().rename(away, folder));
            QVERIFY(h.click(QStringLiteral("tap.renameProfile")));
            QVERIFY(h.waitFor([] { return AppHarness::findVisible("tap.renameProfileSheet"); }));
            QVERIFY(h.key(QStringLiteral("ctrl+a")));
            QVERIFY(h.typeText(QStringLiteral("Saved")));
            QVERIFY(h.key(QStringLiteral("Return")));
            QVERIFY(h.waitFor([] { return noticeText().isEmpty(); }));
            QVERIFY(h.waitFor([] { return storedActiveName() == QStringLiteral("Saved"); }));
            QVERIFY(h.screenshot(QStringLiteral("save-failure-gone") + suffix));
        });
        h.shutDown();
        QApplication::setPalette(light);
    }
};

DABSWELL_APP_E2E_MAIN(SaveFailureE2ETest)
#include "SaveFailureE2ETest.moc"
