#include "Views/Permissions/OpenFailureAlert.h"

#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace dabswell {

QString OpenFailureAlert::message(const OpenResult& result, Subject subject) {
    if (result.opened())
        return {};
    if (subject == Subject::fileViewer)
        return QStringLiteral("No file manager could show Dabswell (%1): on X11 Dabswell needs "
                              "no permission, so it need not be added to any list.")
            .arg(result.error);
    if (result.outcome == OpenResult::Outcome::noSettingsPanel)
        return subject == Subject::keyboardShortcuts
                   ? QStringLiteral("This desktop has no keyboard shortcuts panel: on X11 "
                                    "Dabswell switches desktops itself, so no shortcut is "
                                    "needed.")
                   : QStringLiteral("This desktop has no such settings panel: on X11 Dabswell "
                                    "needs no permission here.");
    return QStringLiteral("The settings panel could not be opened: %1").arg(result.error);
}

void OpenFailureAlert::showIfFailed(const std::optional<OpenResult>& result, Subject subject,
                                    QWidget* parent) {
    if (!result || result->opened())
        return;
    auto* box = new QMessageBox(parent ? parent->window() : nullptr);
    box->setObjectName(QStringLiteral("openFailedAlert"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box->setIcon(QMessageBox::Information);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(QStringLiteral("Dabswell"));
    box->setText(message(*result, subject));
    QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    ok->setObjectName(QStringLiteral("openFailedOk"));
    box->setEscapeButton(ok);
    box->open();
}

} // namespace dabswell
