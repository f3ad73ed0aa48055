#include "Views/ButtonStyles.h"

#include "Views/Style.h"

#include <QAbstractButton>
#include <QPalette>

namespace dabswell::ButtonStyles {

void makeProminent(QAbstractButton* button) {
    QPalette p = button->palette();
    // Active and inactive only: a disabled button keeps the plain disabled look.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Button, Style::accent());
        p.setColor(group, QPalette::ButtonText, Qt::white);
    }
    button->setPalette(p);
}

void makeSmall(QAbstractButton* button) {
    button->setFont(Style::font(Style::TextStyle::Caption));
}

} // namespace dabswell::ButtonStyles
