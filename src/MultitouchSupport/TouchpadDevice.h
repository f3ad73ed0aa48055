#pragma once

#include "MultitouchSupport/SlotAssembler.h"

#include <string>

struct libevdev;
struct udev;

namespace dabswell::mt {

// The built-in touchpad, opened read-only and without a grab so that the desktop's own driver
// keeps working.
class TouchpadDevice {
public:
    ~TouchpadDevice();
    TouchpadDevice(const TouchpadDevice&) = delete;
    TouchpadDevice& operator=(const TouchpadDevice&) = delete;

    // The preferred readable touchpad, or null with `whyNot` saying which nodes were tried and
    // why each failed.
    static TouchpadDevice* openPreferred(udev* udev, std::string& whyNot);

    int fd() const { return fd_; }
    libevdev* evdev() const { return evdev_; }
    const std::string& devnode() const { return devnode_; }
    const std::string& name() const { return name_; }
    const std::string& syspath() const { return syspath_; }
    const TouchpadAxes& axes() const { return axes_; }

private:
    TouchpadDevice() = default;

    int fd_ = -1;
    libevdev* evdev_ = nullptr;
    std::string devnode_;
    std::string name_;
    std::string syspath_;
    TouchpadAxes axes_;
};

} // namespace dabswell::mt
