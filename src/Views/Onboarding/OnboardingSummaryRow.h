#pragma once

#include "Views/Look/RoundedBox.h"

class QLabel;

namespace dabswell {

class SymbolLabel;

// One line of the walkthrough's closing summary: a green check or an orange warning, the
// label, and the value at the trailing edge.
class OnboardingSummaryRow : public RoundedBox {
    Q_OBJECT
public:
    OnboardingSummaryRow(const QString& label, QWidget* parent = nullptr);

    void setValue(const QString& value, bool ok);
    QString value() const;
    bool ok() const { return ok_; }
    QString symbolName() const;

private:
    SymbolLabel* icon_ = nullptr;
    QLabel* value_ = nullptr;
    bool ok_ = true;
};

} // namespace dabswell
