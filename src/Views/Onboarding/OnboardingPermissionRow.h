#pragma once

#include "Views/Look/RoundedBox.h"
#include "Views/Permissions/PermissionStatus.h"

class QPushButton;

namespace dabswell {

class CapsuleTag;
class SymbolLabel;
class WrappingLabel;

// One permission on the walkthrough's permissions step: status icon, coloured symbol, title,
// status tag (its own wording while not granted), description and the Grant button. Object
// names end in the row's key.
class OnboardingPermissionRow : public RoundedBox {
    Q_OBJECT
public:
    OnboardingPermissionRow(const QString& key, const QString& icon, const QColor& color,
                            const QString& title, const QString& tag, const QString& description,
                            QWidget* parent = nullptr);

    void setGranted(PermissionStatus::Status granted);
    PermissionStatus::Status granted() const { return granted_; }

    // Why it is not granted, shown below the description; empty hides it.
    void setReason(const QString& reason);

signals:
    void grantClicked();

private:
    QString tag_;
    PermissionStatus::Status granted_;
    SymbolLabel* statusIcon_ = nullptr;
    WrappingLabel* reason_ = nullptr;
    CapsuleTag* statusTag_ = nullptr;
    QPushButton* grant_ = nullptr;
};

} // namespace dabswell
