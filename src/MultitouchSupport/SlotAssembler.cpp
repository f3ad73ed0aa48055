#include "MultitouchSupport/SlotAssembler.h"

#include <algorithm>
#include <linux/input-event-codes.h>

namespace dabswell::mt {

namespace {
// Most laptop touchpads are about 100 mm wide; used only when the device gives no resolution.
constexpr double kAssumedPadWidthMm = 100.0;
// Contact size spans 0..kMaxSize; a light fingertip lands in the lower part.
constexpr double kMaxSize = 1.5;

double fraction(const AxisRange& axis, int value) {
    if (!axis.present || axis.maximum <= axis.minimum)
        return 0.0;
    return std::clamp(static_cast<double>(value - axis.minimum) / (axis.maximum - axis.minimum),
                      0.0, 1.0);
}
} // namespace

SlotAssembler::SlotAssembler(const TouchpadAxes& axes)
    : axes_(axes), slots_(static_cast<size_t>(std::max(1, axes.slotCount))), committed_(slots_),
      currentSlot_(std::clamp(axes.initialSlot, 0, std::max(1, axes.slotCount) - 1)),
      committedSlot_(currentSlot_) {
    // Touch major is in surface units unless it has a resolution of its own.
    if (axes_.touchMajor.resolution > 0)
        unitsPerMm_ = axes_.touchMajor.resolution;
    else if (axes_.x.resolution > 0)
        unitsPerMm_ = axes_.x.resolution;
    else if (axes_.x.maximum > axes_.x.minimum)
        unitsPerMm_ = (axes_.x.maximum - axes_.x.minimum) / kAssumedPadWidthMm;
    frame_.reserve(slots_.size() * 2);
}

double SlotAssembler::majorAxisMillimetres(int value) const {
    if (!axes_.touchMajor.present)
        return 0.0; // unknown: never looks like a palm
    return value / unitsPerMm_;
}

double SlotAssembler::size(int pressure, int touchMajor, int touchMinor) const {
    if (axes_.mtPressure.present)
        return kMaxSize * fraction(axes_.mtPressure, pressure);
    if (axes_.touchMajor.present && axes_.touchMajor.maximum > 0) {
        // The contact's area against the largest the device can report.
        const double major = std::max(0, touchMajor);
        const double minor = axes_.touchMinor.present ? std::max(0, touchMinor) : major;
        const double maxMinor =
            axes_.touchMinor.present ? axes_.touchMinor.maximum : axes_.touchMajor.maximum;
        return kMaxSize *
               std::clamp(major * minor / (axes_.touchMajor.maximum * maxMinor), 0.0, 1.0);
    }
    if (axes_.pressure.present)
        return kMaxSize * fraction(axes_.pressure, padPressure_);
    return 0.0;
}

void SlotAssembler::reset() {
    for (Slot& slot : slots_)
        slot = Slot{};
    committed_ = slots_;
    dropped_ = false;
    frame_.clear();
}

void SlotAssembler::endContact(Slot& slot) {
    if (slot.trackingId < 0)
        return;
    // A contact never delivered began and ended within one frame: nothing to report.
    if (slot.delivered) {
        slot.endedId = slot.trackingId;
        slot.endedX = slot.x;
        slot.endedY = slot.y;
        slot.endedMajor = slot.major;
        slot.endedMinor = slot.minor;
        slot.endedPressure = slot.pressure;
    }
    slot.trackingId = -1;
    slot.delivered = false;
}

bool SlotAssembler::handle(std::uint16_t type, std::uint16_t code, std::int32_t value,
                           double time) {
    if (type == EV_SYN) {
        if (code == SYN_DROPPED) {
            // Discard the partial frame; the resynchronised state follows.
            slots_ = committed_;
            currentSlot_ = committedSlot_;
            dropped_ = true;
            return false;
        }
        if (code != SYN_REPORT)
            return false;
        buildFrame(time);
        return true;
    }
    if (type != EV_ABS)
        return false;
    if (code == ABS_MT_SLOT) {
        currentSlot_ = value;
        return false;
    }
    if (code == ABS_PRESSURE) {
        padPressure_ = value;
        return false;
    }
    if (currentSlot_ < 0 || currentSlot_ >= static_cast<int>(slots_.size()))
        return false; // a slot beyond what the device declared
    Slot& slot = slots_[static_cast<size_t>(currentSlot_)];
    switch (code) {
    case ABS_MT_TRACKING_ID:
        if (value == slot.trackingId)
            break;
        endContact(slot); // also when a new id replaces the old without -1 in between
        if (value >= 0)
            slot.trackingId = value;
        break;
    case ABS_MT_POSITION_X:
        slot.x = value;
        break;
    case ABS_MT_POSITION_Y:
        slot.y = value;
        break;
    case ABS_MT_TOUCH_MAJOR:
        slot.major = value;
        break;
    case ABS_MT_TOUCH_MINOR:
        slot.minor = value;
        break;
    case ABS_MT_PRESSURE:
        slot.pressure = value;
        break;
    default:
        break;
    }
    return false;
}

MTFinger SlotAssembler::record(int id, int state, int x, int y, int major, int minor, int pressure,
                               double time) const {
    MTFinger f{};
    f.frame = frameNumber_;
    f.timestamp = time;
    f.identifier = id;
    f.state = state;
    f.normalized.pos.x = static_cast<float>(fraction(axes_.x, x));
    f.normalized.pos.y = static_cast<float>(1.0 - fraction(axes_.y, y)); // 1 at the top edge
    f.size = static_cast<float>(size(pressure, major, minor));
    f.majorAxis = static_cast<float>(majorAxisMillimetres(major));
    f.minorAxis = static_cast<float>(axes_.touchMinor.present ? majorAxisMillimetres(minor)
                                                              : majorAxisMillimetres(major));
    const double xRes = axes_.x.resolution > 0 ? axes_.x.resolution : unitsPerMm_;
    const double yRes = axes_.y.resolution > 0 ? axes_.y.resolution : unitsPerMm_;
    f.mm.pos.x = static_cast<float>((x - axes_.x.minimum) / xRes);
    f.mm.pos.y = static_cast<float>((axes_.y.maximum - y) / yRes);
    return f;
}

void SlotAssembler::buildFrame(double time) {
    ++frameNumber_;
    frame_.clear();
    for (Slot& slot : slots_) {
        if (slot.endedId >= 0 && !dropped_)
            frame_.push_back(record(slot.endedId, MTContactStateLifting, slot.endedX, slot.endedY,
                                    slot.endedMajor, slot.endedMinor, slot.endedPressure, time));
        slot.endedId = -1;
        if (slot.trackingId >= 0) {
            frame_.push_back(record(
                slot.trackingId, slot.delivered ? MTContactStateTouching : MTContactStateTouchDown,
                slot.x, slot.y, slot.major, slot.minor, slot.pressure, time));
            slot.delivered = true;
        }
    }
    dropped_ = false;
    committed_ = slots_;
    committedSlot_ = currentSlot_;
}

} // namespace dabswell::mt
