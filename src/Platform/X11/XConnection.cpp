#include "Platform/X11/XConnection.h"

#include "Platform/X11/WmClass.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <QThread>

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

#include <cstdlib>
#include <cstring>

namespace dabswell::x11 {

namespace {

template <typename T> struct FreeDeleter {
    void operator()(T* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter<T>>;

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    auto cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

} // namespace

struct XConnection::Impl {
    Display* display = nullptr;
    xcb_connection_t* conn = nullptr;
    xcb_ewmh_connection_t ewmh{};
    bool ewmhReady = false;
    int screenNumber = 0;
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_atom_t wmChangeState = XCB_ATOM_NONE;
    xcb_atom_t utf8String = XCB_ATOM_NONE;
    xcb_atom_t compoundText = XCB_ATOM_NONE;
    xcb_atom_t gtkApplicationId = XCB_ATOM_NONE;
    xcb_atom_t kdeDesktopFile = XCB_ATOM_NONE;
    bool xtest = false;
    WindowId lastActivated = 0;
    std::chrono::steady_clock::time_point lastActivatedAt;
    // Reads the connection's events whenever the thread's event loop runs. Only while it
    // exists are the root window's property changes selected and the desktops kept below.
    std::unique_ptr<QSocketNotifier> notifier;
    // The current desktop and count as last read, dropped by the next PropertyNotify of
    // either; every use first reads the events already received, so no change the server has
    // announced by then is missed.
    mutable std::optional<Desktops> knownDesktops;
    mutable bool desktopsRefreshDue = false;
    // Whether an EWMH window manager runs, as last read while watching; dropped when the root
    // window's _NET_SUPPORTING_WM_CHECK changes, or the window it named changes its own or is
    // destroyed (the window manager quit), so an unchanged answer costs no round trip.
    mutable std::optional<bool> knownEwmh;
    mutable xcb_window_t watchedCheck = XCB_WINDOW_NONE; // dropped by drainEvents
    // Counts those announcements, so an answer overtaken by one while it was read is not kept.
    mutable std::uint64_t ewmhChanges = 0;
    // Watching starts with the first use on a thread with an event loop, not at open(): a
    // connection can be opened before the event loop it will live with exists (the start-up
    // display check), and a notifier made then would belong to a dispatcher that is gone.
    bool watchTried = false;

    ~Impl() {
        notifier.reset();
        if (ewmhReady)
            xcb_ewmh_connection_wipe(&ewmh);
        if (display)
            XCloseDisplay(display);
    }

    bool broken() const { return !conn || xcb_connection_has_error(conn) != 0; }

    // Errors of requests nobody checks land in the event queue and are dropped with every other
    // event, before they pile up; a change of the desktops forgets the known ones.
    void drainEvents() const {
        if (broken()) {
            knownDesktops.reset();
            knownEwmh.reset();
            return;
        }
        while (xcb_generic_event_t* ev = xcb_poll_for_event(conn)) {
            const auto type = ev->response_type & 0x7F;
            if (type == XCB_PROPERTY_NOTIFY) {
                const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(ev);
                if (p->window == root && (p->atom == ewmh._NET_CURRENT_DESKTOP ||
                                          p->atom == ewmh._NET_NUMBER_OF_DESKTOPS)) {
                    knownDesktops.reset();
                    desktopsRefreshDue = true;
                }
                if (p->atom == ewmh._NET_SUPPORTING_WM_CHECK &&
                    (p->window == root || p->window == watchedCheck)) {
                    knownEwmh.reset();
                    ++ewmhChanges;
                }
            } else if (type == XCB_DESTROY_NOTIFY) {
                const auto* p = reinterpret_cast<const xcb_destroy_notify_event_t*>(ev);
                if (p->window == watchedCheck && watchedCheck != XCB_WINDOW_NONE) {
                    knownEwmh.reset();
                    ++ewmhChanges;
                    watchedCheck = XCB_WINDOW_NONE;
                }
            }
            std::free(ev);
        }
    }

    // Starts watching once this thread has an event loop.
    void ensureWatching() {
        if (watchTried || !QAbstractEventDispatcher::instance())
            return;
        watchTried = true;
        watchDesktops();
    }

    // _NET_SUPPORTING_WM_CHECK names a window that names itself. While watching, the named
    // window's destruction and property changes are selected before it is asked, so nothing
    // that happens to it after this answer goes unannounced.
    bool readEwmh() {
        xcb_window_t check = XCB_WINDOW_NONE;
        if (!xcb_ewmh_get_supporting_wm_check_reply(
                &ewmh, xcb_ewmh_get_supporting_wm_check(&ewmh, root), &check, nullptr) ||
            check == XCB_WINDOW_NONE)
            return false;
        if (notifier && check != watchedCheck) {
            // A window gone by now gives an error event, drained with the others, and the
            // question below fails.
            const std::uint32_t mask =
                XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(conn, check, XCB_CW_EVENT_MASK, &mask);
            watchedCheck = check;
        }
        // A stale property from a window manager that died names a window that no longer exists.
        xcb_window_t self = XCB_WINDOW_NONE;
        if (!xcb_ewmh_get_supporting_wm_check_reply(
                &ewmh, xcb_ewmh_get_supporting_wm_check(&ewmh, check), &self, nullptr))
            return false;
        return self == check;
    }

    // Both asked together: one round trip.
    std::optional<Desktops> readDesktops() {
        const auto currentCookie = xcb_ewmh_get_current_desktop(&ewmh, screenNumber);
        const auto countCookie = xcb_ewmh_get_number_of_desktops(&ewmh, screenNumber);
        Desktops out;
        const bool hasCurrent =
            xcb_ewmh_get_current_desktop_reply(&ewmh, currentCookie, &out.current, nullptr);
        const bool hasCount =
            xcb_ewmh_get_number_of_desktops_reply(&ewmh, countCookie, &out.count, nullptr);
        if (!hasCurrent || !hasCount)
            return std::nullopt;
        return out;
    }

    // On a thread with an event loop: from now on the root window's property changes arrive,
    // and the desktops are read again after each change while the loop is idle, so that a
    // switch finds them known.
    void watchDesktops() {
        if (!QAbstractEventDispatcher::instance())
            return;
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(conn, root, XCB_CW_EVENT_MASK, &mask);
        // Asked after the selection, so any later change is announced.
        knownDesktops = readDesktops();
        notifier =
            std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(conn), QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [this] {
            if (broken()) {
                // The server went away: nothing more will come.
                notifier->setEnabled(false);
                knownDesktops.reset();
                return;
            }
            drainEvents();
            // Waiting for the answer may queue further events behind it.
            while (desktopsRefreshDue) {
                desktopsRefreshDue = false;
                knownDesktops = readDesktops();
                drainEvents();
            }
        });
    }

    QString decodeWmName(xcb_icccm_get_text_property_reply_t& prop) const {
        if (prop.name_len == 0 || !prop.name)
            return {};
        if (prop.encoding == utf8String)
            return QString::fromUtf8(prop.name, static_cast<qsizetype>(prop.name_len));
        if (prop.encoding == XCB_ATOM_STRING)
            return QString::fromLatin1(prop.name, static_cast<qsizetype>(prop.name_len));
        if (prop.encoding == compoundText && display) {
            XTextProperty tp;
            tp.value = reinterpret_cast<unsigned char*>(prop.name);
            tp.encoding = prop.encoding;
            tp.format = prop.format;
            tp.nitems = prop.name_len;
            char** list = nullptr;
            int count = 0;
            QString out;
            if (Xutf8TextPropertyToTextList(display, &tp, &list, &count) >= 0 && list) {
                for (int i = 0; i < count; ++i)
                    out += QString::fromUtf8(list[i]);
                XFreeStringList(list);
                return out;
            }
        }
        return QString::fromLatin1(prop.name, static_cast<qsizetype>(prop.name_len));
    }

    bool sendRootMessage(xcb_window_t window, xcb_atom_t type, std::uint32_t d0,
                         std::uint32_t d1 = 0, std::uint32_t d2 = 0, bool checked = true) {
        if (broken() || type == XCB_ATOM_NONE)
            return false;
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = window;
        ev.type = type;
        ev.data.data32[0] = d0;
        ev.data.data32[1] = d1;
        ev.data.data32[2] = d2;
        constexpr std::uint32_t mask =
            XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        const char* event = reinterpret_cast<const char*>(&ev);
        if (!checked) {
            // Errors of an unchecked request arrive as events and are drained with them.
            xcb_send_event(conn, 0, root, mask, event);
            return xcb_flush(conn) > 0 && !broken();
        }
        auto cookie = xcb_send_event_checked(conn, 0, root, mask, event);
        Reply<xcb_generic_error_t> error(xcb_request_check(conn, cookie));
        return !error && !broken();
    }
};

XConnection::XConnection(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
XConnection::~XConnection() = default;

std::unique_ptr<XConnection> XConnection::open(const QByteArray& displayName) {
    auto impl = std::make_unique<Impl>();
    impl->display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!impl->display)
        return nullptr;
    impl->conn = XGetXCBConnection(impl->display);
    XSetEventQueueOwner(impl->display, XCBOwnsEventQueue);
    if (impl->broken())
        return nullptr;
    impl->screenNumber = DefaultScreen(impl->display);
    impl->root = static_cast<xcb_window_t>(RootWindow(impl->display, impl->screenNumber));

    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(impl->conn, &impl->ewmh);
    if (!cookies || !xcb_ewmh_init_atoms_replies(&impl->ewmh, cookies, nullptr))
        return nullptr;
    impl->ewmhReady = true;
    impl->wmChangeState = internAtom(impl->conn, "WM_CHANGE_STATE");
    impl->utf8String = internAtom(impl->conn, "UTF8_STRING");
    impl->compoundText = internAtom(impl->conn, "COMPOUND_TEXT");
    impl->gtkApplicationId = internAtom(impl->conn, "_GTK_APPLICATION_ID");
    impl->kdeDesktopFile = internAtom(impl->conn, "_KDE_NET_WM_DESKTOP_FILE");

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    impl->xtest =
        XTestQueryExtension(impl->display, &eventBase, &errorBase, &major, &minor) == True;
    return std::unique_ptr<XConnection>(new XConnection(std::move(impl)));
}

QString XConnection::displayName() const {
    return QString::fromLocal8Bit(DisplayString(d->display));
}

bool XConnection::hasError() const {
    return d->broken();
}

bool XConnection::hasEwmhWindowManager() const {
    d->drainEvents();
    if (d->broken())
        return false;
    d->ensureWatching();
    if (d->notifier && d->knownEwmh)
        return *d->knownEwmh;
    const std::uint64_t changesBefore = d->ewmhChanges;
    const bool answer = d->readEwmh();
    // A change announced ahead of the replies may have overtaken what was just read.
    d->drainEvents();
    if (d->notifier && d->ewmhChanges == changesBefore)
        d->knownEwmh = answer;
    return answer;
}

QString XConnection::windowManagerName() const {
    if (!hasEwmhWindowManager())
        return {};
    xcb_window_t check = XCB_WINDOW_NONE;
    xcb_ewmh_get_supporting_wm_check_reply(
        &d->ewmh, xcb_ewmh_get_supporting_wm_check(&d->ewmh, d->root), &check, nullptr);
    xcb_ewmh_get_utf8_strings_reply_t name;
    if (!xcb_ewmh_get_wm_name_reply(&d->ewmh, xcb_ewmh_get_wm_name(&d->ewmh, check), &name,
                                    nullptr))
        return {};
    QString out = QString::fromUtf8(name.strings, static_cast<qsizetype>(name.strings_len));
    xcb_ewmh_get_utf8_strings_reply_wipe(&name);
    return out;
}

bool XConnection::hasXTest() const {
    return d->xtest && !d->broken();
}

std::vector<WindowId> XConnection::clientList() const {
    std::vector<WindowId> out;
    if (d->broken())
        return out;
    xcb_ewmh_get_windows_reply_t list;
    if (xcb_ewmh_get_client_list_reply(
            &d->ewmh, xcb_ewmh_get_client_list(&d->ewmh, d->screenNumber), &list, nullptr)) {
        out.assign(list.windows, list.windows + list.windows_len);
        xcb_ewmh_get_windows_reply_wipe(&list);
    }
    return out;
}

std::vector<WindowId> XConnection::clientListStacking() const {
    std::vector<WindowId> out;
    if (d->broken())
        return out;
    xcb_ewmh_get_windows_reply_t list;
    if (xcb_ewmh_get_client_list_stacking_reply(
            &d->ewmh, xcb_ewmh_get_client_list_stacking(&d->ewmh, d->screenNumber), &list,
            nullptr)) {
        out.assign(list.windows, list.windows + list.windows_len);
        xcb_ewmh_get_windows_reply_wipe(&list);
    }
    return out;
}

namespace {

// 1 KiB: far more than any instance and class name need.
constexpr std::uint32_t wmClassMaxWords = 256;

struct WindowCookies {
    xcb_get_property_cookie_t pid, desktop, state, type, netName, wmName, wmClass, gtkId, kdeFile;
};

// An 8-bit text property of any type (UTF8_STRING or STRING); empty when absent.
QString textProperty(xcb_connection_t* conn, xcb_get_property_cookie_t cookie) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(conn, cookie, nullptr));
    if (!reply || reply->format != 8)
        return {};
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}

} // namespace

std::vector<XWindowInfo> XConnection::windows() const {
    std::vector<XWindowInfo> out;
    d->drainEvents();
    const std::vector<WindowId> ids = clientList();
    if (ids.empty())
        return out;
    xcb_ewmh_connection_t* e = &d->ewmh;
    // Every request first, then every reply: one round trip for the whole list.
    std::vector<WindowCookies> cookies;
    cookies.reserve(ids.size());
    for (WindowId id : ids) {
        cookies.push_back({xcb_ewmh_get_wm_pid(e, id), xcb_ewmh_get_wm_desktop(e, id),
                           xcb_ewmh_get_wm_state(e, id), xcb_ewmh_get_wm_window_type(e, id),
                           xcb_ewmh_get_wm_name(e, id), xcb_icccm_get_wm_name(d->conn, id),
                           // Read raw: xcb_icccm's WM_CLASS parser reads past the reply when
                           // a client leaves out the separating NUL.
                           xcb_get_property(d->conn, 0, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0,
                                            wmClassMaxWords),
                           xcb_get_property(d->conn, 0, id, d->gtkApplicationId,
                                            XCB_GET_PROPERTY_TYPE_ANY, 0, wmClassMaxWords),
                           xcb_get_property(d->conn, 0, id, d->kdeDesktopFile,
                                            XCB_GET_PROPERTY_TYPE_ANY, 0, wmClassMaxWords)});
    }
    out.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const WindowCookies& c = cookies[i];
        XWindowInfo info;
        info.id = ids[i];
        std::uint32_t value = 0;
        if (xcb_ewmh_get_wm_pid_reply(e, c.pid, &value, nullptr))
            info.pid = static_cast<std::int32_t>(value);
        if (xcb_ewmh_get_wm_desktop_reply(e, c.desktop, &value, nullptr))
            info.desktop = value;
        xcb_ewmh_get_atoms_reply_t atoms;
        if (xcb_ewmh_get_wm_state_reply(e, c.state, &atoms, nullptr)) {
            for (std::uint32_t k = 0; k < atoms.atoms_len; ++k) {
                if (atoms.atoms[k] == e->_NET_WM_STATE_HIDDEN)
                    info.hidden = true;
                if (atoms.atoms[k] == e->_NET_WM_STATE_SKIP_TASKBAR)
                    info.skipTaskbar = true;
            }
            xcb_ewmh_get_atoms_reply_wipe(&atoms);
        }
        if (xcb_ewmh_get_wm_window_type_reply(e, c.type, &atoms, nullptr)) {
            // The first type is the preferred one; an empty list counts as normal.
            info.normalType =
                atoms.atoms_len == 0 || atoms.atoms[0] == e->_NET_WM_WINDOW_TYPE_NORMAL;
            for (std::uint32_t k = 0; k < atoms.atoms_len; ++k)
                if (atoms.atoms[k] == e->_NET_WM_WINDOW_TYPE_DESKTOP ||
                    atoms.atoms[k] == e->_NET_WM_WINDOW_TYPE_DOCK)
                    info.desktopElement = true;
            xcb_ewmh_get_atoms_reply_wipe(&atoms);
        }
        xcb_ewmh_get_utf8_strings_reply_t netName;
        if (xcb_ewmh_get_wm_name_reply(e, c.netName, &netName, nullptr)) {
            info.title =
                QString::fromUtf8(netName.strings, static_cast<qsizetype>(netName.strings_len));
            xcb_ewmh_get_utf8_strings_reply_wipe(&netName);
        }
        xcb_icccm_get_text_property_reply_t wmName;
        if (xcb_icccm_get_wm_name_reply(d->conn, c.wmName, &wmName, nullptr)) {
            if (info.title.isEmpty())
                info.title = d->decodeWmName(wmName);
            xcb_icccm_get_text_property_reply_wipe(&wmName);
        }
        Reply<xcb_get_property_reply_t> wmClass(
            xcb_get_property_reply(d->conn, c.wmClass, nullptr));
        if (wmClass && wmClass->type == XCB_ATOM_STRING && wmClass->format == 8) {
            const WmClass names = WmClass::fromProperty(
                QByteArrayView(static_cast<const char*>(xcb_get_property_value(wmClass.get())),
                               xcb_get_property_value_length(wmClass.get())));
            info.wmClassInstance = names.instance;
            info.wmClassName = names.className;
        }
        info.gtkApplicationId = textProperty(d->conn, c.gtkId);
        info.kdeDesktopFile = textProperty(d->conn, c.kdeFile);
        out.push_back(std::move(info));
    }
    return out;
}

std::optional<XWindowInfo> XConnection::window(WindowId id) const {
    for (XWindowInfo& w : windows())
        if (w.id == id)
            return std::move(w);
    return std::nullopt;
}

std::optional<WindowId> XConnection::activeWindow() const {
    if (d->broken())
        return std::nullopt;
    xcb_window_t w = XCB_WINDOW_NONE;
    if (!xcb_ewmh_get_active_window_reply(
            &d->ewmh, xcb_ewmh_get_active_window(&d->ewmh, d->screenNumber), &w, nullptr) ||
        w == XCB_WINDOW_NONE)
        return std::nullopt;
    return w;
}

std::optional<std::uint32_t> XConnection::currentDesktop() const {
    if (d->broken())
        return std::nullopt;
    std::uint32_t v = 0;
    if (!xcb_ewmh_get_current_desktop_reply(
            &d->ewmh, xcb_ewmh_get_current_desktop(&d->ewmh, d->screenNumber), &v, nullptr))
        return std::nullopt;
    return v;
}

std::optional<std::uint32_t> XConnection::numberOfDesktops() const {
    if (d->broken())
        return std::nullopt;
    std::uint32_t v = 0;
    if (!xcb_ewmh_get_number_of_desktops_reply(
            &d->ewmh, xcb_ewmh_get_number_of_desktops(&d->ewmh, d->screenNumber), &v, nullptr))
        return std::nullopt;
    return v;
}

std::optional<XConnection::Desktops> XConnection::desktops() const {
    d->drainEvents();
    if (d->broken())
        return std::nullopt;
    d->ensureWatching();
    if (d->knownDesktops)
        return d->knownDesktops;
    auto out = d->readDesktops();
    if (d->notifier) {
        d->knownDesktops = out;
        d->desktopsRefreshDue = false;
    }
    return out;
}

bool XConnection::requestDesktop(std::uint32_t desktop, const Desktops& known) {
    if (desktop >= known.count)
        return false;
    return d->sendRootMessage(d->root, d->ewmh._NET_CURRENT_DESKTOP, desktop, XCB_CURRENT_TIME, 0,
                              /*checked=*/false);
}

bool XConnection::requestDesktop(std::uint32_t desktop) {
    const auto count = numberOfDesktops();
    if (!count || desktop >= *count)
        return false;
    return d->sendRootMessage(d->root, d->ewmh._NET_CURRENT_DESKTOP, desktop, XCB_CURRENT_TIME);
}

bool XConnection::requestActivate(WindowId window) {
    const auto info = this->window(window);
    if (!info)
        return false;
    const auto current = currentDesktop();
    if (info->desktop && *info->desktop != allDesktops && current && *info->desktop != *current)
        requestDesktop(*info->desktop);
    // Source 2 = a pager acting for the user, which window managers do not treat as stealing.
    const std::uint32_t active = activeWindow().value_or(XCB_WINDOW_NONE);
    if (!d->sendRootMessage(window, d->ewmh._NET_ACTIVE_WINDOW, 2, XCB_CURRENT_TIME, active))
        return false;
    d->lastActivated = window;
    d->lastActivatedAt = std::chrono::steady_clock::now();
    return true;
}

std::optional<WindowId> XConnection::pendingActivation(std::chrono::milliseconds maxAge) const {
    if (d->lastActivated == 0 || std::chrono::steady_clock::now() - d->lastActivatedAt > maxAge)
        return std::nullopt;
    return d->lastActivated;
}

bool XConnection::requestRaise(WindowId window) {
    // _NET_RESTACK_WINDOW: source 2, no sibling, detail Above.
    return d->sendRootMessage(window, d->ewmh._NET_RESTACK_WINDOW, 2, XCB_WINDOW_NONE,
                              XCB_STACK_MODE_ABOVE);
}

bool XConnection::requestUnminimize(WindowId window) {
    if (!d->sendRootMessage(window, d->ewmh._NET_WM_STATE, XCB_EWMH_WM_STATE_REMOVE,
                            d->ewmh._NET_WM_STATE_HIDDEN, 0))
        return false;
    // Mapping an iconic client is how ICCCM asks for it back; the window manager gets the
    // request because it redirects its frame.
    auto cookie = xcb_map_window_checked(d->conn, window);
    Reply<xcb_generic_error_t> error(xcb_request_check(d->conn, cookie));
    return !error;
}

bool XConnection::setInputFocus(WindowId window) {
    if (d->broken())
        return false;
    Reply<xcb_get_window_attributes_reply_t> attrs(xcb_get_window_attributes_reply(
        d->conn, xcb_get_window_attributes(d->conn, window), nullptr));
    if (!attrs || attrs->map_state != XCB_MAP_STATE_VIEWABLE)
        return false;
    auto cookie =
        xcb_set_input_focus_checked(d->conn, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    Reply<xcb_generic_error_t> error(xcb_request_check(d->conn, cookie));
    return !error;
}

bool XConnection::requestMinimize(WindowId window) {
    return d->sendRootMessage(window, d->wmChangeState, XCB_ICCCM_WM_STATE_ICONIC);
}

bool XConnection::sendKey(std::uint32_t keysym, KeyModifier modifiers) {
    if (!hasXTest())
        return false;
    const KeyCode key = XKeysymToKeycode(d->display, keysym);
    if (key == 0)
        return false;
    std::vector<KeyCode> held;
    const std::pair<KeyModifier, KeySym> mods[] = {{KeyModifier::Control, XK_Control_L},
                                                   {KeyModifier::Shift, XK_Shift_L},
                                                   {KeyModifier::Alt, XK_Alt_L},
                                                   {KeyModifier::Super, XK_Super_L}};
    for (const auto& [flag, sym] : mods) {
        if (!hasModifier(modifiers, flag))
            continue;
        const KeyCode code = XKeysymToKeycode(d->display, sym);
        if (code == 0)
            return false;
        held.push_back(code);
    }
    for (KeyCode code : held)
        XTestFakeKeyEvent(d->display, code, True, CurrentTime);
    XTestFakeKeyEvent(d->display, key, True, CurrentTime);
    XTestFakeKeyEvent(d->display, key, False, CurrentTime);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        XTestFakeKeyEvent(d->display, *it, False, CurrentTime);
    XSync(d->display, False);
    return !d->broken();
}

bool XConnection::waitUntil(const std::function<bool()>& pred,
                            std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        d->drainEvents();
        if (pred())
            return true;
        if (d->broken() || std::chrono::steady_clock::now() >= deadline)
            return false;
        QThread::msleep(5);
    }
}

bool XConnection::flush() {
    d->drainEvents();
    if (d->broken())
        return false;
    return xcb_flush(d->conn) > 0;
}

std::uint64_t XConnection::requestCount() const {
    if (d->broken())
        return 0;
    const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(d->conn);
    xcb_discard_reply(d->conn, cookie.sequence);
    return cookie.sequence;
}

} // namespace dabswell::x11
