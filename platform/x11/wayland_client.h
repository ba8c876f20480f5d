// wayland_client.h - libwayland-client's entry points and core interfaces,
// for the Wayland connections the program opens beside its X11 one (KWin's
// fake input, sway's pointer probe).
//
// The library is loaded with dlopen when a compositor that needs it is found
// and is never linked, so a plain X11 session maps none of it.
#pragma once

#if __has_include(<wayland-client-core.h>)
#define PURRLIX_WAYLAND_CLIENT 1
#include <wayland-client-core.h>

struct WaylandClient {
    void* library;
    decltype(&wl_display_connect) connect;
    decltype(&wl_display_disconnect) disconnect;
    decltype(&wl_display_roundtrip) roundtrip;
    decltype(&wl_display_flush) flush;
    decltype(&wl_proxy_marshal_flags) marshalFlags;
    decltype(&wl_proxy_add_listener) addListener;
    decltype(&wl_proxy_get_version) getVersion;
    decltype(&wl_proxy_destroy) destroy;
    decltype(&wl_proxy_set_user_data) setUserData;
    // The core protocol's interfaces, as the library defines them.
    const wl_interface* registry;
    const wl_interface* compositor;
    const wl_interface* shm;
    const wl_interface* shmPool;
    const wl_interface* buffer;
    const wl_interface* surface;
    const wl_interface* seat;
    const wl_interface* pointer;
    const wl_interface* output;
};

// The library's table, loaded at the first call and kept; null when
// libwayland-client is missing or lacks one of the entries (the next call
// tries again).
const WaylandClient* loadWaylandClient();

#endif
