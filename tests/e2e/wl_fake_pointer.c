/* wl_fake_pointer.c - the test's own hand on KWin's pointer: reads commands
 * from its standard input, one a line, and sends them through KWin's fake
 * input protocol (org_kde_kwin_fake_input):
 *
 *     move X Y     the pointer to desktop px (X, Y)
 *     down / up    the left button
 *
 * It prints "ready" once KWin offered the protocol and took the request to
 * use it, or "no fake input" and ends with 1 when KWin does not offer it to
 * this program.
 *
 * Built by tests/e2e/wayland_kwin_native.sh with cc, the protocol's code made
 * by wayland-scanner from plasma-wayland-protocols' fake-input.xml. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <wayland-client.h>

#include "fake-input-client-protocol.h"

/* The left button's code in linux/input-event-codes.h. */
#define LEFT_BUTTON 0x110

static struct org_kde_kwin_fake_input* fakeInput;

static void onGlobal(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                     uint32_t version) {
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 3)
        fakeInput = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 3);
}

static void onGlobalRemove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registryListener = {onGlobal, onGlobalRemove};

int main(void) {
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        printf("no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, NULL);
    wl_display_roundtrip(display);
    if (!fakeInput) {
        printf("no fake input\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fakeInput, "purrlix e2e", "moves the pointer for a test");
    if (wl_display_roundtrip(display) < 0) {
        printf("no fake input\n");
        return 1;
    }
    printf("ready\n");
    fflush(stdout);
    char line[128];
    while (fgets(line, sizeof line, stdin)) {
        double x, y;
        if (sscanf(line, "move %lf %lf", &x, &y) == 2)
            org_kde_kwin_fake_input_pointer_motion_absolute(fakeInput, wl_fixed_from_double(x),
                                                            wl_fixed_from_double(y));
        else if (strncmp(line, "down", 4) == 0)
            org_kde_kwin_fake_input_button(fakeInput, LEFT_BUTTON, 1);
        else if (strncmp(line, "up", 2) == 0)
            org_kde_kwin_fake_input_button(fakeInput, LEFT_BUTTON, 0);
        if (wl_display_roundtrip(display) < 0) return 1;
    }
    return 0;
}
