#pragma once

#include "Models/TapPositionMapping.h"
#include "Models/TapProfile.h"
#include "Views/Editor/BindingEditorSheet.h"
#include "Views/Tap/ProfileJSONDocument.h"
#include "Views/Tap/ProfileNameSheet.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QWidget>
#include <optional>

class QPushButton;

namespace dabswell {

class AppCoordinator;
class BindingsBox;
class ProfilePicker;
class TapPositionMappings;
struct PlatformServices;

// The Tap section: the profile box (pick, create, rename, delete, export, import), the
// bindings box and the reset row. It holds presentation state only; every change of data goes
// through the profile store, and the screen follows the store whoever changed it. Each sheet
// and dialog is shown exactly while its state asks for it, and closing it by any means clears
// that state.
class TapSettingsView : public QWidget {
    Q_OBJECT
public:
    // What the open dialog reports: an error text, or the chosen files (none: cancelled).
    struct ImportOutcome {
        std::optional<QString> error;
        QStringList paths;
        friend bool operator==(const ImportOutcome&, const ImportOutcome&) = default;
    };

    static constexpr qint64 kDefaultLayoutCount = 10;

    TapSettingsView(AppCoordinator& coordinator, PlatformServices* platform = nullptr,
                    QWidget* parent = nullptr);
    ~TapSettingsView() override;

    // The view state.
    bool showingAddBinding() const { return showingAddBinding_; }
    const std::optional<QUuid>& editingMappingId() const { return editingMappingId_; }
    bool showingNewProfileSheet() const { return showingNewProfileSheet_; }
    const QString& newProfileName() const { return newProfileName_; }
    const std::optional<QUuid>& renamingProfileId() const { return renamingProfileId_; }
    const QString& renamingProfileName() const { return renamingProfileName_; }
    const std::optional<QUuid>& confirmingDeleteProfileId() const {
        return confirmingDeleteProfileId_;
    }
    bool confirmingClearAll() const { return confirmingClearAll_; }
    bool showingExporter() const { return showingExporter_; }
    bool showingImporter() const { return showingImporter_; }
    const std::optional<ProfileJSONDocument>& exportDocument() const { return exportDocument_; }
    const QString& exportFilename() const { return exportFilename_; }
    const std::optional<QString>& importErrorMessage() const { return importErrorMessage_; }

    // The binding of the active profile whose editor is shown, and the profile being renamed.
    std::optional<TapPositionMapping> editingBinding() const;
    void setEditingBinding(const std::optional<TapPositionMapping>& binding);
    std::optional<TapProfile> renameItem() const;
    bool deleteDialogPresented() const { return confirmingDeleteProfileId_.has_value(); }

    // The export button's action, and what the open dialog's outcome leads to.
    void beginExport();
    void handleImportResult(const ImportOutcome& outcome);

    // "Dabswell-<name>.json", each "/", ":" and "\" of the name made a "-".
    static QString exportFilenameFor(const QString& profileName);

    // What is presented now (absent when nothing is).
    BindingsBox* bindingsBox() const { return bindingsBox_; }
    ProfileNameSheet* newProfileSheet() const { return newProfileSheet_; }
    ProfileNameSheet* renameProfileSheet() const { return renameSheet_; }
    QMessageBox* deleteDialog() const { return deleteDialog_; }
    QMessageBox* clearAllDialog() const { return clearAllDialog_; }
    QFileDialog* exportPanel() const { return exportPanel_; }
    QFileDialog* importPanel() const { return importPanel_; }
    QMessageBox* importAlert() const { return importAlert_; }
    BindingEditorSheet* bindingEditor() const { return editor_; }

private:
    QWidget* makeProfileGroup();
    QWidget* makeResetRow();
    void refresh();
    void refreshPicker();
    void present();
    void presentEditor();
    void presentNewProfileSheet();
    void presentRenameSheet();
    void presentDeleteDialog();
    void presentClearAllDialog();
    void presentExportPanel();
    void presentImportPanel();
    void presentImportAlert();
    void editorDismissed(bool wasEdit);
    QWidget* host();

    TapPositionMappings& store_;
    AppCoordinator& coordinator_;
    PlatformServices* platform_;

    bool showingAddBinding_ = false;
    std::optional<QUuid> editingMappingId_;
    bool showingNewProfileSheet_ = false;
    QString newProfileName_;
    std::optional<QUuid> renamingProfileId_;
    QString renamingProfileName_;
    std::optional<QUuid> confirmingDeleteProfileId_;
    bool confirmingClearAll_ = false;
    bool showingExporter_ = false;
    bool showingImporter_ = false;
    std::optional<ProfileJSONDocument> exportDocument_;
    QString exportFilename_ = QStringLiteral("DabswellProfile.json");
    std::optional<QString> importErrorMessage_;

    ProfilePicker* picker_ = nullptr;
    QPushButton* rename_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* export_ = nullptr;
    BindingsBox* bindingsBox_ = nullptr;
    std::vector<std::pair<QUuid, QString>> pickerEntries_;

    QPointer<ProfileNameSheet> newProfileSheet_;
    QPointer<ProfileNameSheet> renameSheet_;
    QPointer<QMessageBox> deleteDialog_;
    QPointer<QMessageBox> clearAllDialog_;
    QPointer<QFileDialog> exportPanel_;
    QPointer<QFileDialog> importPanel_;
    QPointer<QMessageBox> importAlert_;
    QPointer<QMessageBox> exportFailedAlert_;
    QPointer<BindingEditorSheet> editor_;
    bool tearingDown_ = false;
};

} // namespace dabswell
