#include "Platform/X11/Gio.h"

#include <dlfcn.h>

namespace dabswell::x11 {

namespace {
bool load(Gio& gio) {
    void* handle = ::dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle)
        return false;
    bool complete = true;
    // dlsym on the handle also finds what GIO's own dependencies (GObject) define.
#define DABSWELL_GIO_RESOLVE(name)                                                                 \
    gio.name = reinterpret_cast<decltype(gio.name)>(::dlsym(handle, #name));                       \
    complete = complete && gio.name != nullptr;
    DABSWELL_GIO_FUNCTIONS(DABSWELL_GIO_RESOLVE)
#undef DABSWELL_GIO_RESOLVE
    return complete;
}
} // namespace

const Gio* Gio::get() {
    static const Gio* const loaded = [] {
        static Gio gio;
        return load(gio) ? &gio : nullptr;
    }();
    return loaded;
}

} // namespace dabswell::x11
