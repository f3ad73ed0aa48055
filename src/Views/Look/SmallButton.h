#pragma once

#include <QPushButton>

namespace dabswell {

// A push button with a leading symbol, in the bordered or the prominent (accent-filled) look,
// at the regular or the small control size.
class SmallButton : public QPushButton {
    Q_OBJECT
public:
    enum class Look { Bordered, Prominent };
    enum class Size { Regular, Small };

    SmallButton(const QString& text, const QString& symbolName, Look look, Size size = Size::Small,
                QWidget* parent = nullptr);

    Look look() const { return look_; }
    QString symbolName() const { return symbolName_; }

private:
    QString symbolName_;
    Look look_;
};

} // namespace dabswell
