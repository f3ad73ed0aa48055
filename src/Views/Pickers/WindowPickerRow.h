#pragma once

#include <QAbstractButton>
#include <cstdint>

class QLabel;

namespace dabswell {

// One window of the window picker: a button over its whole area with the window's number and
// current title, tinted more strongly when it is the bound window. Its accessible name is its
// two lines; the title line ends in "…" when it does not fit and shows whole as the tooltip.
class WindowPickerRow : public QAbstractButton {
    Q_OBJECT
public:
    WindowPickerRow(std::uint32_t windowID, const QString& title, bool bound,
                    QWidget* parent = nullptr);

    std::uint32_t windowID() const { return windowID_; }
    const QString& title() const { return title_; }
    bool isBound() const { return bound_; }
    void setBound(bool bound);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshMark();

    std::uint32_t windowID_;
    QString title_;
    bool bound_;
    QLabel* mark_;
};

} // namespace dabswell
