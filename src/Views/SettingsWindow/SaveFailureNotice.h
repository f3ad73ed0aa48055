#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class QLabel;

namespace dabswell {

class TapPositionMappings;
class UserDefaults;

// One line at the top of the settings window while changes are not reaching the file: a write
// that failed (a full disk, a folder that cannot be written) or a change of the profiles that
// the store refused. It shows once per failure, however many edits meet it, and hides as soon
// as a write succeeds.
class SaveFailureNotice : public QWidget {
    Q_OBJECT
public:
    SaveFailureNotice(UserDefaults& defaults, TapPositionMappings& store,
                      QWidget* parent = nullptr);

    // What it says, or absent while it is hidden.
    std::optional<QString> text() const;

private:
    void refresh();

    UserDefaults& defaults_;
    // The store may go before the window at the end of the run.
    QPointer<TapPositionMappings> store_;
    QLabel* label_ = nullptr;
};

} // namespace dabswell
