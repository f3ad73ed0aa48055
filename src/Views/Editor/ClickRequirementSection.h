#pragma once

#include "Models/TapAction.h"

#include <QWidget>

class QCheckBox;

namespace dabswell {

class WrappingLabel;

// The binding editor's click block: the "Require trackpad click" toggle, what either setting
// means, and a heads-up when a toggle binding would fire on a light tap.
class ClickRequirementSection : public QWidget {
    Q_OBJECT
public:
    ClickRequirementSection(bool requireClick, TapAction action, QWidget* parent = nullptr);

    // From the editor; announces nothing.
    void setRequireClick(bool on);
    void setAction(TapAction action);

    QCheckBox* toggle() const { return toggle_; }

    static QString explanation(bool requireClick);

signals:
    // The user switched the toggle.
    void requireClickToggled(bool on);

private:
    void refresh();

    bool requireClick_;
    TapAction action_;
    QCheckBox* toggle_;
    WrappingLabel* explanation_;
    QWidget* headsUp_;
};

} // namespace dabswell
