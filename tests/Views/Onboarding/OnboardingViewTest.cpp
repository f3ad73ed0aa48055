#include "Views/Onboarding/OnboardingView.h"

#include "Managers/MultitouchLibrary.h"
#include "Managers/MultitouchManager.h"
#include "Managers/PermissionsManager.h"
#include "Models/AppSettings.h"
#include "Views/Look/CapsuleTag.h"
#include "Views/Look/Style.h"
#include "Views/Look/SymbolLabel.h"
#include "Views/Onboarding/OnboardingSummaryRow.h"
#include "Views/Onboarding/StepDots.h"
#include "support/FakeTouchpadLibrary.h"
#include "support/SimulatedDesktop.h"
#include "support/VirtualClock.h"
#include "support/WidgetLookup.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>

using namespace dabswell;
using dabswell::test::SimulatedDesktop;
using dabswell::test::VirtualClock;

namespace {
QString openCall(const char* link) {
    return QStringLiteral("openUrl ") + QString::fromLatin1(link);
}

// The walkthrough on a simulated desktop: its own settings over one store, which it also
// writes directly, and a manager that has not checked anything yet.
struct Walkthrough {
    VirtualClock clock;
    UserDefaults defaults{QString()};
    AppSettings settings{defaults};
    SimulatedDesktop desktop;
    PermissionsManager manager{desktop.services(), clock, defaults,
                               QStringLiteral("org.example.dabswell-test"),
                               QStringLiteral("/opt/Dabswell")};
    int completions = 0;
    std::unique_ptr<OnboardingView> view;

    explicit Walkthrough(bool withCompletion = true) {
        std::function<void()> done;
        if (withCompletion)
            done = [this] { ++completions; };
        view = std::make_unique<OnboardingView>(settings, manager, defaults, done);
        view->resize(640, 720);
    }
    void show() {
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }

    template <typename T> T* get(const QString& name) { return test::child<T>(view.get(), name); }
    void click(const QString& name) { test::clickChild(view.get(), name); }
    bool shown(const QString& name) { return test::shownIn(view.get(), name); }
    int checks() { return desktop.callsMatching({"isProcessTrusted"}).size(); }
    int preflights() { return desktop.callsMatching({"preflightAccess"}).size(); }
};
} // namespace

namespace {
struct Pad {
    MultitouchLibrary library{QStringLiteral("/nonexistent/libMultitouchSupport.so")};
    std::unique_ptr<MultitouchManager> manager;
    explicit Pad(VirtualClock& clock) {
        test::FakeTouchpadLibrary::install(library);
        library.listTouchpads = [] { return std::vector<MultitouchLibrary::TouchpadNode>{}; };
        manager = std::make_unique<MultitouchManager>(clock, library);
    }
};
} // namespace

class OnboardingViewTest : public QObject {
    Q_OBJECT
private slots:
    void footerOnEachStep_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("back");
        QTest::addColumn<bool>("skip");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<int>("accentDots");
        QTest::addColumn<QString>("page");
        QTest::newRow("welcome") << 0 << false << true << "Next" << 1 << "onboarding.welcomeStep";
        QTest::newRow("permissions")
            << 1 << true << true << "Next" << 2 << "onboarding.permissionsStep";
        QTest::newRow("done") << 2 << true << false << "Get Started" << 3 << "onboarding.doneStep";
    }
    void footerOnEachStep() {
        QFETCH(int, step);
        QFETCH(bool, back);
        QFETCH(bool, skip);
        QFETCH(QString, primary);
        QFETCH(int, accentDots);
        QFETCH(QString, page);
        Walkthrough w;
        w.show();
        for (int i = 0; i < step; ++i)
            w.click("onboarding.next");
        QCOMPARE(w.view->currentStep(), step);
        QCOMPARE(w.shown("onboarding.back"), back);
        QCOMPARE(w.shown("onboarding.skip"), skip);
        QVERIFY(w.shown("onboarding.next"));
        QCOMPARE(w.get<QAbstractButton>("onboarding.next")->text(), primary);
        auto* dots = w.get<StepDots>("onboarding.dots");
        QCOMPARE(dots->count(), 3);
        for (int i = 0; i < 3; ++i) {
            QColor faint = Style::gray();
            faint.setAlphaF(0.3f);
            QCOMPARE(dots->dotColor(i), i < accentDots ? Style::accent() : faint);
        }
        QVERIFY(w.shown(page));
        QCOMPARE(w.view->page()->objectName(), page);
    }

    void skipMovesOnLikeNextAndNeverCompletes() {
        Walkthrough w;
        w.show();
        w.click("onboarding.skip");
        QCOMPARE(w.view->currentStep(), 1);
        w.click("onboarding.skip");
        QCOMPARE(w.view->currentStep(), 2);
        QVERIFY(!w.shown("onboarding.skip"));
        QCOMPARE(w.completions, 0);
        QVERIFY(!w.defaults.object("hasCompletedOnboarding"));
    }

    void backGoesOneStepAndNeverBelowTheFirst() {
        Walkthrough w;
        w.show();
        w.view->previousStep();
        QCOMPARE(w.view->currentStep(), 0);
        w.click("onboarding.next");
        w.click("onboarding.next");
        w.click("onboarding.back");
        QCOMPARE(w.view->currentStep(), 1);
        w.click("onboarding.back");
        QCOMPARE(w.view->currentStep(), 0);
        QVERIFY(!w.shown("onboarding.back"));
    }

    void getStartedWritesTheFlagAndCompletesOnce_data() {
        QTest::addColumn<bool>("withCompletion");
        QTest::newRow("with a completion action") << true;
        QTest::newRow("without one") << false;
    }
    void getStartedWritesTheFlagAndCompletesOnce() {
        QFETCH(bool, withCompletion);
        Walkthrough w(withCompletion);
        w.show();
        w.click("onboarding.next");
        w.click("onboarding.next");
        QVERIFY(!w.settings.hasCompletedOnboarding());
        w.click("onboarding.next");
        QCOMPARE(w.defaults.object("hasCompletedOnboarding"), QVariant(true));
        QVERIFY(w.settings.hasCompletedOnboarding());
        QCOMPARE(w.completions, withCompletion ? 1 : 0);
        QCOMPARE(w.view->currentStep(), 2);
        w.click("onboarding.next");
        QCOMPARE(w.completions, withCompletion ? 1 : 0);
        QCOMPARE(w.view->currentStep(), 2);
    }

    // Showing the view and every step change check both permissions; nothing else does.
    void checksOnShowingAndOnEveryStepChange() {
        Walkthrough w;
        QCOMPARE(w.checks(), 0);
        w.show();
        QCOMPARE(w.checks(), 1);
        QCOMPARE(w.preflights(), 1);
        w.click("onboarding.next");
        QCOMPARE(w.checks(), 2);
        QCOMPARE(w.preflights(), 2);
        w.click("onboarding.back");
        QCOMPARE(w.checks(), 3);
        w.view->previousStep(); // no change, no check
        QCOMPARE(w.checks(), 3);
        w.click("onboarding.skip");
        w.click("onboarding.next");
        QCOMPARE(w.checks(), 5);
        QCOMPARE(w.desktop.callsMatching({"isProcessTrusted", "preflightAccess"}).size(), 10);
    }

    void donePageSummarises() {
        Walkthrough w;
        w.desktop.trusted = true;
        w.desktop.screenCaptureGranted = false;
        w.show();
        w.click("onboarding.next");
        w.click("onboarding.next");
        struct Expect {
            const char* name;
            const char* value;
            bool ok;
        };
        for (const Expect& e :
             {Expect{"accessibility", "Granted", true},
              Expect{"screenRecording", "Not granted", false},
              Expect{"nextStep", "Open the Tap tab and record a position", true}}) {
            auto* row = w.get<OnboardingSummaryRow>(QStringLiteral("onboarding.summary.") + e.name);
            QCOMPARE(row->value(), QString::fromUtf8(e.value));
            QCOMPARE(row->symbolName(), e.ok ? QStringLiteral("checkmark.circle.fill")
                                             : QStringLiteral("exclamationmark.triangle.fill"));
        }
        // A poll that finds Screen Recording granted updates the summary in place.
        w.desktop.screenCaptureGranted = true;
        w.manager.checkScreenRecording();
        QCOMPARE(w.get<OnboardingSummaryRow>("onboarding.summary.screenRecording")->value(),
                 QStringLiteral("Granted"));
    }

    void minimumSizeAndScrolling() {
        Walkthrough w;
        w.show();
        QCOMPARE(w.view->minimumSize(), QSize(540, 480));
        w.view->resize(300, 200);
        QCOMPARE(w.view->size(), QSize(540, 480));
        w.click("onboarding.next");
        // The permissions page is taller than the room left: it scrolls, the footer stays.
        auto* scroll = w.get<QScrollArea>("onboarding.scroll");
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        auto* footer = w.get<QWidget>("onboarding.footer");
        QVERIFY(footer->isVisible());
        QCOMPARE(footer->geometry().bottom(), w.view->height() - 1);
        QVERIFY(w.get<QWidget>("onboarding.next")->isVisible());
    }

    void permissionRowsFollowTheManager() {
        Walkthrough w;
        w.desktop.trusted = false;
        w.desktop.screenCaptureGranted = false;
        w.show();
        w.click("onboarding.next");
        struct Expect {
            const char* key;
            const char* symbol;
            const char* tag;
            const char* button;
        };
        const auto verify = [&w](const Expect& e) {
            const QString key = QString::fromLatin1(e.key);
            QCOMPARE(w.get<SymbolLabel>("onboarding.status." + key)->symbolName(),
                     QString::fromLatin1(e.symbol));
            QCOMPARE(w.get<CapsuleTag>("onboarding.tag." + key)->text(), QString::fromUtf8(e.tag));
            QCOMPARE(w.get<QAbstractButton>("onboarding.grant." + key)->text(),
                     QString::fromLatin1(e.button));
        };
        verify({"accessibility", "exclamationmark.triangle.fill", "Required",
                "Grant + Open Settings"});
        verify({"screenRecording", "exclamationmark.triangle.fill", "Required for Focus Window",
                "Grant + Open Settings"});
        verify({"automation", "questionmark.circle.fill", "Check in Settings",
                "Grant + Open Settings"});
        QCOMPARE(w.get<CapsuleTag>("onboarding.tag.accessibility")->foreground(), Style::orange());
        QCOMPARE(w.get<SymbolLabel>("onboarding.icon.accessibility")->color(), Style::orange());
        QCOMPARE(w.get<SymbolLabel>("onboarding.icon.automation")->color(), Style::purple());
        QCOMPARE(w.get<SymbolLabel>("onboarding.icon.screenRecording")->color(), Style::blue());

        w.desktop.trusted = true;
        w.desktop.screenCaptureGranted = true;
        w.click("onboarding.recheck");
        verify({"accessibility", "checkmark.circle.fill", "Granted", "Re-open Settings"});
        verify({"screenRecording", "checkmark.circle.fill", "Granted", "Re-open Settings"});
        verify({"automation", "questionmark.circle.fill", "Check in Settings",
                "Grant + Open Settings"});
        QCOMPARE(w.get<CapsuleTag>("onboarding.tag.accessibility")->foreground(), Style::green());
    }

    // Each Grant calls its manager operation: the first press asks, the second opens the pane.
    void grantButtonsCallTheirOperations_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("link");
        QTest::newRow("accessibility") << "accessibility"
                                       << "isProcessTrustedWithPrompt"
                                       << openCall(PermissionsManager::accessibilitySettingsLink);
        QTest::newRow("automation")
            << "automation"
            << "script probe [Finder]" << openCall(PermissionsManager::automationSettingsLink);
        QTest::newRow("screen recording")
            << "screenRecording"
            << "requestAccess" << openCall(PermissionsManager::screenRecordingSettingsLink);
    }
    void grantButtonsCallTheirOperations() {
        QFETCH(QString, key);
        QFETCH(QString, request);
        QFETCH(QString, link);
        Walkthrough w;
        w.desktop.trusted = false;
        w.desktop.screenCaptureGranted = false;
        w.show();
        w.click("onboarding.next");
        w.desktop.clearCalls();
        w.click("onboarding.grant." + key);
        QCOMPARE(w.desktop.callsMatching({request}).size(), 1);
        QVERIFY(w.desktop.callsMatching({"openUrl"}).isEmpty());
        w.click("onboarding.grant." + key);
        QCOMPARE(w.desktop.callsMatching({"openUrl"}), QStringList{link});
        // The walkthrough records no attempts and runs no reset tool.
        QVERIFY(!w.defaults.object(PermissionsManager::grantAttemptsKey));
        QVERIFY(w.desktop.callsMatching({"run"}).isEmpty());
    }

    // While no tap can come, both later steps say why and the last claims no readiness; a pad
    // that becomes readable takes the notice away and the claim back.
    void touchpadNoticeOnThePermissionsAndDoneSteps() {
        Walkthrough w;
        Pad pad(w.clock);
        test::FakeTouchpadLibrary::readable = false;
        pad.manager->start();
        w.view->showTouchpadNotices(*pad.manager);
        w.show();
        // Each step has a notice of its own; the welcome step has none.
        const auto noticeShown = [&w] {
            const auto notices = w.view->findChildren<QWidget*>(QStringLiteral("touchpadNotice"));
            return std::any_of(notices.begin(), notices.end(),
                               [&w](QWidget* n) { return n->isVisibleTo(w.view.get()); });
        };
        QVERIFY(!noticeShown()); // the welcome page
        w.click("onboarding.next");
        QVERIFY(noticeShown());
        QCOMPARE(w.get<QLabel>("touchpadNoticeReason")->text(),
                 QStringLiteral("No touchpad found — taps cannot be detected."));
        w.click("onboarding.next");
        QVERIFY(noticeShown());
        QCOMPARE(w.get<QLabel>("onboarding.doneHeading")->text(), QStringLiteral("Almost Set"));
        const QString subtitle = w.get<QLabel>("onboarding.doneSubtitle")->text();
        QVERIFY2(!subtitle.contains("ready"), qPrintable(subtitle));
        QCOMPARE(w.get<SymbolLabel>("onboarding.doneSymbol")->symbolName(),
                 QStringLiteral("exclamationmark.triangle.fill"));

        test::FakeTouchpadLibrary::readable = true;
        w.clock.advance(MultitouchManager::kTouchpadRecheckInterval);
        QVERIFY(!noticeShown());
        QCOMPARE(w.get<QLabel>("onboarding.doneHeading")->text(), QStringLiteral("All Set"));
        QCOMPARE(w.get<QLabel>("onboarding.doneSubtitle")->text(),
                 QStringLiteral("Dabswell is ready"));
        w.click("onboarding.back");
        QVERIFY(!noticeShown());
    }

    // The Accessibility row says why it is missing, as the system tells it.
    void accessibilityRowShowsWhyItIsMissing() {
        Walkthrough w;
        w.desktop.trusted = false;
        w.desktop.untrustedBecause = QStringLiteral("No window manager with EWMH support.");
        w.show();
        w.click("onboarding.next");
        QVERIFY(w.shown("onboarding.reason.accessibility"));
        QCOMPARE(w.get<QLabel>("onboarding.reason.accessibility")->text(),
                 QStringLiteral("No window manager with EWMH support."));
        w.desktop.trusted = true;
        w.click("onboarding.recheck");
        QVERIFY(!w.shown("onboarding.reason.accessibility"));
    }

    // A press that opens nothing says so on screen, and why nothing is needed.
    void pressesThatOpenNothingSaySo_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        const int none = int(OpenResult::Outcome::noSettingsPanel);
        const int failed = int(OpenResult::Outcome::failed);
        const QString noPanel = "This desktop has no such settings panel: on X11 Dabswell needs "
                                "no permission here.";
        QTest::newRow("accessibility") << "onboarding.grant.accessibility" << 2 << none << noPanel;
        QTest::newRow("automation") << "onboarding.grant.automation" << 2 << none << noPanel;
        QTest::newRow("screen recording")
            << "onboarding.grant.screenRecording" << 2 << none << noPanel;
        QTest::newRow("reveal") << "onboarding.reveal" << 1 << failed
                                << "No file manager could show Dabswell (no handler): on X11 "
                                   "Dabswell needs no permission, so it need not be added to any "
                                   "list.";
    }
    void pressesThatOpenNothingSaySo() {
        QFETCH(QString, button);
        QFETCH(int, presses);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        Walkthrough w;
        w.desktop.trusted = false; // the first grant press asks, the second opens the pane
        w.desktop.screenCaptureGranted = false;
        w.desktop.urlOpening = {OpenResult::Outcome(outcome), QStringLiteral("no handler")};
        w.desktop.fileViewerOpening = {OpenResult::Outcome(outcome), QStringLiteral("no handler")};
        w.show();
        w.click("onboarding.next");
        for (int i = 0; i < presses; ++i) {
            QVERIFY(!w.view->findChild<QMessageBox*>("openFailedAlert"));
            w.click(button);
        }
        auto* alert = w.view->findChild<QMessageBox*>("openFailedAlert");
        QVERIFY(alert);
        QVERIFY(alert->isVisible());
        QCOMPARE(alert->text(), message);
        alert->button(QMessageBox::Ok) ? alert->button(QMessageBox::Ok)->click()
                                       : alert->buttons().first()->click();
        QTRY_VERIFY(!w.view->findChild<QMessageBox*>("openFailedAlert"));
    }

    void revealAndTheFinderHint() {
        Walkthrough w;
        w.show();
        w.click("onboarding.next");
        w.desktop.clearCalls();
        w.click("onboarding.reveal");
        QCOMPARE(w.desktop.calls(), QStringList{"reveal file:///opt/Dabswell"});
        QCOMPARE(w.view->currentStep(), 1);
        auto* hint = w.get<QLabel>("onboarding.finderHint");
        QCOMPARE(hint->textFormat(), Qt::RichText);
        QVERIFY(hint->text().contains("<b>+</b>"));
        QVERIFY(!hint->text().contains("*"));
    }
};

QTEST_MAIN(OnboardingViewTest)
#include "OnboardingViewTest.moc"
