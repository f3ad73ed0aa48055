#pragma once

#include <thread>

namespace dabswell {

// The fonts load on other threads while the GUI thread goes on starting up, so the first
// window's text finds them ready instead of reading every font's description itself.
class FontWarmUp {
public:
    // Starts reading the font configuration and the font caches. Needs no application object,
    // so it can start before the QGuiApplication, whose construction takes as long.
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // Fills Qt's font database and the application font's fallbacks on a pool thread (Qt's
    // font database is guarded for use from any thread). Needs the QGuiApplication.
    void loadDatabase();

private:
    std::thread configuration_;
};

} // namespace dabswell
