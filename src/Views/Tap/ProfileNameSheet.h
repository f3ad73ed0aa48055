#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace dabswell {

// The sheet in which a profile is named: a headline, an optional note, the name field and
// Cancel with the confirming button, which is the default and stays disabled while the
// name is empty or only spaces and tabs.
class ProfileNameSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 360;

    struct Texts {
        QString title;
        QString note; // empty: no note
        QString placeholder;
        QString confirm;
    };

    ProfileNameSheet(const Texts& texts, const QString& name, QWidget* parent = nullptr);

    QString name() const;
    QLineEdit* field() const { return field_; }
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* cancelButton() const { return cancel_; }

signals:
    void nameEdited(const QString& name);

private:
    void refreshConfirm();

    QLineEdit* field_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* confirm_ = nullptr;
};

} // namespace dabswell
