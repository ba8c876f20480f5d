// wayland_client.cpp - libwayland-client, loaded with dlopen on first use.
#include "platform/x11/wayland_client.h"

#if PURRLIX_WAYLAND_CLIENT
#include <dlfcn.h>

// Zero until loaded: a table with no pointers at start is relocated by
// nobody, so a plain X11 session does not touch its page.
static WaylandClient wl;

// Gives back the kept table once wl.library is set. Otherwise it opens the library and looks up
// every entry, and it keeps the table only when all of them are found.
const WaylandClient* loadWaylandClient() {
    if (wl.library) return &wl;
    // RTLD_NOW resolves the library's own references at load, and RTLD_LOCAL keeps its symbols out
    // of lookups made for other libraries.
    void* lib = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return nullptr;
    // The entries are gathered in a local copy, so wl stays all zeros while any lookup may still
    // fail.
    WaylandClient w{};
    w.library = lib;
    w.connect = (decltype(w.connect))dlsym(lib, "wl_display_connect");
    w.disconnect = (decltype(w.disconnect))dlsym(lib, "wl_display_disconnect");
    w.roundtrip = (decltype(w.roundtrip))dlsym(lib, "wl_display_roundtrip");
    w.flush = (decltype(w.flush))dlsym(lib, "wl_display_flush");
    // libwayland 1.20 and later; older ones cannot be used.
    w.marshalFlags = (decltype(w.marshalFlags))dlsym(lib, "wl_proxy_marshal_flags");
    w.addListener = (decltype(w.addListener))dlsym(lib, "wl_proxy_add_listener");
    w.getVersion = (decltype(w.getVersion))dlsym(lib, "wl_proxy_get_version");
    w.destroy = (decltype(w.destroy))dlsym(lib, "wl_proxy_destroy");
    w.setUserData = (decltype(w.setUserData))dlsym(lib, "wl_proxy_set_user_data");
    // These are data symbols, the library's own interface records, which requests and new objects
    // are marshalled against.
    w.registry = (const wl_interface*)dlsym(lib, "wl_registry_interface");
    w.compositor = (const wl_interface*)dlsym(lib, "wl_compositor_interface");
    w.shm = (const wl_interface*)dlsym(lib, "wl_shm_interface");
    w.shmPool = (const wl_interface*)dlsym(lib, "wl_shm_pool_interface");
    w.buffer = (const wl_interface*)dlsym(lib, "wl_buffer_interface");
    w.surface = (const wl_interface*)dlsym(lib, "wl_surface_interface");
    w.seat = (const wl_interface*)dlsym(lib, "wl_seat_interface");
    w.pointer = (const wl_interface*)dlsym(lib, "wl_pointer_interface");
    w.output = (const wl_interface*)dlsym(lib, "wl_output_interface");
    // When any entry is missing, the library is closed and wl is left untouched, so the next call
    // tries dlopen again.
    if (!w.connect || !w.disconnect || !w.roundtrip || !w.flush || !w.marshalFlags || !w.addListener ||
        !w.getVersion || !w.destroy || !w.setUserData || !w.registry || !w.compositor || !w.shm || !w.shmPool ||
        !w.buffer || !w.surface || !w.seat || !w.pointer || !w.output) {
        dlclose(lib);
        return nullptr;
    }
    // The table is copied in last, so wl.library is non-null only for a complete table, which the
    // first check relies on.
    wl = w;
    return &wl;
}

#endif
