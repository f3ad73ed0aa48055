#pragma once

#include <QComboBox>

namespace dabswell {

// The Tap screen's profile picker. Names are shown as stored, on one line; a name longer than
// the box or the list is cut in the middle with "…", so names that differ only at the end stay
// apart, and the whole name is its tooltip and what a screen reader reads. Neither the box nor
// its list grows past kMaxWidth for a long name.
class ProfilePicker : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 360;
    static constexpr int kMinimumCharacters = 12;

    explicit ProfilePicker(QWidget* parent = nullptr);

    void addProfile(const QString& name, const QVariant& id);
    // Shows the entry of this id (none when no entry has it).
    void setCurrentProfile(const QVariant& id);
    // The text the closed box shows now.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int textWidth() const;
    void followCurrent();
};

} // namespace dabswell
