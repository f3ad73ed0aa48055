#include "MultitouchSupport/TouchpadDevice.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <libudev.h>
#include <unistd.h>
#include <vector>

namespace dabswell::mt {

namespace {
struct Candidate {
    std::string devnode;
    std::string syspath;
    int rank = 0; // lower is preferred
};

std::string property(udev_device* device, const char* key) {
    for (udev_device* d = device; d; d = udev_device_get_parent(d)) {
        if (const char* value = udev_device_get_property_value(d, key))
            return value;
        if (std::strcmp(udev_device_get_subsystem(d) ? udev_device_get_subsystem(d) : "",
                        "input") != 0)
            break; // only the event node and its input device
    }
    return {};
}

// Internal first (where udev knows), then anything not on USB or Bluetooth, then the rest.
int rankOf(udev_device* device) {
    const std::string integration = property(device, "ID_INPUT_TOUCHPAD_INTEGRATION");
    if (integration == "internal")
        return 0;
    if (integration == "external")
        return 2;
    const std::string bus = property(device, "ID_BUS");
    if (bus == "usb" || bus == "bluetooth")
        return 2;
    return 1;
}

std::vector<Candidate> touchpads(udev* udev) {
    std::vector<Candidate> found;
    udev_enumerate* enumerate = udev_enumerate_new(udev);
    if (!enumerate)
        return found;
    udev_enumerate_add_match_subsystem(enumerate, "input");
    udev_enumerate_add_match_property(enumerate, "ID_INPUT_TOUCHPAD", "1");
    udev_enumerate_scan_devices(enumerate);
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
        udev_device* device = udev_device_new_from_syspath(udev, udev_list_entry_get_name(entry));
        if (!device)
            continue;
        const char* node = udev_device_get_devnode(device);
        if (node && std::strncmp(node, "/dev/input/event", 16) == 0)
            found.push_back({node, udev_device_get_syspath(device), rankOf(device)});
        udev_device_unref(device);
    }
    udev_enumerate_unref(enumerate);
    std::stable_sort(found.begin(), found.end(),
                     [](const Candidate& a, const Candidate& b) { return a.rank < b.rank; });
    return found;
}

AxisRange axis(libevdev* evdev, unsigned code) {
    const input_absinfo* info = libevdev_get_abs_info(evdev, code);
    if (!info || !libevdev_has_event_code(evdev, EV_ABS, code))
        return {};
    return {true, info->minimum, info->maximum, info->resolution};
}
} // namespace

TouchpadDevice::~TouchpadDevice() {
    if (evdev_)
        libevdev_free(evdev_);
    if (fd_ >= 0)
        ::close(fd_);
}

TouchpadDevice* TouchpadDevice::openPreferred(udev* udev, std::string& whyNot) {
    whyNot.clear();
    const std::vector<Candidate> candidates = touchpads(udev);
    if (candidates.empty()) {
        whyNot = "no input device with ID_INPUT_TOUCHPAD=1";
        return nullptr;
    }
    for (const Candidate& candidate : candidates) {
        const int fd = ::open(candidate.devnode.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            whyNot +=
                (whyNot.empty() ? "" : "; ") + candidate.devnode + ": " + std::strerror(error);
            if (error == EACCES || error == EPERM)
                whyNot += " (the user needs read access to it, e.g. through the 'input' group)";
            continue;
        }
        libevdev* evdev = nullptr;
        const int rc = libevdev_new_from_fd(fd, &evdev);
        if (rc < 0) {
            whyNot += (whyNot.empty() ? "" : "; ") + candidate.devnode + ": not an evdev device (" +
                      std::strerror(-rc) + ")";
            ::close(fd);
            continue;
        }
        if (!libevdev_has_event_code(evdev, EV_ABS, ABS_MT_SLOT) ||
            !libevdev_has_event_code(evdev, EV_ABS, ABS_MT_POSITION_X) ||
            !libevdev_has_event_code(evdev, EV_ABS, ABS_MT_POSITION_Y)) {
            whyNot += (whyNot.empty() ? "" : "; ") + candidate.devnode + ": no multitouch slots";
            libevdev_free(evdev);
            ::close(fd);
            continue;
        }
        auto* device = new TouchpadDevice;
        device->fd_ = fd;
        device->evdev_ = evdev;
        device->devnode_ = candidate.devnode;
        device->syspath_ = candidate.syspath;
        device->name_ = libevdev_get_name(evdev) ? libevdev_get_name(evdev) : "";
        TouchpadAxes& axes = device->axes_;
        axes.x = axis(evdev, ABS_MT_POSITION_X);
        axes.y = axis(evdev, ABS_MT_POSITION_Y);
        axes.touchMajor = axis(evdev, ABS_MT_TOUCH_MAJOR);
        axes.touchMinor = axis(evdev, ABS_MT_TOUCH_MINOR);
        axes.mtPressure = axis(evdev, ABS_MT_PRESSURE);
        axes.toolType = axis(evdev, ABS_MT_TOOL_TYPE);
        axes.pressure = axis(evdev, ABS_PRESSURE);
        axes.toolWidth = axis(evdev, ABS_TOOL_WIDTH);
        axes.slotCount = std::max(1, libevdev_get_num_slots(evdev));
        axes.initialSlot = std::max(0, libevdev_get_current_slot(evdev));
        return device;
    }
    return nullptr;
}

} // namespace dabswell::mt
