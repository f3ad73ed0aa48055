#include "MenuBarMenu.h"

#include "Managers/PositionRecorder.h"
#include "Models/TapPositionMappings.h"
#include "Views/Editor/BindingEditorSheet.h"
#include "Views/Onboarding/OnboardingView.h"
#include "Views/Permissions/PermissionsStatusView.h"
#include "Views/Pickers/AppPickerView.h"
#include "Views/Pickers/FocusWindowPicker.h"
#include "Views/SettingsWindow/MainWindowView.h"
#include "Views/Tap/ProfileNameSheet.h"
#include "Views/Tap/TapSettingsView.h"
#include "support/Bindings.h"
#include "support/CoordinatorFixture.h"
#include "support/SimulatedDesktop.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

using namespace dabswell;
using dabswell::test::binding;
using dabswell::test::CoordinatorFixture;
using dabswell::test::SimulatedDesktop;

namespace {
const QString kProfile = QStringLiteral("Work & Play");
const QString kBinding = QStringLiteral("Cut & Paste");
const QString kApp = QStringLiteral("org.example.Notes");

// Where Qt reads "&" as a mnemonic mark, a lone "&" is swallowed; "&&" shows one.
bool losesAnAmpersand(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

QString where(const QObject* o) {
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(o->metaObject()->className()), o->objectName());
}

void checkActions(const QList<QAction*>& actions, const QObject* owner, QStringList& faults) {
    for (const QAction* a : actions)
        if (losesAnAmpersand(a->text()))
            faults << where(owner) + QStringLiteral(" action: ") + a->text();
}

// Every text under a widget that Qt reads for mnemonics, which loses an "&" of what was written.
QStringList mnemonicFaults(const QWidget* root) {
    QStringList faults;
    QList<const QWidget*> all{root};
    for (const QWidget* w : root->findChildren<QWidget*>())
        all << w;
    for (const QWidget* w : all) {
        if (auto* b = qobject_cast<const QAbstractButton*>(w); b && losesAnAmpersand(b->text()))
            faults << where(b) + QStringLiteral(": ") + b->text();
        if (auto* l = qobject_cast<const QLabel*>(w);
            l && l->buddy() && losesAnAmpersand(l->text()))
            faults << where(l) + QStringLiteral(": ") + l->text();
        if (auto* g = qobject_cast<const QGroupBox*>(w); g && losesAnAmpersand(g->title()))
            faults << where(g) + QStringLiteral(": ") + g->title();
        if (auto* t = qobject_cast<const QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i)
                if (losesAnAmpersand(t->tabText(i)))
                    faults << where(t) + QStringLiteral(": ") + t->tabText(i);
        if (auto* m = qobject_cast<const QMenu*>(w); m && losesAnAmpersand(m->title()))
            faults << where(m) + QStringLiteral(": ") + m->title();
        checkActions(w->actions(), w, faults);
    }
    return faults;
}

// Push buttons of a screen that the button kit did not make (message boxes' own excepted).
QStringList notFromTheKit(const QWidget* root) {
    QStringList out;
    for (const QPushButton* b : root->findChildren<QPushButton*>()) {
        if (qobject_cast<const QMessageBox*>(b->window()))
            continue;
        if (b->property("buttonLook").toString().isEmpty())
            out << where(b) + QStringLiteral(": ") + b->text();
    }
    return out;
}

// The screens of the program with texts that hold "&" where a user can put one: the profile's
// name, a binding's name, a window's title.
struct Screens {
    CoordinatorFixture f{&UserDefaults::standard()};
    SimulatedDesktop desktop;
    TapPositionMappings& store = f.coordinator->positionMappings();

    Screens() {
        for (const QString& key : UserDefaults::standard().keys())
            UserDefaults::standard().remove(key);
        store.renameProfile(store.activeProfileId(), kProfile);
        store.createProfile(QStringLiteral("Home & Away"));
        store.switchTo(store.profiles().front().id);
        TapPositionMapping b = binding(kBinding, TapAction::focusWindow, {{0.3, 0.4}});
        b.appName = kApp;
        b.windowTitle = QStringLiteral("Notes & Ideas");
        f.setBindings({b, binding(QStringLiteral("Left & Right"), TapAction::switchDesktopLeft,
                                  {{0.7, 0.4}})});
        desktop.addApp(100, kApp, QStringLiteral("Salt & Pepper"));
        desktop.addWindow(11, 100, "Notes & Ideas");
        desktop.addWindow(12, 100, "");
    }
};

void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
} // namespace

class ScreenTextsTest : public QObject {
    Q_OBJECT

    QStringList faults_;
    QStringList foreign_;
    QMap<QString, QString> looks_;
    QMap<QString, QString> sizes_;

    void walk(const QString& screen, const QWidget* root) {
        QVERIFY2(root, qPrintable(screen));
        for (const QString& f : mnemonicFaults(root))
            faults_ << screen + QStringLiteral(": ") + f;
        for (const QString& f : notFromTheKit(root))
            foreign_ << screen + QStringLiteral(": ") + f;
        for (const QPushButton* b : root->findChildren<QPushButton*>()) {
            looks_[b->objectName()] = b->property("buttonLook").toString();
            sizes_[b->objectName()] = b->property("controlSize").toString();
        }
    }

private slots:
    void init() {
        faults_.clear();
        foreign_.clear();
        looks_.clear();
        sizes_.clear();
    }

    // Every button, label and menu item of every screen shows its text as written, and every
    // push button is one of the kit's.
    void everyScreenShowsTextsAsWritten() {
        Screens s;
        MainWindowView window(&s.f.settings, &s.f.permissionsFixture.manager(),
                              s.f.coordinator.get());
        PermissionsStatusView::Services services;
        services.platform = &s.desktop.services();
        services.clock = &s.f.clock;
        services.terminate = [] {};
        window.setPermissionsServices(services);
        window.resize(900, 700);
        window.show();
        for (NavigationSection section :
             {NavigationSection::general, NavigationSection::tap, NavigationSection::permissions}) {
            window.select(section);
            settle();
            walk(window.detailView()->objectName(), &window);
        }

        window.select(NavigationSection::tap);
        settle();
        auto* tap = window.findChild<TapSettingsView*>();
        QVERIFY(tap);
        const auto press = [&](const char* name) {
            auto* b = tap->findChild<QPushButton*>(QString::fromLatin1(name));
            QVERIFY2(b, name);
            b->click();
            settle();
        };
        press("tap.newProfile");
        walk(QStringLiteral("new profile sheet"), tap->newProfileSheet());
        tap->newProfileSheet()->reject();
        settle();
        press("tap.renameProfile");
        walk(QStringLiteral("rename sheet"), tap->renameProfileSheet());
        tap->renameProfileSheet()->reject();
        settle();
        press("tap.deleteProfile");
        walk(QStringLiteral("delete profile dialog"), tap->deleteDialog());
        tap->deleteDialog()->reject();
        settle();
        press("tap.clearAll");
        walk(QStringLiteral("clear all dialog"), tap->clearAllDialog());
        tap->clearAllDialog()->reject();
        settle();
        press("tap.addBinding");
        walk(QStringLiteral("new binding editor"), tap->bindingEditor());
        tap->bindingEditor()->reject();
        settle();

        window.select(NavigationSection::permissions);
        settle();
        auto* permissions = window.findChild<PermissionsStatusView*>();
        QVERIFY(permissions);
        permissions->findChild<QPushButton*>(QStringLiteral("perm.reset"))->click();
        settle();
        walk(QStringLiteral("reset confirmation"), permissions->confirmationDialog());
        permissions->confirmationDialog()->reject();
        settle();

        BindingEditorSheet editor(
            BindingEditorSheet::Mode::edit(s.store.activeProfile()->bindings[0]), s.store,
            s.f.coordinator->recorder(), s.f.coordinator->trackpad(), s.f.clock, {},
            &s.desktop.services());
        editor.show();
        settle();
        walk(QStringLiteral("editor"), &editor);

        AppPickerView apps(&s.desktop.services(), kApp);
        apps.show();
        walk(QStringLiteral("application picker"), &apps);
        // Titles that cannot be read offer the Privacy & Security button.
        s.desktop.screenCaptureGranted = false;
        s.desktop.addWindow(13, 100, "Hidden").titleInList = false;
        FocusWindowPicker windows(&s.desktop.services(), kApp, QStringLiteral("Notes & Ideas"),
                                  std::nullopt, false);
        windows.show();
        settle();
        QVERIFY(windows.findChild<QPushButton*>(QStringLiteral("windowPicker.openScreenRecording"))
                    ->isVisibleTo(&windows));
        walk(QStringLiteral("window picker"), &windows);

        for (int step = 0; step < 3; ++step) {
            OnboardingView walkthrough(
                s.f.settings, s.f.permissionsFixture.manager(), s.f.defaults, [] {}, step);
            walkthrough.show();
            settle();
            walk(QStringLiteral("walkthrough step %1").arg(step), &walkthrough);
        }

        MenuBarMenu menu(
            s.f.settings, *s.f.coordinator, nullptr, [] {}, [] {});
        settle();
        walk(QStringLiteral("tray menu"), &menu);

        QVERIFY2(faults_.isEmpty(), qPrintable(faults_.join(QLatin1Char('\n'))));
        QVERIFY2(foreign_.isEmpty(), qPrintable(foreign_.join(QLatin1Char('\n'))));
        // The main actions wear the filled look; the removing ones the destructive look.
        for (const char* name : {"tap.newProfile", "tap.addBinding", "tap.profileNameConfirm",
                                 "editor.save", "editor.record", "onboarding.next",
                                 "onboarding.grant.accessibility", "perm.grant.accessibility"})
            QCOMPARE(looks_.value(QString::fromLatin1(name)), QStringLiteral("prominent"));
        for (const char* name : {"tap.deleteProfile", "tap.clearAll", "editor.delete"})
            QCOMPARE(looks_.value(QString::fromLatin1(name)), QStringLiteral("destructive"));
        for (const char* name : {"tap.editBinding", "tap.profileNameCancel", "editor.cancel",
                                 "onboarding.back", "perm.recheckAll"})
            QCOMPARE(looks_.value(QString::fromLatin1(name)), QStringLiteral("bordered"));
        // A binding row's Edit is a small bordered button.
        QCOMPARE(sizes_.value(QStringLiteral("tap.editBinding")), QStringLiteral("small"));
    }

    // The recorded line keeps its fixed-pitch design at 11 of the 13 points of body text,
    // whatever the desktop's font size, as every other text scales.
    void recordedLineScalesLikeOtherTexts_data() {
        QTest::addColumn<qreal>("appPoints");
        QTest::newRow("9") << 9.0;
        QTest::newRow("13") << 13.0;
        QTest::newRow("20") << 20.0;
    }
    void recordedLineScalesLikeOtherTexts() {
        QFETCH(qreal, appPoints);
        const QFont before = QApplication::font();
        QFont f = before;
        f.setPointSizeF(appPoints);
        QApplication::setFont(f);
        {
            Screens s;
            BindingEditorSheet editor(
                BindingEditorSheet::Mode::edit(s.store.activeProfile()->bindings[1]), s.store,
                s.f.coordinator->recorder(), s.f.coordinator->trackpad(), s.f.clock, {});
            auto* line = editor.findChild<QLabel*>(QStringLiteral("editor.recordedText"));
            QVERIFY(line);
            QVERIFY(line->text().startsWith(QStringLiteral("Recorded at x=")));
            QCOMPARE(line->font().pointSizeF(), appPoints * 11.0 / 13.0);
            const QFontMetrics metrics(line->font());
            QCOMPARE(metrics.horizontalAdvance(QStringLiteral("iiii")),
                     metrics.horizontalAdvance(QStringLiteral("MMMM")));
        }
        QApplication::setFont(before);
    }

    void loneAmpersandsAreFound_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("loses");
        QTest::newRow("none") << "Save" << false;
        QTest::newRow("doubled") << "Reset && Relaunch" << false;
        QTest::newRow("lone") << "Privacy & Security" << true;
        QTest::newRow("doubled then lone") << "A && B & C" << true;
        QTest::newRow("at the end") << "R&" << true;
    }
    void loneAmpersandsAreFound() {
        QFETCH(QString, text);
        QFETCH(bool, loses);
        QCOMPARE(losesAnAmpersand(text), loses);
    }
};

QTEST_MAIN(ScreenTextsTest)
#include "ScreenTextsTest.moc"
