#include "Views/Look/FontWarmUp.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QThreadPool>

#include <fontconfig/fontconfig.h>

namespace dabswell {

// Qt's font database takes the configuration fontconfig holds as its current one.
FontWarmUp::FontWarmUp() : configuration_([] { FcInit(); }) {}

FontWarmUp::~FontWarmUp() {
    configuration_.join();
}

void FontWarmUp::loadDatabase() {
    QThreadPool::globalInstance()->start([] {
        QFontDatabase::families();
        // The fallback list of the font every screen starts from, shared by all threads.
        QFontMetrics(QGuiApplication::font()).height();
    });
}

} // namespace dabswell
