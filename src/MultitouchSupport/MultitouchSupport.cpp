// The multitouch library: finds the built-in touchpad, follows its slots on a thread of its own
// and hands each frame of contact records to the registered callback.

#include "MultitouchSupport/LogLine.h"
#include "MultitouchSupport/MTContact.h"
#include "MultitouchSupport/SlotAssembler.h"
#include "MultitouchSupport/TouchpadDevice.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <libevdev/libevdev.h>
#include <libudev.h>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

#define MT_EXPORT extern "C" __attribute__((visibility("default")))

namespace dabswell::mt {
namespace {

// While there is no usable touchpad, look for one again this often even without a udev event.
constexpr int kRetryMs = 2000;

// One touchpad handle for the whole run. It may start without a usable pad (none plugged in, or
// none with multitouch slots yet) and keeps watching for one whenever it has none.
class Device {
public:
    Device(udev* udev, std::unique_ptr<TouchpadDevice> touchpad)
        : udev_(udev), touchpad_(std::move(touchpad)) {
        if (touchpad_)
            assembler_ = std::make_unique<SlotAssembler>(touchpad_->axes());
        hasTouchpad_.store(touchpad_ != nullptr);
    }

    ~Device() {
        stop();
        touchpad_.reset();
        udev_unref(udev_);
    }

    void setCallback(MTContactCallbackFunction callback) { callback_.store(callback); }
    bool hasTouchpad() const { return hasTouchpad_.load(); }

    void start() {
        if (thread_.joinable())
            return;
        wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wakeFd_ < 0) {
            logLine(std::string("cannot start: eventfd failed: ") + std::strerror(errno));
            return;
        }
        thread_ = std::thread([this] { run(); });
    }

    // Returns once the thread has ended: no callback runs after it.
    void stop() {
        if (!thread_.joinable())
            return;
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
        thread_.join();
        ::close(wakeFd_);
        wakeFd_ = -1;
    }

private:
    void deliver(const std::vector<MTFinger>& frame, double time, int number) {
        if (MTContactCallbackFunction callback = callback_.load())
            callback(0, frame.empty() ? nullptr : const_cast<MTFinger*>(frame.data()),
                     static_cast<int>(frame.size()), time, number);
    }

    void loseTouchpad(const char* why) {
        logLine("touchpad " + touchpad_->devnode() + " went away (" + why +
                ") — waiting for it to come back");
        touchpad_.reset();
        assembler_.reset();
        hasTouchpad_.store(false);
        // Fingers on a vanished device end without a tap.
        deliver({}, 0.0, 0);
    }

    void tryReopen() {
        std::string whyNot;
        TouchpadDevice* found = TouchpadDevice::openPreferred(udev_, whyNot);
        if (!found)
            return;
        touchpad_.reset(found);
        assembler_ = std::make_unique<SlotAssembler>(touchpad_->axes());
        hasTouchpad_.store(true);
        logLine("touchpad is back: " + touchpad_->devnode() + " (" + touchpad_->name() + ")");
    }

    void feed(const input_event& ev) {
        const double time = static_cast<double>(ev.input_event_sec) +
                            static_cast<double>(ev.input_event_usec) / 1e6;
        if (assembler_->handle(ev.type, ev.code, ev.value, time)) {
            const auto& frame = assembler_->frame();
            deliver(frame, time, frame.empty() ? 0 : frame.front().frame);
        }
    }

    void readEvents() {
        libevdev* evdev = touchpad_->evdev();
        for (;;) {
            input_event ev{};
            int rc = libevdev_next_event(evdev, LIBEVDEV_READ_FLAG_NORMAL, &ev);
            if (rc == LIBEVDEV_READ_STATUS_SYNC) {
                // Events were dropped: discard the partial frame and take the device's
                // present state instead.
                assembler_->handle(EV_SYN, SYN_DROPPED, 0);
                while (rc == LIBEVDEV_READ_STATUS_SYNC) {
                    rc = libevdev_next_event(evdev, LIBEVDEV_READ_FLAG_SYNC, &ev);
                    if (rc == LIBEVDEV_READ_STATUS_SYNC)
                        feed(ev);
                }
                continue;
            }
            if (rc == LIBEVDEV_READ_STATUS_SUCCESS) {
                feed(ev);
                continue;
            }
            if (rc == -EAGAIN)
                return;
            loseTouchpad(std::strerror(-rc));
            return;
        }
    }

    void run() {
        udev_monitor* monitor = udev_monitor_new_from_netlink(udev_, "udev");
        if (monitor) {
            udev_monitor_filter_add_match_subsystem_devtype(monitor, "input", nullptr);
            if (udev_monitor_enable_receiving(monitor) < 0) {
                udev_monitor_unref(monitor);
                monitor = nullptr;
            }
        }
        for (;;) {
            pollfd fds[3] = {{wakeFd_, POLLIN, 0},
                             {monitor ? udev_monitor_get_fd(monitor) : -1, POLLIN, 0},
                             {touchpad_ ? touchpad_->fd() : -1, POLLIN, 0}};
            const int ready = ::poll(fds, 3, touchpad_ ? -1 : kRetryMs);
            if (ready < 0 && errno != EINTR)
                break;
            if (fds[0].revents)
                break;
            if (fds[1].revents & POLLIN) {
                while (udev_device* device = udev_monitor_receive_device(monitor)) {
                    const char* action = udev_device_get_action(device);
                    const char* node = udev_device_get_devnode(device);
                    if (touchpad_ && action && node && std::strcmp(action, "remove") == 0 &&
                        touchpad_->devnode() == node)
                        loseTouchpad("removed");
                    else if (!touchpad_ && action && std::strcmp(action, "add") == 0)
                        tryReopen();
                    udev_device_unref(device);
                }
            }
            if (touchpad_ && (fds[2].revents & (POLLERR | POLLHUP | POLLNVAL)) &&
                !(fds[2].revents & POLLIN)) {
                loseTouchpad("hang-up");
            } else if (touchpad_ && (fds[2].revents & POLLIN)) {
                readEvents();
            }
            if (!touchpad_ && ready == 0)
                tryReopen();
        }
        if (monitor)
            udev_monitor_unref(monitor);
    }

    udev* udev_;
    std::unique_ptr<TouchpadDevice> touchpad_;
    std::unique_ptr<SlotAssembler> assembler_;
    std::atomic<MTContactCallbackFunction> callback_{nullptr};
    std::atomic<bool> hasTouchpad_{false};
    std::thread thread_;
    int wakeFd_ = -1;
};

} // namespace
} // namespace dabswell::mt

using dabswell::mt::Device;

MT_EXPORT MTDeviceRef MTDeviceCreateDefault(void) {
    udev* udev = udev_new();
    if (!udev) {
        dabswell::mt::logLine("no touchpad: udev is unavailable");
        return nullptr;
    }
    std::string whyNot;
    dabswell::mt::TouchpadDevice* touchpad =
        dabswell::mt::TouchpadDevice::openPreferred(udev, whyNot);
    if (touchpad)
        dabswell::mt::logLine("using touchpad " + touchpad->devnode() + " (" + touchpad->name() +
                              ")");
    else
        dabswell::mt::logLine("no readable touchpad — " + whyNot +
                              " — waiting for it to come back");
    return new Device(udev, std::unique_ptr<dabswell::mt::TouchpadDevice>(touchpad));
}

MT_EXPORT void MTRegisterContactFrameCallback(MTDeviceRef device,
                                              MTContactCallbackFunction callback) {
    if (device)
        static_cast<Device*>(device)->setCallback(callback);
}

MT_EXPORT void MTDeviceStart(MTDeviceRef device, int) {
    if (device)
        static_cast<Device*>(device)->start();
}

MT_EXPORT void MTDeviceStop(MTDeviceRef device) {
    if (device)
        static_cast<Device*>(device)->stop();
}

// Beyond the four: whether a readable touchpad is open right now (1) or being waited for (0).
MT_EXPORT int MTDeviceHasTouchpad(MTDeviceRef device) {
    return device && static_cast<Device*>(device)->hasTouchpad() ? 1 : 0;
}
