// The running program on an X server with no window manager: the Accessibility row says why
// it reads as missing, on the Permissions section and on the walkthrough's permissions step.
#include "AppHarness.h"
#include "support/Palettes.h"

#include "AppAssembly.h"
#include "AppDelegate.h"
#include "DabswellApp.h"
#include "Models/AppSettings.h"
#include "Platform/UserDefaults.h"
#include "Views/Onboarding/OnboardingView.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QTest>

using namespace dabswell;
using dabswell::test::AppHarness;

namespace {
AppHarness::Options noWindowManager() {
    AppHarness::Options o;
    o.windowManager = false;
    return o;
}

// GUI thread only.
bool visible(const char* name) {
    return AppHarness::findVisible(QString::fromLatin1(name)) != nullptr;
}
QString labelText(const char* name) {
    auto* l = qobject_cast<QLabel*>(AppHarness::findVisible(QString::fromLatin1(name)));
    return l ? l->text() : QString();
}

const QString kReason = QStringLiteral(
    "No window manager with EWMH support is running. Dabswell needs a window manager with EWMH "
    "support and the XTest extension; there is nothing to grant on X11.");
} // namespace

class NoWindowManagerE2ETest : public QObject {
    Q_OBJECT
private slots:
    void accessibilityRowSaysWhy_data() {
        QTest::addColumn<QString>("palette");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void accessibilityRowSaysWhy() {
        QFETCH(QString, palette);
        AppHarness& h = AppHarness::current();
        // The screens take their colours when they are built.
        QApplication::setPalette(palette == QLatin1String("dark")
                                     ? test::darkPalette()
                                     : QApplication::style()->standardPalette());
        QVERIFY(h.launch());
        h.run([&] {
            QVERIFY(h.waitFor([] { return visible("main-window"); }));
            QVERIFY(h.click(QStringLiteral("sidebarRow.Permissions")));
            QVERIFY(h.waitFor([] { return visible("perm.reason.accessibility"); }));
            QCOMPARE(h.onMain([] { return labelText("perm.reason.accessibility"); }), kReason);
            AppHarness::sleep(300);
            QVERIFY(h.screenshot("no-window-manager-permissions-" + palette));
        });
        QApplication::setPalette(QApplication::style()->standardPalette());
    }

    void walkthroughRowSaysWhy() {
        AppHarness& h = AppHarness::current();
        h.shutDown();
        // A first launch again: the walkthrough comes up.
        AppSettings(UserDefaults::standard()).setHasCompletedOnboarding(false);
        QVERIFY(h.launch(false));
        h.run([&] {
            QVERIFY(h.waitFor([] { return visible("onboarding.welcomeStep"); }));
            QVERIFY(h.click(QStringLiteral("onboarding.next")));
            QVERIFY(h.waitFor([] { return visible("onboarding.reason.accessibility"); }));
            QCOMPARE(h.onMain([] { return labelText("onboarding.reason.accessibility"); }),
                     kReason);
            AppHarness::sleep(300);
            QVERIFY(h.screenshot(QStringLiteral("no-window-manager-walkthrough")));
        });
    }
};

DABSWELL_APP_E2E_MAIN_WITH(NoWindowManagerE2ETest, noWindowManager())
#include "NoWindowManagerE2ETest.moc"
