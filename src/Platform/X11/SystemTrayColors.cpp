#include "Platform/X11/SystemTrayColors.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace dabswell::x11 {

namespace {

template <typename T> struct FreeDeleter {
    void operator()(T* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter<T>>;

xcb_atom_t internAtom(xcb_connection_t* c, const std::string& name) {
    auto cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str());
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

} // namespace

struct SystemTrayColors::Impl {
    xcb_connection_t* conn = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_atom_t selection = XCB_ATOM_NONE;
    xcb_atom_t colors = XCB_ATOM_NONE;
    xcb_atom_t manager = XCB_ATOM_NONE;
    xcb_window_t owner = XCB_WINDOW_NONE;
    std::unique_ptr<QSocketNotifier> notifier;

    ~Impl() {
        notifier.reset();
        if (conn)
            xcb_disconnect(conn);
    }

    // The tray manager's window, now asked to report its property changes and its end.
    void findOwner() {
        Reply<xcb_get_selection_owner_reply_t> reply(
            xcb_get_selection_owner_reply(conn, xcb_get_selection_owner(conn, selection), nullptr));
        owner = reply ? reply->owner : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
        if (owner == XCB_WINDOW_NONE)
            return;
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn, owner, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(conn);
    }

    // Whether the event may have changed the announced colours.
    bool handle(const xcb_generic_event_t* ev) {
        switch (ev->response_type & 0x7F) {
        case XCB_CLIENT_MESSAGE: {
            const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(ev);
            if (m->type != manager || m->data.data32[1] != selection)
                return false;
            findOwner();
            return true;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(ev);
            return p->window == owner && p->atom == colors;
        }
        case XCB_DESTROY_NOTIFY:
            if (reinterpret_cast<const xcb_destroy_notify_event_t*>(ev)->window != owner)
                return false;
            owner = XCB_WINDOW_NONE;
            return true;
        default:
            return false;
        }
    }

    std::optional<QColor> readForeground() const {
        if (owner == XCB_WINDOW_NONE)
            return std::nullopt;
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            conn, xcb_get_property(conn, 0, owner, colors, XCB_ATOM_CARDINAL, 0, 12), nullptr));
        if (!reply || reply->format != 32 || reply->type != XCB_ATOM_CARDINAL)
            return std::nullopt;
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        const auto count = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4;
        return SystemTrayColors::foregroundFromProperty({values, count});
    }
};

std::optional<QColor>
SystemTrayColors::foregroundFromProperty(std::span<const std::uint32_t> values) {
    if (values.size() < 3)
        return std::nullopt;
    const auto channel = [&](std::size_t i) {
        return static_cast<int>(std::min<std::uint32_t>(values[i], 0xFFFF));
    };
    return QColor::fromRgba64(static_cast<quint16>(channel(0)), static_cast<quint16>(channel(1)),
                              static_cast<quint16>(channel(2)));
}

std::unique_ptr<SystemTrayColors> SystemTrayColors::watch(const QByteArray& displayName) {
    auto impl = std::make_unique<Impl>();
    int screenNumber = 0;
    impl->conn =
        xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    if (!impl->conn || xcb_connection_has_error(impl->conn))
        return nullptr;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(impl->conn));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem)
        return nullptr;
    impl->root = it.data->root;
    impl->selection = internAtom(impl->conn, "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber));
    impl->colors = internAtom(impl->conn, "_NET_SYSTEM_TRAY_COLORS");
    impl->manager = internAtom(impl->conn, "MANAGER");
    // A tray that starts later announces itself to the root window with a MANAGER message.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(impl->conn, impl->root, XCB_CW_EVENT_MASK, &mask);
    impl->findOwner();

    std::unique_ptr<SystemTrayColors> self(new SystemTrayColors(std::move(impl)));
    self->foreground_ = self->d->readForeground();
    self->d->notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(self->d->conn),
                                                          QSocketNotifier::Read);
    connect(self->d->notifier.get(), &QSocketNotifier::activated, self.get(),
            &SystemTrayColors::readEvents);
    return self;
}

SystemTrayColors::SystemTrayColors(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
SystemTrayColors::~SystemTrayColors() = default;

void SystemTrayColors::readEvents() {
    if (xcb_connection_has_error(d->conn)) {
        // The server went away: nothing more will come.
        d->notifier->setEnabled(false);
        return;
    }
    bool changed = false;
    // Replies read while refreshing may have queued further events behind them.
    for (xcb_generic_event_t* ev = xcb_poll_for_event(d->conn); ev;
         ev = xcb_poll_for_queued_event(d->conn)) {
        changed |= d->handle(ev);
        std::free(ev);
        if (changed) {
            refresh();
            changed = false;
        }
    }
}

void SystemTrayColors::refresh() {
    const std::optional<QColor> now = d->readForeground();
    if (now == foreground_)
        return;
    foreground_ = now;
    emit foregroundChanged();
}

} // namespace dabswell::x11
