/* gnome_wl_window.c WIDTH HEIGHT TITLE - a native Wayland window (wl_shm and
 * xdg-shell, no decorations, so its rectangle is its buffer) for the GNOME
 * e2e test to stand on and to point into. It prints to stdout, one line each
 * as they come: "shown" once the compositor first shows it, and
 * "pointer SX SY" each time the pointer enters or moves over it, in the
 * window's own pixels, so the test can tell where the window really is.
 * Built by the test with cc and wayland-scanner's xdg-shell code. */
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include "xdg-shell-client-protocol.h"

/* Filled in by global() during main's registry round trips; main needs compositor, shm and wmBase
   before it goes on, while seat and pointer may stay null, and then no pointer lines are printed. */
static struct wl_compositor* compositor;
static struct wl_shm* shm;
static struct xdg_wm_base* wmBase;
static struct wl_seat* seat;
static struct wl_pointer* pointer;
/* Set by the first surface configure; main waits on it because xdg-shell lets no buffer be
   attached before that configure is acknowledged. */
static int configured;

static void ping(void* data, struct xdg_wm_base* base, uint32_t serial) {
    (void)data;
    /* Answering each ping keeps the compositor from judging the client unresponsive. */
    xdg_wm_base_pong(base, serial);
}
static const struct xdg_wm_base_listener wmBaseListener = {ping};

static void pointerEnter(void* data, struct wl_pointer* p, uint32_t serial, struct wl_surface* s,
                         wl_fixed_t x, wl_fixed_t y) {
    (void)data, (void)p, (void)serial, (void)s;
    /* wl_fixed_to_int drops the fraction of the 24.8 fixed-point value, so 10.75 prints as 10;
       coordinates are surface-local. */
    printf("pointer %d %d\n", wl_fixed_to_int(x), wl_fixed_to_int(y));
    /* stdout to a pipe is fully buffered, so each line is flushed at once for the test to read as
       it comes. */
    fflush(stdout);
}
static void pointerLeave(void* data, struct wl_pointer* p, uint32_t serial, struct wl_surface* s) {
    (void)data, (void)p, (void)serial, (void)s;
}
static void pointerMotion(void* data, struct wl_pointer* p, uint32_t time, wl_fixed_t x, wl_fixed_t y) {
    (void)data, (void)p, (void)time;
    printf("pointer %d %d\n", wl_fixed_to_int(x), wl_fixed_to_int(y));
    fflush(stdout);
}
static void pointerButton(void* data, struct wl_pointer* p, uint32_t serial, uint32_t time, uint32_t button,
                          uint32_t state) {
    (void)data, (void)p, (void)serial, (void)time, (void)button, (void)state;
}
static void pointerAxis(void* data, struct wl_pointer* p, uint32_t time, uint32_t axis, wl_fixed_t value) {
    (void)data, (void)p, (void)time, (void)axis, (void)value;
}
/* Every slot is filled because libwayland calls each entry for its event; the seat is bound at
   version 1, which sends only these five pointer events. */
static const struct wl_pointer_listener pointerListener = {pointerEnter, pointerLeave, pointerMotion,
                                                           pointerButton, pointerAxis};

static void seatCapabilities(void* data, struct wl_seat* s, uint32_t caps) {
    (void)data;
    /* The pointer is made only once, on the first capabilities event that lists one; later events
       leave it as it is. */
    if ((caps & WL_SEAT_CAPABILITY_POINTER) && !pointer) {
        pointer = wl_seat_get_pointer(s);
        wl_pointer_add_listener(pointer, &pointerListener, NULL);
    }
}
static void seatName(void* data, struct wl_seat* s, const char* name) {
    (void)data, (void)s, (void)name;
}
static const struct wl_seat_listener seatListener = {seatCapabilities, seatName};

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
    (void)data, (void)version;
    /* Every interface is bound at version 1, whatever version the compositor offers. */
    if (!strcmp(interface, wl_compositor_interface.name))
        compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 1);
    else if (!strcmp(interface, wl_shm_interface.name))
        shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
    else if (!strcmp(interface, xdg_wm_base_interface.name)) {
        wmBase = wl_registry_bind(registry, name, &xdg_wm_base_interface, 1);
        /* The listener goes on at bind time so pings arriving during any later dispatch are
           answered. */
        xdg_wm_base_add_listener(wmBase, &wmBaseListener, NULL);
    } else if (!strcmp(interface, wl_seat_interface.name)) {
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
        wl_seat_add_listener(seat, &seatListener, NULL);
    }
}
static void globalRemove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data, (void)registry, (void)name;
}
static const struct wl_registry_listener registryListener = {global, globalRemove};

static void surfaceConfigure(void* data, struct xdg_surface* surface, uint32_t serial) {
    (void)data;
    xdg_surface_ack_configure(surface, serial);
    configured = 1;
}
static const struct xdg_surface_listener surfaceListener = {surfaceConfigure};

/* The size stays the test's whatever the compositor suggests. */
static void toplevelConfigure(void* data, struct xdg_toplevel* t, int32_t w, int32_t h, struct wl_array* states) {
    (void)data, (void)t, (void)w, (void)h, (void)states;
}
static void toplevelClose(void* data, struct xdg_toplevel* t) {
    (void)data, (void)t;
    exit(0);
}
static const struct xdg_toplevel_listener toplevelListener = {toplevelConfigure, toplevelClose};

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: %s WIDTH HEIGHT TITLE\n", argv[0]);
        return 2;
    }
    int width = atoi(argv[1]), height = atoi(argv[2]);
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "gnome_wl_window: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, NULL);
    /* The first round trip delivers the globals and binds them. */
    wl_display_roundtrip(display);
    /* The second delivers the events of the objects just bound, such as the seat's capabilities,
       which make the pointer. */
    wl_display_roundtrip(display);
    if (!compositor || !shm || !wmBase) {
        fprintf(stderr, "gnome_wl_window: the compositor lacks wl_compositor, wl_shm or xdg_wm_base\n");
        return 1;
    }

    struct wl_surface* surface = wl_compositor_create_surface(compositor);
    struct xdg_surface* xdgSurface = xdg_wm_base_get_xdg_surface(wmBase, surface);
    xdg_surface_add_listener(xdgSurface, &surfaceListener, NULL);
    struct xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdgSurface);
    xdg_toplevel_add_listener(toplevel, &toplevelListener, NULL);
    xdg_toplevel_set_title(toplevel, argv[3]);
    /* A commit with no buffer asks the compositor for the first configure. */
    wl_surface_commit(surface);
    /* Runs until surfaceConfigure sets configured, or dispatch fails and returns -1 on a lost
       connection. */
    while (!configured && wl_display_dispatch(display) != -1) {
    }

    /* One opaque light-blue picture, shared with the compositor through a memory file. */
    int stride = width * 4, size = stride * height;
    int fd = memfd_create("gnome_wl_window", 0);
    /* size is width * 4 * height bytes, for example 200x100 gives 80000; the file is grown to that
       before mapping. */
    if (fd < 0 || ftruncate(fd, size) != 0) return 1;
    uint32_t* pixels = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) return 1;
    /* XRGB8888 ignores the top byte, so the picture is opaque whatever that byte holds. */
    for (int i = 0; i < width * height; i++) pixels[i] = 0xff80b0e0;
    struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
    struct wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    wl_surface_attach(surface, buffer, 0, 0);
    /* The whole buffer is marked damaged so the compositor draws all of it. */
    wl_surface_damage(surface, 0, 0, width, height);
    wl_surface_commit(surface);
    /* The round trip makes sure the compositor has received the commit before "shown" is printed. */
    wl_display_roundtrip(display);
    printf("shown\n");
    fflush(stdout);
    /* From here only pointer events print lines; the program ends when the connection fails or on
       toplevelClose's exit(0). */
    while (wl_display_dispatch(display) != -1) {
    }
    return 0;
}
