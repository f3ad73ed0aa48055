#include "Views/SettingsWindow/NoTrayAlert.h"

#include <QMessageBox>
#include <QPushButton>

namespace dabswell {

QMessageBox* NoTrayAlert::show(QWidget& window) {
    // The window is the only way in: a closed one comes back with the alert.
    if (!window.isVisible())
        window.show();
    auto* box = new QMessageBox(&window);
    box->setObjectName(QStringLiteral("noTrayAlert"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Information);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(QStringLiteral("Dabswell"));
    box->setText(QString::fromUtf8(kText));
    box->setInformativeText(QString::fromUtf8(kInformativeText));
    QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    ok->setObjectName(QStringLiteral("noTrayOk"));
    box->setEscapeButton(ok);
    box->open();
    return box;
}

} // namespace dabswell
