#pragma once

#include <QLabel>

namespace dabswell {

// A one-line plain-text label that never widens its layout: a text longer than the width it
// gets ends in "…", and its whole text is its tooltip and its accessible name. A line break in
// the text shows as a blank.
class ElidingLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidingLabel(const QString& text = QString(), QWidget* parent = nullptr);

    // The text on one line (line breaks as blanks); text() returns it too.
    void setText(const QString& text);
    // What is drawn: the text, cut to the width with "…" where it does not fit.
    QString shownText() const;
    bool isElided() const { return shownText() != text(); }

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace dabswell
