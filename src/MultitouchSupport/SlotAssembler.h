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
    AxisRange toolType;   // ABS_MT_TOOL_TYPE
    AxisRange pressure;   // ABS_PRESSURE, the whole pad's
    AxisRange toolWidth;  // ABS_TOOL_WIDTH, the whole pad's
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

    // Where a contact's length comes from, in the order the device description allows.
    enum class LengthSource {
        TouchMajorResolution, // touch major with a resolution of its own
        TouchMajorSurface,    // touch major in position units (the kernel's convention)
        TouchMajorRange,      // touch major of unknown unit: its range spans the pad's short side
        ToolWidth,            // only the pad-wide tool width
        None                  // no size at all: 0, never a palm
    };
    LengthSource lengthSource() const { return lengthSource_; }

    // Millimetres of a touch-major (or tool-width) reading; 0 when the pad reports no size.
    double lengthMillimetres(int value) const;
    double size(int pressure, int touchMajor, int touchMinor) const;

    // What a contact that the firmware flags as a palm reads at least: above the threshold
    // slider's top, so the palm gate drops it whatever the threshold.
    static constexpr double kFlaggedPalmMillimetres = 30.0;

private:
    struct Slot {
        struct Values {
            int x = 0, y = 0, major = 0, minor = 0, pressure = 0, toolType = 0, width = 0;
        };
        int trackingId = -1;
        Values now;
        bool delivered = false; // a record of this contact went out in an earlier frame
        // A contact that ended in the frame being gathered, reported once as lifting.
        int endedId = -1;
        Values ended;
    };
    void endContact(Slot& slot);
    void buildFrame(double time);
    MTFinger record(int id, int state, const Slot::Values& values, double time) const;

    TouchpadAxes axes_;
    LengthSource lengthSource_ = LengthSource::None;
    double millimetresPerUnit_ = 0.0; // of the length source
    double positionUnitsPerMm_ = 1.0;
    int padToolWidth_ = 0;
    int deliveredToolWidth_ = 0; // as of the last frame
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
