#pragma once

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace dabswell::x11 {

#define DABSWELL_GIO_FUNCTIONS(X)                                                                  \
    X(g_object_unref)                                                                              \
    X(g_type_check_instance_cast)                                                                  \
    X(g_type_check_instance_is_a)                                                                  \
    X(g_app_info_get_type)                                                                         \
    X(g_app_info_get_all)                                                                          \
    X(g_app_info_get_commandline)                                                                  \
    X(g_app_info_get_executable)                                                                   \
    X(g_app_info_get_icon)                                                                         \
    X(g_app_info_get_id)                                                                           \
    X(g_app_info_get_name)                                                                         \
    X(g_app_info_launch_default_for_uri)                                                           \
    X(g_app_info_should_show)                                                                      \
    X(g_app_launch_context_new)                                                                    \
    X(g_app_launch_context_setenv)                                                                 \
    X(g_desktop_app_info_get_type)                                                                 \
    X(g_desktop_app_info_new)                                                                      \
    X(g_desktop_app_info_new_from_filename)                                                        \
    X(g_desktop_app_info_get_filename)                                                             \
    X(g_desktop_app_info_get_is_hidden)                                                            \
    X(g_desktop_app_info_get_locale_string)                                                        \
    X(g_desktop_app_info_get_nodisplay)                                                            \
    X(g_desktop_app_info_get_startup_wm_class)                                                     \
    X(g_desktop_app_info_get_string)                                                               \
    X(g_desktop_app_info_launch_uris_as_manager)                                                   \
    X(g_icon_to_string)

// GIO (and GObject below it), opened when first needed instead of linked: loading and
// relocating those libraries would otherwise cost every start, while only the application
// lists, launching and link opening use them. GLib itself is linked, as Qt's event loop is.
struct Gio {
#define DABSWELL_GIO_MEMBER(name) decltype(&::name) name = nullptr;
    DABSWELL_GIO_FUNCTIONS(DABSWELL_GIO_MEMBER)
#undef DABSWELL_GIO_MEMBER

    // G_APP_INFO, G_IS_DESKTOP_APP_INFO and G_DESKTOP_APP_INFO through the loaded library.
    GAppInfo* appInfo(gpointer instance) const {
        return reinterpret_cast<GAppInfo*>(g_type_check_instance_cast(
            static_cast<GTypeInstance*>(instance), g_app_info_get_type()));
    }
    bool isDesktopAppInfo(gpointer instance) const {
        return instance && g_type_check_instance_is_a(static_cast<GTypeInstance*>(instance),
                                                      g_desktop_app_info_get_type());
    }
    GDesktopAppInfo* desktopAppInfo(gpointer instance) const {
        return reinterpret_cast<GDesktopAppInfo*>(g_type_check_instance_cast(
            static_cast<GTypeInstance*>(instance), g_desktop_app_info_get_type()));
    }

    // Opened once, on the first call from any thread, and never closed (GIO's types stay
    // registered); null when the library or one of its functions cannot be found.
    static const Gio* get();
};

} // namespace dabswell::x11
