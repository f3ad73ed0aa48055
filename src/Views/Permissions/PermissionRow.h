#pragma once

#include "Views/Look/RoundedBox.h"
#include "Views/Permissions/PermissionStatus.h"

class QPushButton;

namespace dabswell {

class CapsuleTag;
class SymbolLabel;
class WrappingLabel;

// One permission on the Permissions screen: its status icon, symbol, title and status tag,
// what it is for, and the Grant and Reveal buttons. Object names end in the row's key.
class PermissionRow : public RoundedBox {
    Q_OBJECT
public:
    PermissionRow(const QString& key, const QString& symbolName, const QString& title,
                  const QString& description, PermissionStatus::Status status,
                  QWidget* parent = nullptr);

    void setStatus(PermissionStatus::Status status);
    PermissionStatus::Status status() const { return status_; }

    // Why it is not granted, shown below the description; empty hides it.
    void setReason(const QString& reason);

signals:
    void grantClicked();
    void revealClicked();

private:
    PermissionStatus::Status status_;
    SymbolLabel* statusIcon_ = nullptr;
    WrappingLabel* reason_ = nullptr;
    CapsuleTag* tag_ = nullptr;
};

} // namespace dabswell
