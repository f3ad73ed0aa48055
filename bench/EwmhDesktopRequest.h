#pragma once

#include <xcb/xcb.h>

#include <cstdint>

namespace dabswell::bench {

// The bare EWMH request for a desktop, as any pager sends it: the baseline the desktop benches
// compare with.
inline void requestDesktop(xcb_connection_t* c, xcb_window_t root, xcb_atom_t currentDesktop,
                           std::uint32_t desktop) {
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = root;
    ev.type = currentDesktop;
    ev.data.data32[0] = desktop;
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&ev));
    xcb_flush(c);
}

} // namespace dabswell::bench
