// Which desktop panel stands for a System Settings link: the keyboard shortcuts panel of the
// desktop in use first, then any installed one; the privacy panes have none.
#include "Platform/X11/SettingsPanels.h"

#include <QTest>

using dabswell::x11::SettingsPanels;

class SettingsPanelsTest : public QObject {
    Q_OBJECT
private slots:
    void panelForALink_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("panel"); // empty: none
        const QString keyboard =
            "x-apple.systempreferences:com.apple.preference.keyboard?Shortcuts";
        const QString privacy =
            "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";
        const QStringList all{"gnome-keyboard-panel", "kcm_keys", "xfce-keyboard-settings",
                              "mate-keybinding", "cinnamon-settings-keyboard"};
        QTest::newRow("GNOME") << keyboard << "ubuntu:GNOME" << all << "gnome-keyboard-panel";
        QTest::newRow("KDE") << keyboard << "KDE" << all << "kcm_keys";
        QTest::newRow("Xfce") << keyboard << "XFCE" << all << "xfce-keyboard-settings";
        QTest::newRow("MATE") << keyboard << "MATE" << all << "mate-keybinding";
        QTest::newRow("Cinnamon") << keyboard << "X-Cinnamon" << all
                                  << "cinnamon-settings-keyboard";
        QTest::newRow("another desktop's, when this one has none")
            << keyboard << "KDE" << QStringList{"xfce-keyboard-settings"}
            << "xfce-keyboard-settings";
        QTest::newRow("no desktop named")
            << keyboard << "" << QStringList{"mate-keybinding"} << "mate-keybinding";
        QTest::newRow("none installed") << keyboard << "GNOME" << QStringList{} << "";
        QTest::newRow("a privacy pane") << privacy << "GNOME" << all << "";
        QTest::newRow("not a settings link") << "https://example.org/"
                                             << "GNOME" << all << "";
    }
    void panelForALink() {
        QFETCH(QString, link);
        QFETCH(QString, desktop);
        QFETCH(QStringList, installed);
        QFETCH(QString, panel);
        const auto found = SettingsPanels::entryFor(
            link, desktop, [&installed](const QString& id) { return installed.contains(id); });
        QCOMPARE(found.value_or(QString()), panel);
    }

    void settingsLinks() {
        QVERIFY(SettingsPanels::isSettingsLink(
            "x-apple.systempreferences:com.apple.preference.keyboard?Shortcuts"));
        QVERIFY(!SettingsPanels::isSettingsLink("https://example.org/"));
    }
};

QTEST_GUILESS_MAIN(SettingsPanelsTest)
#include "SettingsPanelsTest.moc"
