#pragma once

#include <QLabel>

namespace dabswell {

// A label whose text wraps and which is exactly as tall as its text is for the width it gets:
// never cut, never padded. Layouts give it its height for the current width; a width change
// asks them again.
class WrappingLabel : public QLabel {
    Q_OBJECT
public:
    explicit WrappingLabel(const QString& text = QString(), QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int naturalWidth() const;

    int lastWidth_ = -1;
};

} // namespace dabswell
