#pragma once

#include <QAbstractButton>
#include <cstdint>

namespace dabswell {

// One window of the window picker: a button over its whole area with the window's number and
// current title, tinted more strongly when it is the bound window.
class WindowPickerRow : public QAbstractButton {
    Q_OBJECT
public:
    WindowPickerRow(std::uint32_t windowID, const QString& title, bool bound,
                    QWidget* parent = nullptr);

    std::uint32_t windowID() const { return windowID_; }
    bool isBound() const { return bound_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::uint32_t windowID_;
    bool bound_;
};

} // namespace dabswell
