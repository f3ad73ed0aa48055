#include "Views/FontWarmUp.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QThreadPool>

namespace dabswell::FontWarmUp {

void start() {
    QThreadPool::globalInstance()->start([] {
        QFontDatabase::families();
        // The fallback list of the font every screen starts from, shared by all threads.
        QFontMetrics(QGuiApplication::font()).height();
    });
}

} // namespace dabswell::FontWarmUp
