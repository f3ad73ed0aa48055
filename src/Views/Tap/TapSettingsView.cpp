#include "Views/Tap/TapSettingsView.h"

#include "Managers/AppCoordinator.h"
#include "Models/TapPositionMappings.h"
#include "Platform/CFormat.h"
#include "Views/Editor/BindingEditorSheet.h"
#include "Views/Look/ButtonStyles.h"
#include "Views/Look/Labels.h"
#include "Views/Look/Style.h"
#include "Views/Look/Symbols.h"
#include "Views/Look/WrappingLabel.h"
#include "Views/Tap/BindingsBox.h"
#include "Views/Tap/ProfileNameSheet.h"
#include "Views/Tap/ProfilePicker.h"
#include "Views/Tap/WrappingRowLayout.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace dabswell {

namespace {
QPushButton* iconButton(const char* symbol, const char* name, const char* help, QWidget* parent,
                        ButtonStyles::Look look = ButtonStyles::Look::Bordered) {
    auto* b = ButtonStyles::make(QString(), QString::fromLatin1(symbol), look,
                                 ButtonStyles::Size::Small, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QString::fromUtf8(help));
    b->setAccessibleName(QString::fromUtf8(help));
    return b;
}

// Asks for a presented dialog to close once control is back in the event loop, so that a
// dialog is never closed from inside one of its own handlers. Its finished handler then
// runs the dismissal.
template <typename Dialog> void closeLater(QObject* context, const QPointer<Dialog>& dialog) {
    QPointer<Dialog> d = dialog;
    QMetaObject::invokeMethod(
        context,
        [d] {
            if (d && d->isVisible())
                d->reject();
        },
        Qt::QueuedConnection);
}

// Ends a presentation whose dialog has closed: forgets it and deletes it later.
template <typename Dialog> bool forget(QPointer<Dialog>& member, QObject* sender) {
    if (!member || member.data() != sender)
        return false;
    member->deleteLater();
    member = nullptr;
    return true;
}

QMessageBox* confirmation(const QString& title, const QString& message, const QString& destructive,
                          const char* name, QWidget* parent) {
    auto* box = new QMessageBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(message);
    QPushButton* act = box->addButton(destructive, QMessageBox::DestructiveRole);
    act->setObjectName(QStringLiteral("destructive"));
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    box->setEscapeButton(cancel);
    box->setDefaultButton(cancel);
    return box;
}

bool chose(QMessageBox* box, const char* name) {
    return box->clickedButton() && box->clickedButton()->objectName() == QString::fromLatin1(name);
}
} // namespace

TapSettingsView::TapSettingsView(AppCoordinator& coordinator, PlatformServices* platform,
                                 QWidget* parent)
    : QWidget(parent), store_(coordinator.positionMappings()), coordinator_(coordinator),
      platform_(platform) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("tap.scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Everything fits the narrowest window's width: the section scrolls up and down only.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("tap.content"));
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(20);
    stack->addWidget(makeProfileGroup());
    bindingsBox_ = new BindingsBox(
        store_,
        [this] {
            showingAddBinding_ = true;
            present();
        },
        [this](QUuid id) {
            editingMappingId_ = id;
            present();
        },
        content);
    stack->addWidget(bindingsBox_);
    stack->addWidget(makeResetRow());
    stack->addStretch(1);
    scroll->setWidget(content);

    connect(&coordinator_, &AppCoordinator::positionMappingsChanged, this,
            &TapSettingsView::refresh);
    refresh();
}

TapSettingsView::~TapSettingsView() {
    tearingDown_ = true;
    // The editor lives on the window, not on this screen: close it, so the recorder is
    // cancelled, and take it along.
    if (BindingEditorSheet* sheet = editor_.data()) {
        editor_ = nullptr;
        disconnect(sheet, nullptr, this, nullptr);
        sheet->reject();
        delete sheet;
    }
}

QWidget* TapSettingsView::host() {
    return window();
}

QWidget* TapSettingsView::makeProfileGroup() {
    auto* box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("tap.profileBox"));
    auto* column = new QVBoxLayout(box);
    column->setSpacing(8);

    auto* titleRow = new QHBoxLayout;
    auto* title = Labels::text(QStringLiteral("Profile"), Style::TextStyle::Headline,
                               Style::Foreground::Primary, box);
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    auto* create =
        ButtonStyles::make(QStringLiteral("New Profile"), QStringLiteral("plus"),
                           ButtonStyles::Look::Prominent, ButtonStyles::Size::Small, box);
    create->setObjectName(QStringLiteral("tap.newProfile"));
    create->setToolTip(QStringLiteral("Create a new profile"));
    connect(create, &QPushButton::clicked, this, [this] {
        newProfileName_.clear();
        showingNewProfileSheet_ = true;
        present();
    });
    titleRow->addWidget(create);
    column->addLayout(titleRow);

    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(4, 4, 4, 4);
    inner->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    picker_ = new ProfilePicker(box);
    picker_->setObjectName(QStringLiteral("tap.profilePicker"));
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(pickerEntries_.size()))
            store_.switchTo(pickerEntries_[static_cast<std::size_t>(index)].first);
    });
    row->addWidget(picker_);

    rename_ = iconButton("pencil", "tap.renameProfile", "Rename profile", box);
    connect(rename_, &QPushButton::clicked, this, [this] {
        const std::optional<TapProfile> active = store_.activeProfile();
        if (!active)
            return;
        renamingProfileId_ = active->id;
        renamingProfileName_ = active->name;
        present();
    });
    row->addWidget(rename_);
    delete_ = iconButton("trash", "tap.deleteProfile", "Delete profile", box,
                         ButtonStyles::Look::Destructive);
    connect(delete_, &QPushButton::clicked, this, [this] {
        const std::optional<TapProfile> active = store_.activeProfile();
        if (!active)
            return;
        confirmingDeleteProfileId_ = active->id;
        present();
    });
    row->addWidget(delete_);
    export_ = iconButton("square.and.arrow.up", "tap.exportProfile",
                         "Export this profile to a file you can share", box);
    connect(export_, &QPushButton::clicked, this, &TapSettingsView::beginExport);
    row->addWidget(export_);
    auto* import = iconButton("square.and.arrow.down", "tap.importProfile",
                              "Import a profile from a shared file", box);
    connect(import, &QPushButton::clicked, this, [this] {
        showingImporter_ = true;
        present();
    });
    row->addWidget(import);
    row->addStretch(1);
    inner->addLayout(row);

    auto* caption = Labels::wrapping(
        QStringLiteral("Each profile has its own bindings. Switch via the menu bar (Dabswell "
                       "icon) or Ctrl+1/Ctrl+2/Ctrl+3 for the first three profiles."),
        Style::TextStyle::Caption, Style::Foreground::Secondary, box);
    caption->setObjectName(QStringLiteral("tap.profileCaption"));
    inner->addWidget(caption);
    column->addLayout(inner);
    return box;
}

QWidget* TapSettingsView::makeResetRow() {
    auto* rowWidget = new QWidget(this);
    rowWidget->setObjectName(QStringLiteral("tap.resetRow"));
    // The two buttons side by side where the width allows, else one below the other.
    auto* row = new WrappingRowLayout(rowWidget, 8);
    const QString label = QStringLiteral("Reset to Default Layout (") +
                          cformat("%lld", static_cast<long long>(kDefaultLayoutCount)) +
                          QStringLiteral(" positions)");
    auto* reset =
        ButtonStyles::make(label, QStringLiteral("rectangle.split.2x1"),
                           ButtonStyles::Look::Bordered, ButtonStyles::Size::Regular, rowWidget);
    reset->setObjectName(QStringLiteral("tap.resetLayout"));
    connect(reset, &QPushButton::clicked, this,
            [this] { store_.resetToDefaultLayout(kDefaultLayoutCount); });
    row->addWidget(reset);
    auto* clear =
        ButtonStyles::make(QStringLiteral("Clear All Bindings"), QStringLiteral("trash"),
                           ButtonStyles::Look::Destructive, ButtonStyles::Size::Regular, rowWidget);
    clear->setObjectName(QStringLiteral("tap.clearAll"));
    connect(clear, &QPushButton::clicked, this, [this] {
        confirmingClearAll_ = true;
        present();
    });
    row->addWidget(clear);
    return rowWidget;
}

std::optional<TapPositionMapping> TapSettingsView::editingBinding() const {
    if (!editingMappingId_)
        return std::nullopt;
    const std::optional<TapProfile> active = store_.activeProfile();
    if (!active)
        return std::nullopt;
    for (const TapPositionMapping& b : active->bindings)
        if (b.id == *editingMappingId_)
            return b;
    return std::nullopt;
}

void TapSettingsView::setEditingBinding(const std::optional<TapPositionMapping>& binding) {
    editingMappingId_ = binding ? std::optional<QUuid>(binding->id) : std::nullopt;
    present();
}

std::optional<TapProfile> TapSettingsView::renameItem() const {
    if (!renamingProfileId_)
        return std::nullopt;
    for (const TapProfile& p : store_.profiles())
        if (p.id == *renamingProfileId_)
            return p;
    return std::nullopt;
}

void TapSettingsView::refresh() {
    refreshPicker();
    const bool active = store_.activeProfile().has_value();
    rename_->setVisible(active);
    delete_->setVisible(active);
    export_->setVisible(active);
    bindingsBox_->rebuild();
    present();
}

void TapSettingsView::refreshPicker() {
    std::vector<std::pair<QUuid, QString>> entries;
    entries.reserve(store_.profiles().size());
    for (const TapProfile& p : store_.profiles())
        entries.emplace_back(p.id, p.name);
    const QSignalBlocker quiet(picker_);
    if (entries != pickerEntries_) {
        pickerEntries_ = std::move(entries);
        picker_->clear();
        for (const auto& [id, name] : pickerEntries_)
            picker_->addProfile(name, id);
    }
    // Keyed by id: two profiles may carry the same name.
    picker_->setCurrentProfile(store_.activeProfileId());
}

void TapSettingsView::present() {
    if (tearingDown_)
        return;
    presentEditor();
    presentNewProfileSheet();
    presentRenameSheet();
    presentDeleteDialog();
    presentClearAllDialog();
    presentExportPanel();
    presentImportPanel();
    presentImportAlert();
}

void TapSettingsView::presentEditor() {
    const std::optional<TapPositionMapping> editing =
        showingAddBinding_ ? std::nullopt : editingBinding();
    const bool wanted = showingAddBinding_ || editing.has_value();
    if (editor_) {
        const BindingEditorSheet::Mode& mode = editor_->mode();
        const bool same =
            mode.isEdit() ? (editing && mode.editing->id == editing->id) : showingAddBinding_;
        if (!same)
            closeLater(this, editor_);
        return;
    }
    if (!wanted)
        return;
    const bool isEdit = editing.has_value();
    BindingEditorSheet::Mode mode =
        isEdit ? BindingEditorSheet::Mode::edit(*editing) : BindingEditorSheet::Mode::create();
    auto* sheet = new BindingEditorSheet(
        std::move(mode), store_, coordinator_.recorder(), coordinator_.trackpad(),
        coordinator_.clock(), [this, isEdit] { editorDismissed(isEdit); }, platform_, host());
    sheet->setObjectName(QStringLiteral("tap.bindingEditor"));
    sheet->setWindowModality(Qt::WindowModal);
    editor_ = sheet;
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        if (forget(editor_, sheet))
            present();
    });
    sheet->open();
}

void TapSettingsView::editorDismissed(bool wasEdit) {
    if (tearingDown_)
        return;
    if (wasEdit)
        editingMappingId_.reset();
    else
        showingAddBinding_ = false;
    present();
}

void TapSettingsView::presentNewProfileSheet() {
    if (newProfileSheet_) {
        if (!showingNewProfileSheet_)
            closeLater(this, newProfileSheet_);
        return;
    }
    if (!showingNewProfileSheet_)
        return;
    auto* sheet = new ProfileNameSheet(
        {QStringLiteral("New Profile"),
         QStringLiteral("Name your profile. It will start with 10 default seed positions you can "
                        "record into."),
         QStringLiteral("e.g. Work, Personal, Gaming"), QStringLiteral("Create")},
        newProfileName_, this);
    sheet->setObjectName(QStringLiteral("tap.newProfileSheet"));
    newProfileSheet_ = sheet;
    connect(sheet, &ProfileNameSheet::nameEdited, this,
            [this](const QString& name) { newProfileName_ = name; });
    connect(sheet, &QDialog::finished, this, [this, sheet](int result) {
        if (!forget(newProfileSheet_, sheet))
            return;
        if (result == QDialog::Accepted)
            store_.createProfile(newProfileName_);
        showingNewProfileSheet_ = false;
        present();
    });
    sheet->open();
}

void TapSettingsView::presentRenameSheet() {
    const bool wanted = renameItem().has_value();
    if (renameSheet_) {
        if (!wanted)
            closeLater(this, renameSheet_);
        return;
    }
    if (!wanted)
        return;
    auto* sheet = new ProfileNameSheet({QStringLiteral("Rename Profile"), QString(),
                                        QStringLiteral("Profile name"), QStringLiteral("Save")},
                                       renamingProfileName_, this);
    sheet->setObjectName(QStringLiteral("tap.renameProfileSheet"));
    renameSheet_ = sheet;
    connect(sheet, &ProfileNameSheet::nameEdited, this,
            [this](const QString& name) { renamingProfileName_ = name; });
    connect(sheet, &QDialog::finished, this, [this, sheet](int result) {
        if (!forget(renameSheet_, sheet))
            return;
        if (result == QDialog::Accepted && renamingProfileId_)
            store_.renameProfile(*renamingProfileId_, renamingProfileName_);
        renamingProfileId_.reset();
        present();
    });
    sheet->open();
}

void TapSettingsView::presentDeleteDialog() {
    const bool wanted = confirmingDeleteProfileId_.has_value();
    if (deleteDialog_) {
        if (!wanted)
            closeLater(this, deleteDialog_);
        return;
    }
    if (!wanted)
        return;
    QMessageBox* box = confirmation(
        QStringLiteral("Delete this profile?"),
        QStringLiteral("All bindings in this profile will be deleted. This cannot be undone."),
        QStringLiteral("Delete Profile"), "tap.deleteProfileDialog", this);
    deleteDialog_ = box;
    connect(box, &QDialog::finished, this, [this, box] {
        if (!forget(deleteDialog_, box))
            return;
        // The id is read now, and cleared however the dialog ended.
        if (chose(box, "destructive") && confirmingDeleteProfileId_)
            store_.removeProfile(*confirmingDeleteProfileId_);
        confirmingDeleteProfileId_.reset();
        present();
    });
    box->open();
}

void TapSettingsView::presentClearAllDialog() {
    if (clearAllDialog_) {
        if (!confirmingClearAll_)
            closeLater(this, clearAllDialog_);
        return;
    }
    if (!confirmingClearAll_)
        return;
    QMessageBox* box = confirmation(
        QStringLiteral("Clear all bindings in this profile?"),
        QStringLiteral("Every binding in the active profile will be removed. This can't be "
                       "undone."),
        QStringLiteral("Delete All"), "tap.clearAllDialog", this);
    clearAllDialog_ = box;
    connect(box, &QDialog::finished, this, [this, box] {
        if (!forget(clearAllDialog_, box))
            return;
        if (chose(box, "destructive"))
            store_.clearAllBindings();
        confirmingClearAll_ = false;
        present();
    });
    box->open();
}

QString TapSettingsView::exportFilenameFor(const QString& profileName) {
    QString safe = profileName;
    for (QChar c : {QLatin1Char('/'), QLatin1Char(':'), QLatin1Char('\\')})
        safe.replace(c, QLatin1Char('-'));
    return QStringLiteral("Dabswell-") + safe + QStringLiteral(".json");
}

void TapSettingsView::beginExport() {
    const std::optional<QByteArray> data = store_.exportActiveProfileData();
    if (!data)
        return;
    exportDocument_ = ProfileJSONDocument{*data};
    const std::optional<TapProfile> active = store_.activeProfile();
    exportFilename_ = exportFilenameFor(active ? active->name : QStringLiteral("Profile"));
    showingExporter_ = true;
    present();
}

namespace {
QString startFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}
} // namespace

void TapSettingsView::presentExportPanel() {
    if (exportPanel_) {
        if (!showingExporter_)
            closeLater(this, exportPanel_);
        return;
    }
    if (!showingExporter_)
        return;
    auto* panel = new QFileDialog(this);
    panel->setObjectName(QStringLiteral("tap.exportPanel"));
    panel->setWindowModality(Qt::WindowModal);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    panel->setNameFilters(ProfileJSONDocument::nameFilters());
    panel->setDefaultSuffix(ProfileJSONDocument::defaultSuffix());
    panel->setDirectory(startFolder());
    panel->selectFile(exportFilename_);
    exportPanel_ = panel;
    connect(panel, &QDialog::finished, this, [this, panel](int result) {
        if (!forget(exportPanel_, panel))
            return;
        const QStringList files = panel->selectedFiles();
        bool failed = false;
        if (result == QDialog::Accepted && !files.isEmpty() && exportDocument_)
            failed = !exportDocument_->write(files.front());
        exportDocument_.reset();
        showingExporter_ = false;
        present();
        // Here the program writes the file itself, so it says when that did not work.
        if (failed && !exportFailedAlert_) {
            auto* alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Export failed"),
                                          QStringLiteral("Couldn't write that file."),
                                          QMessageBox::NoButton, this);
            alert->setObjectName(QStringLiteral("tap.exportFailedAlert"));
            alert->setWindowModality(Qt::WindowModal);
            alert->setText(QStringLiteral("Export failed"));
            alert->setInformativeText(QStringLiteral("Couldn't write that file."));
            alert->setEscapeButton(alert->addButton(QStringLiteral("OK"), QMessageBox::RejectRole));
            exportFailedAlert_ = alert;
            connect(alert, &QDialog::finished, alert, &QObject::deleteLater);
            alert->open();
        }
    });
    panel->open();
}

void TapSettingsView::presentImportPanel() {
    if (importPanel_) {
        if (!showingImporter_)
            closeLater(this, importPanel_);
        return;
    }
    if (!showingImporter_)
        return;
    auto* panel = new QFileDialog(this);
    panel->setObjectName(QStringLiteral("tap.importPanel"));
    panel->setWindowModality(Qt::WindowModal);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setNameFilters(ProfileJSONDocument::nameFilters());
    panel->setDirectory(startFolder());
    importPanel_ = panel;
    connect(panel, &QDialog::finished, this, [this, panel](int result) {
        if (!forget(importPanel_, panel))
            return;
        showingImporter_ = false;
        ImportOutcome outcome;
        if (result == QDialog::Accepted)
            outcome.paths = panel->selectedFiles();
        handleImportResult(outcome);
    });
    panel->open();
}

void TapSettingsView::handleImportResult(const ImportOutcome& outcome) {
    if (outcome.error) {
        importErrorMessage_ = *outcome.error;
        present();
        return;
    }
    if (outcome.paths.isEmpty()) {
        present();
        return;
    }
    // There is no sandbox here: nothing to start or stop around the read.
    const std::optional<QByteArray> bytes = ProfileJSONDocument::readFile(outcome.paths.front());
    if (!bytes) {
        importErrorMessage_ = QStringLiteral("Couldn't read that file.");
        present();
        return;
    }
    const ProfileImportResult result = store_.importProfile(*bytes, true);
    if (!result.ok() && result.error)
        importErrorMessage_ = result.error->errorDescription();
    present();
}

void TapSettingsView::presentImportAlert() {
    if (importAlert_) {
        if (!importErrorMessage_)
            closeLater(this, importAlert_);
        return;
    }
    if (!importErrorMessage_)
        return;
    auto* alert = new QMessageBox(this);
    alert->setObjectName(QStringLiteral("tap.importFailedAlert"));
    alert->setWindowModality(Qt::WindowModal);
    alert->setIcon(QMessageBox::Warning);
    alert->setWindowTitle(QStringLiteral("Import failed"));
    alert->setText(QStringLiteral("Import failed"));
    alert->setTextFormat(Qt::PlainText);
    alert->setInformativeText(*importErrorMessage_);
    QPushButton* ok = alert->addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
    alert->setEscapeButton(ok);
    alert->setDefaultButton(ok);
    importAlert_ = alert;
    connect(alert, &QDialog::finished, this, [this, alert] {
        if (!forget(importAlert_, alert))
            return;
        importErrorMessage_.reset();
        present();
    });
    alert->open();
}

} // namespace dabswell
