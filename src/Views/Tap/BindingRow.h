#pragma once

#include "Models/TapPositionMapping.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QUuid>
#include <QWidget>
#include <cstddef>
#include <functional>

class QPushButton;

namespace dabswell {

// One binding in the bindings box: its colour dot, its action's symbol, its name, action line
// and status line, and an Edit button. The texts are painted, so a long list builds quickly.
class BindingRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDotSide = 14;
    static constexpr int kIconSlot = 24;
    static constexpr int kIconSize = 16;
    static constexpr int kSpacing = 12;
    // Space above and below the row's content.
    static constexpr int kPadding = 8;

    // Edit reports the id of the binding the row shows at that moment.
    explicit BindingRow(std::function<void(QUuid)> onEdit, QWidget* parent = nullptr);
    BindingRow(const TapPositionMapping& binding, std::size_t colorIndex,
               std::function<void(QUuid)> onEdit = {}, QWidget* parent = nullptr);

    // Shows another binding: rows are reused when the list changes.
    void setBinding(const TapPositionMapping& binding, std::size_t colorIndex);
    QUuid bindingId() const { return id_; }

    // What the row shows.
    const QString& name() const { return name_; }
    const QString& actionName() const { return actionName_; }
    // The application after the arrow; empty when the row shows no arrow.
    const QString& appName() const { return appName_; }
    const QString& status() const { return status_; }
    QColor dotColor() const { return dotColor_; }
    QColor iconColor() const { return iconColor_; }
    QColor statusColor() const { return statusColor_; }
    const QString& symbolName() const { return symbolName_; }
    QPushButton* editButton() const { return edit_; }

    // "1 sample  •  match radius ≈ 0.10000", or the not-recorded note.
    static QString statusText(const TapPositionMapping& binding);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int textHeight() const;
    void refreshColours();

    QUuid id_;
    bool recorded_ = false;
    std::size_t colorIndex_ = 0;
    QString name_;
    QString actionName_;
    QString appName_;
    QString status_;
    QString symbolName_;
    QColor dotColor_;
    QColor iconColor_;
    QColor statusColor_;
    QPushButton* edit_ = nullptr;
    QPixmap icon_;
};

} // namespace dabswell
