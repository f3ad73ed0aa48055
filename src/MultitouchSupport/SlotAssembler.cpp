#include "MultitouchSupport/SlotAssembler.h"

#include <algorithm>
#include <linux/input.h>

namespace dabswell::mt {

namespace {
// Most laptop touchpads are about 100 mm wide; used only when the device gives no resolution.
constexpr double kAssumedPadWidthMm = 100.0;
// Contact size spans 0..kMaxSize; a light fingertip lands in the lower part.
constexpr double kMaxSize = 1.5;
// A touch major whose whole range, read as position units, is shorter than this cannot hold a
// palm, so its unit is not the position unit (4-bit widths, for one).
constexpr double kShortestPositionUnitRangeMm = 25.0;
// The 0-15 finger width of PS/2 pads has no unit: a fingertip reads about 4, a palm 14-15.
// Spanning the range over 24 mm puts those at 6 and 22 mm.
constexpr double kToolWidthSpanMm = 24.0;

double fraction(const AxisRange& axis, int value) {
    if (!axis.present || axis.maximum <= axis.minimum)
        return 0.0;
    return std::clamp(static_cast<double>(value - axis.minimum) / (axis.maximum - axis.minimum),
                      0.0, 1.0);
}

double spanMm(const AxisRange& axis, double unitsPerMm) {
    return axis.maximum > axis.minimum ? (axis.maximum - axis.minimum) / unitsPerMm : 0.0;
}
} // namespace

SlotAssembler::SlotAssembler(const TouchpadAxes& axes)
    : axes_(axes), slots_(static_cast<size_t>(std::max(1, axes.slotCount))), committed_(slots_),
      currentSlot_(std::clamp(axes.initialSlot, 0, std::max(1, axes.slotCount) - 1)),
      committedSlot_(currentSlot_) {
    if (axes_.x.resolution > 0)
        positionUnitsPerMm_ = axes_.x.resolution;
    else if (axes_.x.maximum > axes_.x.minimum)
        positionUnitsPerMm_ = (axes_.x.maximum - axes_.x.minimum) / kAssumedPadWidthMm;
    const double yUnitsPerMm = axes_.y.resolution > 0 ? axes_.y.resolution : positionUnitsPerMm_;
    const double widthMm = spanMm(axes_.x, positionUnitsPerMm_);
    const double heightMm = spanMm(axes_.y, yUnitsPerMm);
    const double shortSideMm = std::min(widthMm, heightMm) > 0.0 ? std::min(widthMm, heightMm)
                                                                 : std::max(widthMm, heightMm);

    const AxisRange& major = axes_.touchMajor;
    const AxisRange& width = axes_.toolWidth;
    if (major.present && major.maximum > 0) {
        if (major.resolution > 0) {
            lengthSource_ = LengthSource::TouchMajorResolution;
            millimetresPerUnit_ = 1.0 / major.resolution;
        } else if (axes_.x.resolution > 0 &&
                   major.maximum / positionUnitsPerMm_ >= kShortestPositionUnitRangeMm) {
            lengthSource_ = LengthSource::TouchMajorSurface;
            millimetresPerUnit_ = 1.0 / positionUnitsPerMm_;
        } else if (shortSideMm > 0.0) {
            lengthSource_ = LengthSource::TouchMajorRange;
            millimetresPerUnit_ = shortSideMm / major.maximum;
        }
    } else if (width.present && width.maximum > width.minimum) {
        lengthSource_ = LengthSource::ToolWidth;
        millimetresPerUnit_ = kToolWidthSpanMm / (width.maximum - width.minimum);
    }
    frame_.reserve(slots_.size() * 2);
}

double SlotAssembler::lengthMillimetres(int value) const {
    const int base = lengthSource_ == LengthSource::ToolWidth ? axes_.toolWidth.minimum : 0;
    return std::max(0, value - base) * millimetresPerUnit_;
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
        slot.ended = slot.now;
        // The width as last delivered: pads send its drop to 0 before or after the lift.
        slot.ended.width = deliveredToolWidth_;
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
    if (code == ABS_TOOL_WIDTH) {
        padToolWidth_ = value;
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
        slot.now.x = value;
        break;
    case ABS_MT_POSITION_Y:
        slot.now.y = value;
        break;
    case ABS_MT_TOUCH_MAJOR:
        slot.now.major = value;
        break;
    case ABS_MT_TOUCH_MINOR:
        slot.now.minor = value;
        break;
    case ABS_MT_PRESSURE:
        slot.now.pressure = value;
        break;
    case ABS_MT_TOOL_TYPE:
        slot.now.toolType = value;
        break;
    default:
        break;
    }
    return false;
}

MTFinger SlotAssembler::record(int id, int state, const Slot::Values& v, double time) const {
    MTFinger f{};
    f.frame = frameNumber_;
    f.timestamp = time;
    f.identifier = id;
    f.state = state;
    f.normalized.pos.x = static_cast<float>(fraction(axes_.x, v.x));
    f.normalized.pos.y = static_cast<float>(1.0 - fraction(axes_.y, v.y)); // 1 at the top edge
    f.size = static_cast<float>(size(v.pressure, v.major, v.minor));
    double major = 0.0, minor = 0.0;
    switch (lengthSource_) {
    case LengthSource::TouchMajorResolution:
    case LengthSource::TouchMajorSurface:
    case LengthSource::TouchMajorRange:
        major = lengthMillimetres(v.major);
        minor = axes_.touchMinor.present ? lengthMillimetres(v.minor) : major;
        break;
    case LengthSource::ToolWidth:
        major = minor = lengthMillimetres(v.width);
        break;
    case LengthSource::None:
        break;
    }
    if (axes_.toolType.present && v.toolType == MT_TOOL_PALM)
        major = std::max(major, kFlaggedPalmMillimetres);
    f.majorAxis = static_cast<float>(major);
    f.minorAxis = static_cast<float>(minor);
    const double yRes = axes_.y.resolution > 0 ? axes_.y.resolution : positionUnitsPerMm_;
    f.mm.pos.x = static_cast<float>((v.x - axes_.x.minimum) / positionUnitsPerMm_);
    f.mm.pos.y = static_cast<float>((axes_.y.maximum - v.y) / yRes);
    return f;
}

void SlotAssembler::buildFrame(double time) {
    ++frameNumber_;
    frame_.clear();
    for (Slot& slot : slots_) {
        if (slot.endedId >= 0 && !dropped_)
            frame_.push_back(record(slot.endedId, MTContactStateLifting, slot.ended, time));
        slot.endedId = -1;
        if (slot.trackingId >= 0) {
            Slot::Values now = slot.now;
            now.width = padToolWidth_;
            frame_.push_back(record(
                slot.trackingId, slot.delivered ? MTContactStateTouching : MTContactStateTouchDown,
                now, time));
            slot.delivered = true;
        }
    }
    dropped_ = false;
    deliveredToolWidth_ = padToolWidth_;
    committed_ = slots_;
    committedSlot_ = currentSlot_;
}

} // namespace dabswell::mt
