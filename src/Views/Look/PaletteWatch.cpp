#include "Views/Look/PaletteWatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace dabswell {

namespace {
const char* const kWatchProperty = "dabswell.paletteWatch";
const char* const kFollowsProperty = "dabswell.followsPalette";
} // namespace

PaletteWatch::PaletteWatch(QObject* application) : QObject(application) {
    application->setProperty(kWatchProperty, QVariant::fromValue<QObject*>(this));
    application->installEventFilter(this);
}

void PaletteWatch::follow(QWidget* widget, std::function<void()> restyle) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || widget->property(kFollowsProperty).toBool())
        return;
    auto* watch =
        qobject_cast<PaletteWatch*>(application->property(kWatchProperty).value<QObject*>());
    if (!watch)
        watch = new PaletteWatch(application);
    widget->setProperty(kFollowsProperty, true);
    connect(watch, &PaletteWatch::changed, widget, std::move(restyle));
}

bool PaletteWatch::eventFilter(QObject* watched, QEvent* event) {
    // The application object hears of its new palette before any widget does.
    if (watched == parent() && event->type() == QEvent::ApplicationPaletteChange)
        emit changed();
    return QObject::eventFilter(watched, event);
}

} // namespace dabswell
