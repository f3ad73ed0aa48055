#include "Views/Look/ButtonPainter.h"

#include "Views/Look/ButtonStyles.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QStyleOptionButton>
#include <QVariant>
#include <QWidget>
#include <optional>

namespace dabswell {

namespace {
const char* const kInstanceProperty = "dabswell.buttonPainter";

// The look a widget of the kit carries; none for any other widget.
std::optional<ButtonStyles::Look> lookOf(const QWidget* widget) {
    if (!widget)
        return std::nullopt;
    const QString name = widget->property("buttonLook").toString();
    if (name == QLatin1String("prominent"))
        return ButtonStyles::Look::Prominent;
    if (name == QLatin1String("destructive"))
        return ButtonStyles::Look::Destructive;
    if (name == QLatin1String("bordered"))
        return ButtonStyles::Look::Bordered;
    return std::nullopt;
}

bool isSmall(const QWidget* widget) {
    return widget->property("controlSize").toString() == QLatin1String("small");
}

ButtonStyles::Colors colorsFor(ButtonStyles::Look look, const QStyleOption& option,
                               const QWidget* widget) {
    const QPalette palette = QApplication::palette(widget);
    return (option.state & QStyle::State_Enabled) ? ButtonStyles::colors(look, palette)
                                                  : ButtonStyles::disabledColors(palette);
}
} // namespace

ButtonPainter::ButtonPainter(QStyle* base) : QProxyStyle(base) {}

ButtonPainter* ButtonPainter::instance() {
    auto* app = qApp;
    if (!app)
        return nullptr;
    if (auto* existing =
            dynamic_cast<ButtonPainter*>(app->property(kInstanceProperty).value<QObject*>()))
        return existing;
    auto* painter = new ButtonPainter(QStyleFactory::create(QApplication::style()->name()));
    painter->setParent(app);
    app->setProperty(kInstanceProperty, QVariant::fromValue<QObject*>(painter));
    return painter;
}

void ButtonPainter::drawControl(ControlElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
    const std::optional<ButtonStyles::Look> look = lookOf(widget);
    if (!look) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    if (element == CE_PushButtonBevel) {
        const ButtonStyles::Colors c = colorsFor(*look, *option, widget);
        const bool pressed = option->state & (State_Sunken | State_On);
        const bool hovered = option->state & State_MouseOver;
        const bool focused = (option->state & State_HasFocus) &&
                             (option->state & State_KeyboardFocusChange) &&
                             (option->state & State_Enabled);
        const qreal pen = focused ? 2.0 : 1.0;
        const QRectF face = QRectF(option->rect).adjusted(pen / 2, pen / 2 + 1, -pen / 2, -pen / 2);
        const qreal radius = isSmall(widget) ? 4.0 : 5.0;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(focused ? c.focusBorder : c.border, pen));
        painter->setBrush(pressed ? c.pressedFace : hovered ? c.hoverFace : c.face);
        painter->drawRoundedRect(face, radius, radius);
        painter->restore();
        return;
    }
    if (element == CE_PushButtonLabel) {
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            QStyleOptionButton label = *button;
            const ButtonStyles::Colors c = colorsFor(*look, *option, widget);
            for (QPalette::ColorGroup group :
                 {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                label.palette.setColor(group, QPalette::ButtonText, c.text);
            QProxyStyle::drawControl(element, &label, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void ButtonPainter::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    // The bevel draws the focus ring itself.
    if (element == PE_FrameFocusRect && lookOf(widget))
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QSize ButtonPainter::sizeFromContents(ContentsType type, const QStyleOption* option,
                                      const QSize& contents, const QWidget* widget) const {
    if (type == CT_PushButton && lookOf(widget) && isSmall(widget)) {
        // The small control size: its text and symbol with a little room, no minimum width.
        return contents + QSize(16, 8);
    }
    return QProxyStyle::sizeFromContents(type, option, contents, widget);
}

} // namespace dabswell
