#pragma once

namespace dabswell {

// Screen-recording access, which decides whether window titles can be read.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;

    // Linux: titles are readable on X11, so granted (true).
    virtual bool preflightAccess() const = 0;
    // Asks the system for access (it may show a prompt); the answer at the time of asking.
    // Linux: true, no prompt.
    virtual bool requestAccess() = 0;
};

} // namespace dabswell
