/* sway_pointer_probe.c - where is sway's pointer, asked without any input
 * from the user: a transparent overlay (wlr layer shell) across the output,
 * mapped for a moment; the wl_pointer.enter sway sends it carries the
 * pointer's place. Each probe prints that place and its time; the last line
 * the mean and how many probes got no answer. Run by bench/sway_probe.sh.
 *
 * The layer shell's two interfaces are written out here (the requests this
 * uses, in the protocol's order) rather than generated from its XML.
 * Build: cc sway_pointer_probe.c -lwayland-client */
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

static const struct wl_interface layerSurfaceIface;
/* One null type per argument; libwayland reads these only for object arguments, and no signature
   here has more than four arguments, so eight covers each one. */
static const struct wl_interface* noTypes[8];
/* One entry per argument of "no?ous": the new layer surface, the surface, the optional output,
   then the layer and the namespace, which take no type. */
static const struct wl_interface* getTypes[] = {&layerSurfaceIface, &wl_surface_interface, &wl_output_interface, NULL, NULL};
static const struct wl_message shellRequests[] = {{"get_layer_surface", "no?ous", getTypes}};
static const struct wl_interface layerShellIface = {"zwlr_layer_shell_v1", 1, 1, shellRequests, 0, NULL};
/* Kept in the protocol's order, because a request's opcode is its index here: 1 is set_anchor, 2
   set_exclusive_zone, 6 ack_configure and 7 destroy. */
static const struct wl_message surfaceRequests[] = {
    {"set_size", "uu", noTypes}, {"set_anchor", "u", noTypes}, {"set_exclusive_zone", "i", noTypes},
    {"set_margin", "iiii", noTypes}, {"set_keyboard_interactivity", "u", noTypes}, {"get_popup", "o", noTypes},
    {"ack_configure", "u", noTypes}, {"destroy", "", noTypes}};
/* Event order matters too: index 0, configure, is dispatched to the first slot of surfaceListener. */
static const struct wl_message surfaceEvents[] = {{"configure", "uuu", noTypes}, {"closed", "", noTypes}};
static const struct wl_interface layerSurfaceIface = {"zwlr_layer_surface_v1", 1, 8, surfaceRequests, 2, surfaceEvents};

static struct wl_compositor* compositor;
static struct wl_shm* shm;
static struct wl_seat* seat;
static struct wl_proxy* layerShell;
static struct wl_pointer* pointer;
/* configured holds the last configure serial, set to 1 when the serial is 0 so that the wait loop
   in main still ends; cw and ch hold the size the compositor chose. */
static uint32_t configured, cw, ch;
static int entered;
/* The pointer's place in surface-local coordinates, which enter fills in. */
static double ex, ey;

/* Binds the globals this probe needs; only the first seat advertised is kept. */
static void global(void* d, struct wl_registry* r, uint32_t name, const char* iface, uint32_t v) {
    (void)d; (void)v;
    if (!strcmp(iface, "wl_compositor")) compositor = wl_registry_bind(r, name, &wl_compositor_interface, 4);
    else if (!strcmp(iface, "wl_shm")) shm = wl_registry_bind(r, name, &wl_shm_interface, 1);
    else if (!strcmp(iface, "wl_seat") && !seat) seat = wl_registry_bind(r, name, &wl_seat_interface, 1);
    else if (!strcmp(iface, "zwlr_layer_shell_v1")) layerShell = wl_registry_bind(r, name, &layerShellIface, 1);
}
static void globalRemove(void* d, struct wl_registry* r, uint32_t n) { (void)d; (void)r; (void)n; }
static const struct wl_registry_listener registryListener = {global, globalRemove};

/* Acknowledges each configure at once with opcode 6 (ack_configure), so that the buffer attached
   after the wait is accepted. */
static void configure(void* d, struct wl_proxy* s, uint32_t serial, uint32_t w, uint32_t h) {
    (void)d; (void)s; configured = serial ? serial : 1; cw = w; ch = h;
    wl_proxy_marshal(s, 6, serial);
}
static void closed(void* d, struct wl_proxy* s) { (void)d; (void)s; }
/* Function pointers in event order, the form wl_proxy_add_listener takes for an interface written
   out by hand. */
static void (*surfaceListener[])(void) = {(void (*)(void))configure, (void (*)(void))closed};

static void enter(void* d, struct wl_pointer* p, uint32_t serial, struct wl_surface* s, wl_fixed_t x, wl_fixed_t y) {
    (void)d; (void)p; (void)serial; (void)s; entered = 1; ex = wl_fixed_to_double(x); ey = wl_fixed_to_double(y);
}
static void leave(void* d, struct wl_pointer* p, uint32_t serial, struct wl_surface* s) { (void)d; (void)p; (void)serial; (void)s; }
static void motion(void* d, struct wl_pointer* p, uint32_t t, wl_fixed_t x, wl_fixed_t y) { (void)d; (void)p; (void)t; (void)x; (void)y; }
static void button(void* d, struct wl_pointer* p, uint32_t a, uint32_t b, uint32_t c, uint32_t e) { (void)d; (void)p; (void)a; (void)b; (void)c; (void)e; }
static void axis(void* d, struct wl_pointer* p, uint32_t a, uint32_t b, wl_fixed_t c) { (void)d; (void)p; (void)a; (void)b; (void)c; }
/* The seat is bound at version 1, whose pointer has only these five events, so the NULL slots are
   never called. */
static const struct wl_pointer_listener pointerListener = {enter, leave, motion, button, axis, NULL, NULL, NULL, NULL};

/* Monotonic seconds, so a change of wall clock cannot skew a probe's time. */
static double now(void) { struct timespec t; clock_gettime(CLOCK_MONOTONIC, &t); return t.tv_sec + t.tv_nsec / 1e9; }

int main(int argc, char** argv) {
    int count = argc > 1 ? atoi(argv[1]) : 5;
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) return 1;
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, NULL);
    /* One roundtrip delivers every global, so the check that follows sees all of them. */
    wl_display_roundtrip(display);
    if (!layerShell || !seat) { fprintf(stderr, "no layer shell or seat\n"); return 1; }
    pointer = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(pointer, &pointerListener, NULL);
    /* One transparent buffer the output's size, made at the first configure
     * and used by every probe. */
    struct wl_buffer* buffer = NULL;
    double total = 0; int misses = 0;
    for (int i = 0; i < count; i++) {
        double t0 = now();
        entered = 0; configured = 0;
        struct wl_surface* surface = wl_compositor_create_surface(compositor);
        /* Opcode 0 is get_layer_surface: a NULL output lets the compositor pick one, and layer 3
           is the overlay layer. */
        struct wl_proxy* ls = wl_proxy_marshal_constructor(layerShell, 0, &layerSurfaceIface, NULL, surface, NULL, 3, "probe");
        wl_proxy_add_listener(ls, surfaceListener, NULL);
        wl_proxy_marshal(ls, 1, 15);   /* anchored to all four edges */
        wl_proxy_marshal(ls, 2, -1);   /* over the bars too */
        /* A commit without a buffer asks the compositor for the first configure. */
        wl_surface_commit(surface);
        /* Waits for configure, but gives up if dispatching fails. */
        while (!configured && wl_display_dispatch(display) >= 0) {}
        /* memfd_create returns zero-filled memory, so the ARGB buffer is fully transparent. Later
           probes reuse it at the first configure's size. */
        if (!buffer) {
            int stride = (int)cw * 4, size = stride * (int)ch;
            int fd = memfd_create("probe", MFD_CLOEXEC);
            if (fd < 0 || ftruncate(fd, size) != 0) return 1;
            struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
            buffer = wl_shm_pool_create_buffer(pool, 0, (int)cw, (int)ch, stride, WL_SHM_FORMAT_ARGB8888);
        }
        wl_surface_attach(surface, buffer, 0, 0);
        wl_surface_commit(surface);
        int rounds = 0;
        /* Up to 20 roundtrips for the enter; a probe that gets none counts as a miss. */
        while (!entered && rounds < 20) { wl_display_roundtrip(display); rounds++; }
        double t1 = now();
        /* Sends destroy (opcode 7) before the proxy is freed, so the compositor drops the layer
           surface. */
        wl_proxy_marshal(ls, 7);
        wl_proxy_destroy(ls);
        wl_surface_destroy(surface);
        /* The roundtrip makes sure the unmapping has been handled before the time is taken. */
        wl_display_roundtrip(display);
        double t2 = now();
        total += t2 - t0; misses += !entered;
        /* Prints every probe when there are ten or fewer; otherwise prints only the last probe and
           any misses. */
        if (count <= 10 || i == count - 1 || !entered)
            printf("probe %d: %s %.0f,%.0f (configured %ux%u) found in %.2f ms, gone in %.2f ms, %d roundtrips\n", i,
                   entered ? "pointer at" : "no enter", ex, ey, cw, ch, (t1 - t0) * 1e3, (t2 - t1) * 1e3, rounds);
    }
    /* The mean covers every probe, including those that got no answer. */
    printf("mean %.2f ms a probe over %d, %d without an answer\n", total / count * 1e3, count, misses);
    return 0;
}
