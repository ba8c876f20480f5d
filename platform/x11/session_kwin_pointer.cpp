// session_kwin_pointer.cpp - moving the real pointer under KWin: its fake
// input protocol (org_kde_kwin_fake_input, plasma-wayland-protocols), on a
// Wayland connection of the program's own beside its X11 one.
//
// KWin offers the protocol only to a program it trusts: one whose running
// executable (/proc/PID/exe) is the file named, as a whole path, by the Exec
// line of an installed .desktop entry that lists the protocol under
// X-KDE-Wayland-Interfaces. To anyone else the protocol is simply missing,
// and so is this way of moving the pointer; no prompt is shown either way.
//
// libwayland-client is loaded with dlopen when KWin is found, so a plain X11
// session maps none of it.
#include "platform/x11/session_kwin_pointer.h"
#include <cstring>
#include "platform/x11/wayland_client.h"

#if PURRLIX_FAKE_INPUT && PURRLIX_WAYLAND_CLIENT
#include <wayland-client.h>
// The protocol's tables, made by wayland-scanner as C and built here with the
// rest so the program needs no C compiler. The scanner keeps its interface
// out of the symbol table with an attribute on the definition, which C++
// ignores on a const object (and says so): the pragma puts the same
// visibility on the header's declaration, where C++ takes it.
#pragma GCC visibility push(hidden)
#include "fake-input-client-protocol.h"
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#include "fake-input-protocol.c"
#pragma GCC diagnostic pop
#pragma GCC visibility pop

// Opcodes of wl_display and wl_registry, fixed by the core protocol.
static const uint32_t DISPLAY_GET_REGISTRY = 1;
static const uint32_t REGISTRY_BIND = 0;
// pointer_motion_absolute came with version 3.
static const uint32_t FAKE_INPUT_VERSION = 3;

struct FakeInput {
    wl_display* display;
    wl_proxy* registry;
    wl_proxy* fakeInput;
};

// Set when the connection is first opened.
static const WaylandClient* wl;
static FakeInput fake;

static void onGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    if (fake.fakeInput || std::strcmp(interface, org_kde_kwin_fake_input_interface.name) != 0) return;
    if (version < FAKE_INPUT_VERSION) return;
    fake.fakeInput = wl->marshalFlags((wl_proxy*)registry, REGISTRY_BIND, &org_kde_kwin_fake_input_interface,
                                      FAKE_INPUT_VERSION, 0, name, org_kde_kwin_fake_input_interface.name,
                                      FAKE_INPUT_VERSION, nullptr);
}

static void onGlobalRemove(void*, wl_registry*, uint32_t) {}

static const wl_registry_listener REGISTRY_LISTENER = {onGlobal, onGlobalRemove};

int openKwinFakeInput() {
    if (fake.display) return fake.fakeInput != nullptr;
    wl = loadWaylandClient();
    if (!wl) return 0;
    fake.display = wl->connect(nullptr);
    if (!fake.display) return 0;
    wl_proxy* display = (wl_proxy*)fake.display;
    fake.registry = wl->marshalFlags(display, DISPLAY_GET_REGISTRY, wl->registry, wl->getVersion(display), 0,
                                     nullptr);
    if (fake.registry) wl->addListener(fake.registry, (void (**)(void))&REGISTRY_LISTENER, nullptr);
    wl->roundtrip(fake.display);
    if (!fake.fakeInput) {
        closeKwinFakeInput();
        return 0;
    }
    // KWin asks nothing of the user here; the words go to its log.
    wl->marshalFlags(fake.fakeInput, ORG_KDE_KWIN_FAKE_INPUT_AUTHENTICATE, nullptr, FAKE_INPUT_VERSION, 0,
                     "purrlix", "The cat carries the pointer when it catches it.");
    if (wl->roundtrip(fake.display) < 0) {
        closeKwinFakeInput();
        return 0;
    }
    return 1;
}

void closeKwinFakeInput() {
    // Disconnecting destroys every object of the connection on KWin's side.
    if (fake.display) wl->disconnect(fake.display);
    std::memset((void*)&fake, 0, sizeof fake);
}

int moveKwinFakePointer(int x, int y) {
    if (!fake.fakeInput) return 0;
    wl->marshalFlags(fake.fakeInput, ORG_KDE_KWIN_FAKE_INPUT_POINTER_MOTION_ABSOLUTE, nullptr, FAKE_INPUT_VERSION, 0,
                     (wl_fixed_t)(x * 256), (wl_fixed_t)(y * 256));
    // A dead connection (KWin gone) stops the moves; the X11 warp takes over.
    if (wl->flush(fake.display) < 0) {
        closeKwinFakeInput();
        return 0;
    }
    return 1;
}

#else

// Built without plasma-wayland-protocols: the pointer is only warped on
// Xwayland's side.
int openKwinFakeInput() { return 0; }
void closeKwinFakeInput() {}
int moveKwinFakePointer(int, int) { return 0; }

#endif
