/* sway_pointer.c - a pointer device for a headless sway, as a hand on a mouse
 * would be: a wlroots virtual pointer (zwlr_virtual_pointer_v1). Its presence
 * gives the seat a pointer, without which no client, Xwayland included, is
 * told where the pointer is. Each line "X Y" read from standard input moves
 * the pointer there (absolute, over a WIDTH x HEIGHT layout given as
 * arguments); end of input ends it.
 *
 * The protocol has two requests this needs, so its interfaces are written out
 * here rather than generated from its XML. Build: cc sway_pointer.c -lwayland-client
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

static const struct wl_interface zwlrVirtualPointer;

/* Requests of zwlr_virtual_pointer_v1, in the protocol's order: their
 * opcodes are their places. */
static const struct wl_interface* noTypes[8];
static const struct wl_message pointerRequests[] = {
    {"motion", "uff", noTypes},
    {"motion_absolute", "uuuuu", noTypes},
    {"button", "uuu", noTypes},
    {"axis", "uuf", noTypes},
    {"frame", "", noTypes},
    {"axis_source", "u", noTypes},
    {"axis_stop", "uu", noTypes},
    {"axis_discrete", "uufi", noTypes},
    {"destroy", "", noTypes},
};
static const struct wl_interface zwlrVirtualPointer = {"zwlr_virtual_pointer_v1", 1, 9, pointerRequests, 0, NULL};

static const struct wl_interface* createTypes[] = {&wl_seat_interface, &zwlrVirtualPointer};
static const struct wl_message managerRequests[] = {
    {"create_virtual_pointer", "?on", createTypes},
};
static const struct wl_interface zwlrVirtualPointerManager = {"zwlr_virtual_pointer_manager_v1", 1, 1,
                                                              managerRequests, 0, NULL};

enum { MOTION_ABSOLUTE = 1, FRAME = 4 };

static struct wl_proxy* manager;
static struct wl_seat* seat;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
    (void)data;
    (void)version;
    if (!strcmp(interface, "zwlr_virtual_pointer_manager_v1"))
        manager = wl_registry_bind(registry, name, &zwlrVirtualPointerManager, 1);
    else if (!strcmp(interface, "wl_seat") && !seat)
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
}

static void globalRemove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registryListener = {global, globalRemove};

static uint32_t nowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: sway_pointer WIDTH HEIGHT < lines of \"X Y\"\n");
        return 2;
    }
    uint32_t width = (uint32_t)atoi(argv[1]), height = (uint32_t)atoi(argv[2]);
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "sway_pointer: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, NULL);
    wl_display_roundtrip(display);
    if (!manager) {
        fprintf(stderr, "sway_pointer: the compositor offers no virtual pointer\n");
        return 1;
    }
    struct wl_proxy* pointer =
        wl_proxy_marshal_constructor(manager, 0, &zwlrVirtualPointer, seat, NULL);
    wl_display_roundtrip(display);
    printf("ready\n");
    fflush(stdout);
    char line[64];
    while (fgets(line, sizeof line, stdin)) {
        unsigned x, y;
        if (sscanf(line, "%u %u", &x, &y) != 2) continue;
        wl_proxy_marshal(pointer, MOTION_ABSOLUTE, nowMs(), x, y, width, height);
        wl_proxy_marshal(pointer, FRAME);
        wl_display_roundtrip(display);
        printf("moved %u %u\n", x, y);
        fflush(stdout);
    }
    wl_display_disconnect(display);
    return 0;
}
