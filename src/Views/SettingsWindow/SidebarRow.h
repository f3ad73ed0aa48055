#pragma once

#include <QAbstractButton>
#include <QIcon>

namespace dabswell {

// One plain row of the settings sidebar: symbol, title, and a rounded highlight when selected.
// The whole row rectangle takes the click.
class SidebarRow : public QAbstractButton {
    Q_OBJECT
public:
    SidebarRow(const QIcon& icon, const QString& title, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool selected_ = false;
};

} // namespace dabswell
