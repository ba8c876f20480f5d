/* wl_window.c - a native Wayland window to stand on: an xdg-shell toplevel
 * of the size given, filled with one colour (#3060c0) from a wl_shm buffer,
 * no decorations of its own, so a screenshot shows exactly its rectangle.
 * Its title is "native-ground". It lives until it is killed.
 *
 *     wl_window WIDTH HEIGHT
 *
 * Built by tests/e2e/wayland_kwin_native.sh with cc, xdg-shell's code made
 * by wayland-scanner from wayland-protocols. */
#define _GNU_SOURCE
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include "xdg-shell-client-protocol.h"

/* Binds the compositor, shared memory and xdg-shell globals from the registry, fills a
   shared-memory buffer with the colour, and makes an xdg toplevel for a new surface. The surface
   is first committed empty, and the buffer is attached only after onSurfaceConfigure has
   acknowledged the first configure and set configured. After that, main only dispatches events, so
   pings keep getting answered. */
static struct wl_compositor* compositor;
static struct wl_shm* shm;
static struct xdg_wm_base* wmBase;
/* Set by onSurfaceConfigure and polled by main's first dispatch loop; it is never reset. */
static int configured;

static void onGlobal(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                     uint32_t version) {
    (void)data;
    (void)version;
    if (strcmp(interface, wl_compositor_interface.name) == 0)
        compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 1);
    else if (strcmp(interface, wl_shm_interface.name) == 0)
        shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
    else if (strcmp(interface, xdg_wm_base_interface.name) == 0)
        wmBase = wl_registry_bind(registry, name, &xdg_wm_base_interface, 1);
}

static void onGlobalRemove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registryListener = {onGlobal, onGlobalRemove};

static void onPing(void* data, struct xdg_wm_base* base, uint32_t serial) {
    (void)data;
    /* The reply to each ping tells xdg-shell that this client still answers. */
    xdg_wm_base_pong(base, serial);
}

static const struct xdg_wm_base_listener wmBaseListener = {onPing};

static void onSurfaceConfigure(void* data, struct xdg_surface* surface, uint32_t serial) {
    (void)data;
    /* xdg-shell needs the configure acknowledged before a buffer is attached to the surface. */
    xdg_surface_ack_configure(surface, serial);
    configured = 1;
}

static const struct xdg_surface_listener surfaceListener = {onSurfaceConfigure};

/* The size the compositor suggests is ignored, so the window keeps the WIDTH x HEIGHT of its
   buffer. */
static void onToplevelConfigure(void* data, struct xdg_toplevel* toplevel, int32_t width, int32_t height,
                                struct wl_array* states) {
    (void)data;
    (void)toplevel;
    (void)width;
    (void)height;
    (void)states;
}

/* A close request is ignored, so only a kill ends the window. */
static void onToplevelClose(void* data, struct xdg_toplevel* toplevel) {
    (void)data;
    (void)toplevel;
}

static const struct xdg_toplevel_listener toplevelListener = {onToplevelConfigure, onToplevelClose};

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: wl_window WIDTH HEIGHT\n");
        return 2;
    }
    int width = atoi(argv[1]), height = atoi(argv[2]);
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "wl_window: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, NULL);
    wl_display_roundtrip(display);
    if (!compositor || !shm || !wmBase) {
        fprintf(stderr, "wl_window: the compositor lacks wl_compositor, wl_shm or xdg_wm_base\n");
        return 1;
    }
    xdg_wm_base_add_listener(wmBase, &wmBaseListener, NULL);

    /* Four bytes per pixel: 200 x 100 gives a stride of 800 and a size of 80000 bytes. */
    int stride = width * 4, size = stride * height;
    int fd = memfd_create("wl_window", 0);
    if (fd < 0 || ftruncate(fd, size) != 0) return 1;
    uint32_t* pixels = mmap(NULL, (size_t)size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) return 1;
    /* In XRGB8888 the top byte is unused, so only the low three bytes give the colour. */
    for (int i = 0; i < width * height; i++) pixels[i] = 0xFF3060C0;
    struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
    struct wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);

    struct wl_surface* surface = wl_compositor_create_surface(compositor);
    struct xdg_surface* xdgSurface = xdg_wm_base_get_xdg_surface(wmBase, surface);
    xdg_surface_add_listener(xdgSurface, &surfaceListener, NULL);
    struct xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdgSurface);
    xdg_toplevel_add_listener(toplevel, &toplevelListener, NULL);
    xdg_toplevel_set_title(toplevel, "native-ground");
    xdg_toplevel_set_app_id(toplevel, "native-ground");
    /* This commit has no buffer, and it asks the compositor for the first configure. */
    wl_surface_commit(surface);
    while (!configured && wl_display_dispatch(display) != -1) {
    }
    /* The buffer is attached, damaged whole and committed only after the first configure. */
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage(surface, 0, 0, width, height);
    wl_surface_commit(surface);
    /* Keeps dispatching so that pings are answered; it returns only when the connection fails. */
    while (wl_display_dispatch(display) != -1) {
    }
    return 0;
}
