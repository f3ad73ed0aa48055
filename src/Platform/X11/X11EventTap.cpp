#include "Platform/X11/X11EventTap.h"

#include "Platform/Log.h"

#include <QSocketNotifier>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace dabswell {

namespace {

class X11EventTap final : public EventTap {
public:
    X11EventTap(Display* display, int opcode, Callback callback)
        : display_(display), opcode_(opcode), callback_(std::move(callback)),
          notifier_(ConnectionNumber(display), QSocketNotifier::Read) {
        QObject::connect(&notifier_, &QSocketNotifier::activated, &notifier_, [this] { drain(); });
        drain(); // anything Xlib already buffered during set-up
    }
    ~X11EventTap() override {
        notifier_.setEnabled(false);
        XCloseDisplay(display_);
    }

    void setEnabled(bool enabled) override { enabled_ = enabled; }
    bool isEnabled() const override { return enabled_; }

private:
    void drain() {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            XGenericEventCookie* cookie = &event.xcookie;
            if (cookie->type != GenericEvent || cookie->extension != opcode_ ||
                !XGetEventData(display_, cookie))
                continue;
            const bool leftPress = cookie->evtype == XI_RawButtonPress &&
                                   static_cast<XIRawEvent*>(cookie->data)->detail == 1;
            XFreeEventData(display_, cookie);
            if (leftPress && enabled_ && callback_)
                callback_(Event::LeftMouseDown);
        }
    }

    Display* display_;
    int opcode_;
    Callback callback_;
    QSocketNotifier notifier_;
    bool enabled_ = true;
};

} // namespace

X11EventTapSource::X11EventTapSource(QByteArray displayName)
    : displayName_(std::move(displayName)) {}

std::unique_ptr<EventTap> X11EventTapSource::createLeftMouseDownTap(EventTap::Callback callback) {
    Display* display = XOpenDisplay(displayName_.isEmpty() ? nullptr : displayName_.constData());
    if (!display) {
        Log::err(QStringLiteral("X11EventTap: cannot open the X display"));
        return nullptr;
    }
    int opcode = 0, firstEvent = 0, firstError = 0;
    // From 2.1 on, raw events also arrive while another client holds a grab (menus, drags).
    int major = 2, minor = 2;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &firstEvent, &firstError) ||
        XIQueryVersion(display, &major, &minor) != Success || major < 2 ||
        (major == 2 && minor < 1)) {
        Log::err(QStringLiteral("X11EventTap: the X server has no XInput 2.1"));
        XCloseDisplay(display);
        return nullptr;
    }
    // Raw events arrive at the root window for every device without grabbing anything. Master
    // devices only, so that one press is not seen twice (slave and master).
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawButtonPress);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    XSync(display, False);
    return std::make_unique<X11EventTap>(display, opcode, std::move(callback));
}

} // namespace dabswell
