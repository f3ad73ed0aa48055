#pragma once

namespace dabswell::FontWarmUp {

// Loads the font database and the application font's fallbacks on a pool thread, while the
// GUI thread goes on starting up; the first window's text then finds them ready instead of
// reading every font's description itself. Qt's font database is guarded for use from any
// thread. Needs the QGuiApplication.
void start();

} // namespace dabswell::FontWarmUp
