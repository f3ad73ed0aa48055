#include "Views/Tap/TapSettingsView.h"

#include "Models/TapPositionMappings.h"
#include "Views/Editor/BindingEditorSheet.h"
#include "Views/Tap/BindingList.h"
#include "Views/Tap/BindingRow.h"
#include "Views/Tap/BindingsBox.h"
#include "Views/Tap/ProfileNameSheet.h"
#include "support/CoordinatorFixture.h"
#include "support/WidgetLookup.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace dabswell;
using dabswell::test::CoordinatorFixture;

namespace {
struct Screen {
    CoordinatorFixture f;
    TapPositionMappings& store = f.coordinator->positionMappings();
    TapSettingsView view{*f.coordinator};

    Screen() {
        view.resize(640, 900);
        view.show();
    }
    template <typename T = QWidget> T* get(const char* name) { return test::child<T>(&view, name); }
    void click(const char* name) { test::clickChild(&view, name); }
    bool shown(const char* name) { return test::shownIn(&view, name); }
    QComboBox* picker() { return get<QComboBox>("tap.profilePicker"); }
    QUuid pickerId() { return picker()->currentData().toUuid(); }
    // Queued closes and deferred deletions run.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    static void press(QMessageBox* box, const char* button) {
        QVERIFY(box);
        box->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        settle();
    }
    static void type(ProfileNameSheet* sheet, const QString& text) {
        QVERIFY(sheet);
        sheet->field()->setText(text);
    }
    QStringList names() {
        QStringList out;
        for (const TapProfile& p : store.profiles())
            out << p.name;
        return out;
    }
    void choose(int index) {
        picker()->setCurrentIndex(index);
        emit picker()->activated(index);
    }
};

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}
} // namespace

class TapSettingsViewTest : public QObject {
    Q_OBJECT
private slots:
    void startsFromTheInitialState() {
        Screen s;
        QVERIFY(!s.view.showingAddBinding());
        QVERIFY(!s.view.editingMappingId());
        QCOMPARE(s.view.exportFilename(), QStringLiteral("DabswellProfile.json"));
        QVERIFY(!s.view.exportDocument());
        QCOMPARE(s.pickerId(), s.store.activeProfileId());
        QCOMPARE(s.get<QPushButton>("tap.resetLayout")->text(),
                 QStringLiteral("Reset to Default Layout (10 positions)"));
        QVERIFY(
            s.get<QLabel>("tap.profileCaption")
                ->text()
                .contains(QStringLiteral("or Ctrl+1/Ctrl+2/Ctrl+3 for the first three profiles.")));
    }

    void sameNamesAreSwitchedById() {
        Screen s;
        const QUuid first = s.store.createProfile(QStringLiteral("Work"));
        const QUuid second = s.store.createProfile(QStringLiteral("Work"));
        QCOMPARE(s.picker()->count(), 3);
        QCOMPARE(s.pickerId(), second);
        s.choose(1);
        QCOMPARE(s.store.activeProfileId(), first);
        // Rename and delete act on the active one only.
        s.click("tap.renameProfile");
        Screen::type(s.view.renameProfileSheet(), QStringLiteral("Home"));
        s.view.renameProfileSheet()->confirmButton()->click();
        Screen::settle();
        QCOMPARE(s.names(), (QStringList{"Default", "Home", "Work"}));
        s.click("tap.deleteProfile");
        Screen::press(s.view.deleteDialog(), "destructive");
        QCOMPARE(s.names(), (QStringList{"Default", "Work"}));
        QCOMPARE(s.store.profiles().back().id, second);
        QCOMPARE(s.pickerId(), s.store.activeProfileId());
    }

    void deletingTheOnlyProfileLeavesAFreshDefault() {
        Screen s;
        const QUuid old = s.store.activeProfileId();
        s.click("tap.deleteProfile");
        QCOMPARE(s.view.confirmingDeleteProfileId(), old);
        QMessageBox* dialog = s.view.deleteDialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->text(), QStringLiteral("Delete this profile?"));
        QCOMPARE(dialog->informativeText(),
                 QStringLiteral("All bindings in this profile will be deleted. This cannot be "
                                "undone."));
        Screen::press(dialog, "destructive");
        QVERIFY(!s.view.confirmingDeleteProfileId());
        QVERIFY(!s.view.deleteDialog());
        QCOMPARE(s.names(), QStringList{"Default"});
        QVERIFY(s.store.activeProfileId() != old);
        QCOMPARE(s.store.activeProfile()->bindings.size(), std::size_t(10));
        QCOMPARE(s.picker()->currentText(), QStringLiteral("Default"));
        QCOMPARE(s.pickerId(), s.store.activeProfileId());
    }

    void escapeOnTheDeleteDialogForgetsThePendingProfile() {
        Screen s;
        const QUuid work = s.store.createProfile(QStringLiteral("Work"));
        s.click("tap.deleteProfile");
        QTest::keyClick(s.view.deleteDialog(), Qt::Key_Escape);
        Screen::settle();
        QVERIFY(!s.view.confirmingDeleteProfileId());
        QVERIFY(!s.view.deleteDialog());
        QCOMPARE(s.names(), (QStringList{"Default", "Work"}));
        // The next dialog deletes the profile it was opened for.
        s.choose(0);
        s.click("tap.deleteProfile");
        Screen::press(s.view.deleteDialog(), "destructive");
        QCOMPARE(s.names(), QStringList{"Work"});
        QCOMPARE(s.store.activeProfileId(), work);
        // Closing the window of the dialog is a cancel too.
        s.click("tap.deleteProfile");
        s.view.deleteDialog()->close();
        Screen::settle();
        QVERIFY(!s.view.confirmingDeleteProfileId());
        QCOMPARE(s.names(), QStringList{"Work"});
    }

    void withoutAnActiveProfileOnlyImportShows() {
        Screen s;
        QVERIFY(s.shown("tap.renameProfile"));
        s.store.setActiveProfileId(QUuid::createUuid());
        QVERIFY(!s.shown("tap.renameProfile"));
        QVERIFY(!s.shown("tap.deleteProfile"));
        QVERIFY(!s.shown("tap.exportProfile"));
        QVERIFY(s.shown("tap.importProfile"));
        QCOMPARE(s.picker()->currentIndex(), -1);
        QVERIFY(s.view.bindingsBox()->emptyState()->isVisibleTo(&s.view));
        s.view.beginExport();
        QVERIFY(!s.view.showingExporter());
        QVERIFY(!s.view.exportPanel());
    }

    void resetAtOnceClearAllAfterAsking() {
        Screen s;
        s.click("tap.clearAll");
        QVERIFY(s.view.confirmingClearAll());
        QMessageBox* dialog = s.view.clearAllDialog();
        QCOMPARE(dialog->text(), QStringLiteral("Clear all bindings in this profile?"));
        QCOMPARE(dialog->informativeText(),
                 QStringLiteral("Every binding in the active profile will be removed. This can't "
                                "be undone."));
        Screen::press(dialog, "cancel");
        QVERIFY(!s.view.confirmingClearAll());
        QCOMPARE(s.store.activeProfile()->bindings.size(), std::size_t(10));
        s.click("tap.clearAll");
        Screen::press(s.view.clearAllDialog(), "destructive");
        QVERIFY(!s.view.confirmingClearAll());
        QVERIFY(s.store.activeProfile()->bindings.empty());
        QVERIFY(s.view.bindingsBox()->emptyState()->isVisibleTo(&s.view));

        s.click("tap.resetLayout");
        QVERIFY(!s.view.clearAllDialog());
        QCOMPARE(s.store.activeProfile()->bindings.size(), std::size_t(10));
        QCOMPARE(s.view.bindingsBox()->list()->count(), std::size_t(10));
    }

    void newProfileSheet() {
        Screen s;
        s.click("tap.newProfile");
        ProfileNameSheet* sheet = s.view.newProfileSheet();
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->field()->placeholderText(), QStringLiteral("e.g. Work, Personal, Gaming"));
        QVERIFY(!sheet->confirmButton()->isEnabled());
        // Spaces and tabs only: neither the button nor Return creates anything.
        Screen::type(sheet, QStringLiteral(" \t "));
        QVERIFY(!sheet->confirmButton()->isEnabled());
        QTest::keyClick(sheet->field(), Qt::Key_Return);
        Screen::settle();
        QCOMPARE(s.store.profiles().size(), std::size_t(1));
        QVERIFY(s.view.showingNewProfileSheet());

        Screen::type(sheet, QStringLiteral("  Gaming\t"));
        QCOMPARE(s.view.newProfileName(), QStringLiteral("  Gaming\t"));
        QTest::keyClick(sheet->field(), Qt::Key_Return);
        Screen::settle();
        QVERIFY(!s.view.showingNewProfileSheet());
        QVERIFY(!s.view.newProfileSheet());
        QCOMPARE(s.names(), (QStringList{"Default", "Gaming"}));
        QCOMPARE(s.store.activeProfile()->bindings.size(), std::size_t(10));
        QCOMPARE(s.picker()->currentText(), QStringLiteral("Gaming"));

        // Cancel changes nothing; the typed name stays until New Profile is pressed again.
        s.click("tap.newProfile");
        Screen::type(s.view.newProfileSheet(), QStringLiteral("Draft"));
        s.view.newProfileSheet()->cancelButton()->click();
        Screen::settle();
        QCOMPARE(s.store.profiles().size(), std::size_t(2));
        QCOMPARE(s.view.newProfileName(), QStringLiteral("Draft"));
        s.click("tap.newProfile");
        QCOMPARE(s.view.newProfileName(), QString());
        QCOMPARE(s.view.newProfileSheet()->name(), QString());
        QTest::keyClick(s.view.newProfileSheet(), Qt::Key_Escape);
        Screen::settle();
        QVERIFY(!s.view.showingNewProfileSheet());
    }

    void renameSheet() {
        Screen s;
        s.store.renameProfile(s.store.activeProfileId(), QStringLiteral("Travel"));
        s.click("tap.renameProfile");
        ProfileNameSheet* sheet = s.view.renameProfileSheet();
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->name(), QStringLiteral("Travel"));
        QCOMPARE(s.view.renamingProfileName(), QStringLiteral("Travel"));
        Screen::type(sheet, QStringLiteral("Changed"));
        sheet->cancelButton()->click();
        Screen::settle();
        QVERIFY(!s.view.renamingProfileId());
        QCOMPARE(s.names(), QStringList{"Travel"});

        s.click("tap.renameProfile");
        Screen::type(s.view.renameProfileSheet(), QStringLiteral("  "));
        QVERIFY(!s.view.renameProfileSheet()->confirmButton()->isEnabled());
        Screen::type(s.view.renameProfileSheet(), QStringLiteral(" Desk "));
        s.view.renameProfileSheet()->confirmButton()->click();
        Screen::settle();
        QCOMPARE(s.names(), QStringList{"Desk"});
        QCOMPARE(s.picker()->currentText(), QStringLiteral("Desk"));

        // The sheet closes when its profile goes away, whoever removed it.
        s.store.createProfile(QStringLiteral("Other"));
        s.click("tap.renameProfile");
        QVERIFY(s.view.renameProfileSheet());
        s.store.removeProfile(s.store.activeProfileId());
        Screen::settle();
        QVERIFY(!s.view.renameProfileSheet());
        QVERIFY(!s.view.renamingProfileId());
    }

    void editorFollowsTheActiveProfile() {
        Screen s;
        const QUuid other = s.store.createProfile(QStringLiteral("Other"));
        s.choose(0);
        const TapPositionMapping third = s.store.activeProfile()->bindings[2];
        s.view.bindingsBox()->list()->row(2)->editButton()->click();
        QCOMPARE(s.view.editingMappingId(), third.id);
        QCOMPARE(s.view.editingBinding(), third);
        BindingEditorSheet* editor = s.view.bindingEditor();
        QVERIFY(editor && editor->isVisible());
        QVERIFY(editor->mode().isEdit());
        QCOMPARE(editor->mode().editing->id, third.id);

        // A switch from the menu: the picker follows and the editor of a binding that is no
        // longer in the active profile closes.
        s.store.switchTo(other);
        QCOMPARE(s.pickerId(), other);
        QVERIFY(!s.view.editingBinding());
        Screen::settle();
        QVERIFY(!s.view.bindingEditor());
        QVERIFY(!s.view.editingMappingId());

        // Add Binding presents the editor for a new binding; closing it ends that.
        s.click("tap.addBinding");
        QVERIFY(s.view.showingAddBinding());
        QVERIFY(s.view.bindingEditor() && !s.view.bindingEditor()->mode().isEdit());
        QTest::keyClick(s.view.bindingEditor(), Qt::Key_Escape);
        Screen::settle();
        QVERIFY(!s.view.showingAddBinding());
        QVERIFY(!s.view.bindingEditor());
    }

    // The editor lives on the window; a screen that goes away takes its editor along.
    void anOpenEditorGoesWithTheScreen() {
        CoordinatorFixture f;
        QWidget window;
        auto* view = new TapSettingsView(*f.coordinator, nullptr, &window);
        window.show();
        view->findChild<QPushButton*>(QStringLiteral("tap.addBinding"))->click();
        QPointer<BindingEditorSheet> editor = view->bindingEditor();
        QVERIFY(editor);
        QCOMPARE(editor->parentWidget(), &window);
        delete view;
        QVERIFY(!editor);
    }

    void exportFilenames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("separators") << "a/b:c\\d"
                                    << "Dabswell-a-b-c-d.json";
        QTest::newRow("plain") << "Work"
                               << "Dabswell-Work.json";
        QTest::newRow("two in a row") << "a//b"
                                      << "Dabswell-a--b.json";
        QTest::newRow("nothing else changes") << " x*y "
                                              << "Dabswell- x*y .json";
    }
    void exportFilenames() {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QCOMPARE(TapSettingsView::exportFilenameFor(name), file);
    }

    void exportThroughTheSaveDialog() {
        Screen s;
        QTemporaryDir dir;
        s.store.renameProfile(s.store.activeProfileId(), QStringLiteral("a/b:c\\d"));
        s.click("tap.exportProfile");
        QVERIFY(s.view.showingExporter());
        QCOMPARE(s.view.exportFilename(), QStringLiteral("Dabswell-a-b-c-d.json"));
        QVERIFY(s.view.exportDocument());
        QFileDialog* panel = s.view.exportPanel();
        QVERIFY(panel && panel->isVisible());
        QCOMPARE(panel->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(QFileInfo(panel->selectedFiles().value(0)).fileName(),
                 QStringLiteral("Dabswell-a-b-c-d.json"));
        panel->reject();
        Screen::settle();
        QVERIFY(!s.view.exportDocument());
        QVERIFY(!s.view.showingExporter());

        s.click("tap.exportProfile");
        const QString path = dir.filePath(QStringLiteral("out.json"));
        s.view.exportPanel()->selectFile(path);
        static_cast<QDialog*>(s.view.exportPanel())->accept();
        Screen::settle();
        QVERIFY(!s.view.exportDocument());
        const auto written = ProfileJSONDocument::readFile(path);
        QVERIFY(written);
        const auto decoded = ProfileExport::decoded(*written, true);
        QVERIFY(decoded);
        QCOMPARE(decoded->profile, *s.store.activeProfile());

        // A file that cannot be written is said so, not passed over.
        const QString blocker = writeFile(dir, QStringLiteral("plain"), "x");
        s.click("tap.exportProfile");
        s.view.exportPanel()->selectFile(blocker + QStringLiteral("/out.json"));
        static_cast<QDialog*>(s.view.exportPanel())->accept();
        Screen::settle();
        QVERIFY(!s.view.exportDocument());
        auto* failed = s.view.findChild<QMessageBox*>(QStringLiteral("tap.exportFailedAlert"));
        QVERIFY(failed && failed->isVisible());
        QCOMPARE(failed->text(), QStringLiteral("Export failed"));
        QCOMPARE(failed->informativeText(), QStringLiteral("Couldn't write that file."));
    }

    void importOutcomes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("not JSON") << QByteArray("hello")
                                  << "This file couldn't be read as a Dabswell profile.";
        QTest::newRow("too new")
            << QByteArray(R"({"format":"dabswell.profile","version":2,)"
                          R"("exportedAt":"2024-01-01T00:00:00Z",)"
                          R"("profile":{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF",)"
                          R"("name":"N","bindings":[]}})")
            << "This profile was exported by a newer version of Dabswell (format v2). Update "
               "Dabswell and try again.";
        QTest::newRow("larger than any profile")
            << QByteArray(ProfileJSONDocument::kMaxFileSize + 1, ' ') << "Couldn't read that file.";
    }
    void importOutcomes() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        Screen s;
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("p.json"), bytes);
        s.view.handleImportResult({std::nullopt, {path}});
        QCOMPARE(s.view.importErrorMessage(), message);
        QMessageBox* alert = s.view.importAlert();
        QVERIFY(alert && alert->isVisible());
        QCOMPARE(alert->text(), QStringLiteral("Import failed"));
        QCOMPARE(alert->informativeText(), message);
        QCOMPARE(s.store.profiles().size(), std::size_t(1));
        QTest::keyClick(alert, Qt::Key_Escape);
        Screen::settle();
        QVERIFY(!s.view.importErrorMessage());
        QVERIFY(!s.view.importAlert());
    }

    void unreadableFiles() {
        Screen s;
        QTemporaryDir dir;
        const QString gone = writeFile(dir, QStringLiteral("gone.json"), "{}");
        QFile::remove(gone);
        for (const QString& path : {dir.path(), gone}) {
            s.view.handleImportResult({std::nullopt, {path}});
            QCOMPARE(s.view.importErrorMessage(), QStringLiteral("Couldn't read that file."));
            s.view.importAlert()->findChildren<QPushButton*>().front()->click();
            Screen::settle();
            QVERIFY(!s.view.importErrorMessage());
        }
        // A dialog that reports an error shows its text; one that returns nothing shows nothing.
        s.view.handleImportResult({QStringLiteral("The folder is gone."), {}});
        QCOMPARE(s.view.importErrorMessage(), QStringLiteral("The folder is gone."));
        QTest::keyClick(s.view.importAlert(), Qt::Key_Escape);
        Screen::settle();
        s.view.handleImportResult({});
        QVERIFY(!s.view.importErrorMessage());
        QVERIFY(!s.view.importAlert());
        QCOMPARE(s.store.profiles().size(), std::size_t(1));
    }

    void theSameFileTwiceThroughTheOpenDialog() {
        Screen s;
        QTemporaryDir dir;
        s.store.renameProfile(s.store.activeProfileId(), QStringLiteral("Work"));
        const QString path =
            writeFile(dir, QStringLiteral("w.json"), *s.store.exportActiveProfileData());
        for (int i = 0; i < 2; ++i) {
            s.click("tap.importProfile");
            QFileDialog* panel = s.view.importPanel();
            QVERIFY(panel && panel->isVisible());
            QCOMPARE(panel->fileMode(), QFileDialog::ExistingFile);
            panel->selectFile(path);
            static_cast<QDialog*>(panel)->accept();
            Screen::settle();
            QVERIFY(!s.view.showingImporter());
            QVERIFY(!s.view.importErrorMessage());
        }
        QCOMPARE(s.names(), (QStringList{"Work", "Work 2", "Work 3"}));
        QCOMPARE(s.store.activeProfileId(), s.store.profiles().back().id);
        QCOMPARE(s.picker()->currentText(), QStringLiteral("Work 3"));

        // Cancelling the open dialog changes nothing.
        s.click("tap.importProfile");
        s.view.importPanel()->reject();
        Screen::settle();
        QVERIFY(!s.view.importErrorMessage());
        QCOMPARE(s.store.profiles().size(), std::size_t(3));
    }
};

QTEST_MAIN(TapSettingsViewTest)
#include "TapSettingsViewTest.moc"
