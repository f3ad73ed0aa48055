#pragma once

#include "MultitouchSupport/MTContact.h"

#include <cstdint>
#include <vector>

namespace dabswell::mt {

struct AxisRange {
    bool present = false;
    int minimum = 0;
    int maximum = 0;
    int resolution = 0; // units per millimetre; 0 when the device does not say
    friend bool operator==(const AxisRange&, const AxisRange&) = default;
};

// What the assembler needs to know of a touchpad.
struct TouchpadAxes {
    AxisRange x, y;       // ABS_MT_POSITION_X/Y
    AxisRange touchMajor; // ABS_MT_TOUCH_MAJOR
    AxisRange touchMinor; // ABS_MT_TOUCH_MINOR
    AxisRange mtPressure; // ABS_MT_PRESSURE
    AxisRange pressure;   // ABS_PRESSURE, the whole pad's
    int slotCount = 1;    // ABS_MT_SLOT maximum + 1
    int initialSlot = 0;  // ABS_MT_SLOT value when the device is opened
    friend bool operator==(const TouchpadAxes&, const TouchpadAxes&) = default;
};

// Turns the kernel's multitouch protocol B (slots) into contact frames: one frame per
// SYN_REPORT with one record per contact in slot order. A new contact's first record is a
// touch-down, later ones touching; a contact that ends gives one lifting record in the frame in
// which it ends. After SYN_DROPPED the next frame carries the resynchronised state only: a
// contact that ended meanwhile vanishes without a lifting record, so no tap is invented.
class SlotAssembler {
public:
    explicit SlotAssembler(const TouchpadAxes& axes);

    // Takes one event; true when it completed a frame, which frame() then holds.
    bool handle(std::uint16_t type, std::uint16_t code, std::int32_t value, double time = 0.0);
    const std::vector<MTFinger>& frame() const { return frame_; }

    // Forgets every contact (the device went away); the next frame starts from nothing.
    void reset();

    // Scale factors, exposed for the tests of their fallbacks.
    double majorAxisMillimetres(int value) const;
    double size(int pressure, int touchMajor, int touchMinor) const;

private:
    struct Slot {
        int trackingId = -1;
        int x = 0, y = 0, major = 0, minor = 0, pressure = 0;
        bool delivered = false; // a record of this contact went out in an earlier frame
        // A contact that ended in the frame being gathered, reported once as lifting.
        int endedId = -1;
        int endedX = 0, endedY = 0, endedMajor = 0, endedMinor = 0, endedPressure = 0;
    };
    void endContact(Slot& slot);
    void buildFrame(double time);
    MTFinger record(int id, int state, int x, int y, int major, int minor, int pressure,
                    double time) const;

    TouchpadAxes axes_;
    double unitsPerMm_ = 1.0;
    std::vector<Slot> slots_;
    std::vector<Slot> committed_; // the state after the last SYN_REPORT
    int currentSlot_ = 0;
    int committedSlot_ = 0;
    int padPressure_ = 0;
    bool dropped_ = false;
    std::int32_t frameNumber_ = 0;
    std::vector<MTFinger> frame_;
};

} // namespace dabswell::mt
