// session_sway_probe.cpp - where sway's pointer is, with no input from the
// user. No protocol tells a client the pointer's place, but a surface the
// pointer is over is told where it entered: a fully transparent overlay of
// the layer shell (zwlr_layer_shell_v1), anchored to every edge of each
// output, is mapped, the wl_pointer.enter sway sends with it is read, and the
// overlay is taken away again, all in well under a millisecond.
//
// The window under the pointer gets a leave while the overlay is up; the
// caller has sway give it back (a zero cursor move).
//
// libwayland-client is loaded with dlopen only when sway is found, so a plain
// X11 session maps none of it. The layer shell's two interfaces are written
// out here, the requests and events this uses in the protocol's own order
// (wlr-layer-shell-unstable-v1.xml of the wlroots protocols), rather than made
// by wayland-scanner, as no Debian package ships that file.
#include "platform/x11/session_sway_probe.h"
#include "platform/x11/wayland_client.h"

#if PURRLIX_WAYLAND_CLIENT
#include <sys/mman.h>
#include <unistd.h>
#include <cstring>

namespace {

// Opcodes fixed by the core protocol (wayland.xml) and the layer shell.
constexpr uint32_t DISPLAY_GET_REGISTRY = 1;
constexpr uint32_t REGISTRY_BIND = 0;
constexpr uint32_t COMPOSITOR_CREATE_SURFACE = 0;
constexpr uint32_t SHM_CREATE_POOL = 0;
constexpr uint32_t SHM_POOL_CREATE_BUFFER = 0;
constexpr uint32_t SHM_POOL_DESTROY = 1;
constexpr uint32_t BUFFER_DESTROY = 0;
constexpr uint32_t SURFACE_DESTROY = 0;
constexpr uint32_t SURFACE_ATTACH = 1;
constexpr uint32_t SURFACE_COMMIT = 6;
constexpr uint32_t SEAT_GET_POINTER = 0;
constexpr uint32_t LAYER_SHELL_GET_LAYER_SURFACE = 0;
constexpr uint32_t LAYER_SURFACE_SET_ANCHOR = 1;
constexpr uint32_t LAYER_SURFACE_SET_EXCLUSIVE_ZONE = 2;
constexpr uint32_t LAYER_SURFACE_ACK_CONFIGURE = 6;
constexpr uint32_t LAYER_SURFACE_DESTROY = 7;
// The overlay layer, above full-screen windows; anchored top, bottom, left
// and right, it is as large as its output.
constexpr uint32_t LAYER_OVERLAY = 3;
constexpr uint32_t ANCHOR_ALL_EDGES = 15;
// wl_shm's ARGB8888: its zero pixels are fully transparent.
constexpr uint32_t SHM_ARGB8888 = 0;
// Round trips waited for the enter after the overlay is mapped; sway sends
// it within the first one or two.
constexpr int PROBE_ROUND_TRIPS = 8;
constexpr int PROBE_OUTPUT_CAPACITY = 8;

// One output: where it sits in the layout, and its transparent picture,
// made at the overlay's first configure and kept for the next probes.
struct ProbeOutput {
    wl_proxy* output;
    uint32_t name;
    int x, y;
    wl_proxy* buffer;
    uint32_t bufferWidth, bufferHeight;
    // This probe's overlay on it.
    wl_proxy* surface;
    wl_proxy* layerSurface;
    uint32_t configuredWidth, configuredHeight;
    int configured;
};

struct Probe {
    wl_display* display;
    wl_proxy* registry;
    wl_proxy* compositor;
    wl_proxy* shm;
    wl_proxy* seat;
    wl_proxy* pointer;
    wl_proxy* layerShell;
    ProbeOutput outputs[PROBE_OUTPUT_CAPACITY];
    int outputCount;
    // Set by the enter of this probe.
    int entered;
    int enteredOutput;
    double enterX, enterY;
};

// Set when sway is first found.
const WaylandClient* wl;
Probe probe;

// The layer shell's tables and the listeners below are filled when sway is
// found: as constants their pointers would be relocated, and their page
// touched, at every start, a plain X11 session's included.
const wl_interface* getLayerSurfaceTypes[5];
const wl_interface* noTypes[4];
wl_message layerShellRequests[1];
wl_interface layerShellInterface;
wl_message layerSurfaceRequests[8];
wl_message layerSurfaceEvents[2];
wl_interface layerSurfaceInterface;

void fillLayerShellTables() {
    layerShellRequests[0] = {"get_layer_surface", "no?ous", getLayerSurfaceTypes};
    layerShellInterface = {"zwlr_layer_shell_v1", 1, 1, layerShellRequests, 0, nullptr};
    const char* names[8] = {"set_size", "set_anchor", "set_exclusive_zone", "set_margin",
                            "set_keyboard_interactivity", "get_popup", "ack_configure", "destroy"};
    const char* signatures[8] = {"uu", "u", "i", "iiii", "u", "o", "u", ""};
    for (int i = 0; i < 8; i++) layerSurfaceRequests[i] = {names[i], signatures[i], noTypes};
    layerSurfaceEvents[0] = {"configure", "uuu", noTypes};
    layerSurfaceEvents[1] = {"closed", "", noTypes};
    layerSurfaceInterface = {"zwlr_layer_surface_v1", 1, 8, layerSurfaceRequests, 2, layerSurfaceEvents};
    getLayerSurfaceTypes[0] = &layerSurfaceInterface;
    getLayerSurfaceTypes[1] = wl->surface;
    getLayerSurfaceTypes[2] = wl->output;
}

wl_proxy* bind(wl_proxy* registry, uint32_t name, const wl_interface* interface, uint32_t version) {
    return wl->marshalFlags(registry, REGISTRY_BIND, interface, version, 0, name, interface->name, version, nullptr);
}

// ---- the outputs: where each sits in the layout ----

void onOutputGeometry(void* data, wl_proxy*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*,
                      const char*, int32_t) {
    ProbeOutput* o = (ProbeOutput*)data;
    o->x = x;
    o->y = y;
}
void onOutputMode(void*, wl_proxy*, uint32_t, int32_t, int32_t, int32_t) {}
struct OutputListener {
    void (*geometry)(void*, wl_proxy*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t);
    void (*mode)(void*, wl_proxy*, uint32_t, int32_t, int32_t, int32_t);
};
OutputListener outputListener;

// ---- the pointer: only its enter into an overlay matters ----

void onPointerEnter(void*, wl_proxy*, uint32_t, wl_proxy* surface, wl_fixed_t x, wl_fixed_t y) {
    for (int i = 0; i < probe.outputCount; i++) {
        if (!surface || probe.outputs[i].surface != surface) continue;
        probe.entered = 1;
        probe.enteredOutput = i;
        probe.enterX = x / 256.0;
        probe.enterY = y / 256.0;
    }
}
void onPointerLeave(void*, wl_proxy*, uint32_t, wl_proxy*) {}
void onPointerMotion(void*, wl_proxy*, uint32_t, wl_fixed_t, wl_fixed_t) {}
void onPointerButton(void*, wl_proxy*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void onPointerAxis(void*, wl_proxy*, uint32_t, uint32_t, wl_fixed_t) {}
struct PointerListener {
    void (*enter)(void*, wl_proxy*, uint32_t, wl_proxy*, wl_fixed_t, wl_fixed_t);
    void (*leave)(void*, wl_proxy*, uint32_t, wl_proxy*);
    void (*motion)(void*, wl_proxy*, uint32_t, wl_fixed_t, wl_fixed_t);
    void (*button)(void*, wl_proxy*, uint32_t, uint32_t, uint32_t, uint32_t);
    void (*axis)(void*, wl_proxy*, uint32_t, uint32_t, wl_fixed_t);
};
PointerListener pointerListener;

// ---- the overlay's size, told before it may be shown ----

void onLayerConfigure(void* data, wl_proxy* layerSurface, uint32_t serial, uint32_t width, uint32_t height) {
    ProbeOutput* o = (ProbeOutput*)data;
    o->configuredWidth = width;
    o->configuredHeight = height;
    o->configured = 1;
    wl->marshalFlags(layerSurface, LAYER_SURFACE_ACK_CONFIGURE, nullptr, 1, 0, serial);
}
void onLayerClosed(void*, wl_proxy*) {}
struct LayerSurfaceListener {
    void (*configure)(void*, wl_proxy*, uint32_t, uint32_t, uint32_t);
    void (*closed)(void*, wl_proxy*);
};
LayerSurfaceListener layerSurfaceListener;

// ---- the globals ----

void onGlobal(void*, wl_proxy* registry, uint32_t name, const char* interface, uint32_t version) {
    if (!std::strcmp(interface, wl->compositor->name) && !probe.compositor) {
        probe.compositor = bind(registry, name, wl->compositor, 1);
    } else if (!std::strcmp(interface, wl->shm->name) && !probe.shm) {
        probe.shm = bind(registry, name, wl->shm, 1);
    } else if (!std::strcmp(interface, wl->seat->name) && !probe.seat) {
        probe.seat = bind(registry, name, wl->seat, 1);
        if (probe.seat) {
            probe.pointer = wl->marshalFlags(probe.seat, SEAT_GET_POINTER, wl->pointer, 1, 0, nullptr);
            if (probe.pointer) wl->addListener(probe.pointer, (void (**)(void))&pointerListener, nullptr);
        }
    } else if (!std::strcmp(interface, layerShellInterface.name) && !probe.layerShell) {
        probe.layerShell = bind(registry, name, &layerShellInterface, 1);
    } else if (!std::strcmp(interface, wl->output->name) && probe.outputCount < PROBE_OUTPUT_CAPACITY) {
        ProbeOutput* o = &probe.outputs[probe.outputCount];
        std::memset((void*)o, 0, sizeof *o);
        o->output = bind(registry, name, wl->output, 1);
        if (!o->output) return;
        o->name = name;
        wl->addListener(o->output, (void (**)(void))&outputListener, o);
        probe.outputCount++;
    }
    (void)version;
}

void onGlobalRemove(void*, wl_proxy*, uint32_t name) {
    for (int i = 0; i < probe.outputCount; i++) {
        ProbeOutput* o = &probe.outputs[i];
        if (o->name != name) continue;
        if (o->buffer) wl->marshalFlags(o->buffer, BUFFER_DESTROY, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
        wl->destroy(o->output);
        // The listeners hold each output's address: the last one moves into
        // the hole, and is told its new address.
        probe.outputCount--;
        if (i != probe.outputCount) {
            *o = probe.outputs[probe.outputCount];
            wl->setUserData(o->output, o);
            if (o->layerSurface) wl->setUserData(o->layerSurface, o);
        }
        return;
    }
}
struct RegistryListener {
    void (*global)(void*, wl_proxy*, uint32_t, const char*, uint32_t);
    void (*globalRemove)(void*, wl_proxy*, uint32_t);
};
RegistryListener registryListener;

void fillListeners() {
    outputListener = {onOutputGeometry, onOutputMode};
    pointerListener = {onPointerEnter, onPointerLeave, onPointerMotion, onPointerButton, onPointerAxis};
    layerSurfaceListener = {onLayerConfigure, onLayerClosed};
    registryListener = {onGlobal, onGlobalRemove};
}

// A transparent picture of the given size: a memory file never written, so
// its pages are zero (transparent) and this process maps none of them.
wl_proxy* transparentBuffer(uint32_t width, uint32_t height) {
    int stride = (int)width * 4;
    int size = stride * (int)height;
    int fd = memfd_create("purrlix-probe", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    if (ftruncate(fd, size) != 0) {
        close(fd);
        return nullptr;
    }
    wl_proxy* pool = wl->marshalFlags(probe.shm, SHM_CREATE_POOL, wl->shmPool, 1, 0, nullptr, fd, size);
    close(fd);
    if (!pool) return nullptr;
    wl_proxy* buffer = wl->marshalFlags(pool, SHM_POOL_CREATE_BUFFER, wl->buffer, 1, 0, nullptr, 0, (int)width,
                                        (int)height, stride, SHM_ARGB8888);
    wl->marshalFlags(pool, SHM_POOL_DESTROY, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
    return buffer;
}

}  // namespace

int openSwayProbe() {
    if (probe.display) return probe.layerShell != nullptr;
    if (!wl) {
        wl = loadWaylandClient();
        if (!wl) return 0;
        fillLayerShellTables();
        fillListeners();
    }
    probe.display = wl->connect(nullptr);
    if (!probe.display) return 0;
    wl_proxy* display = (wl_proxy*)probe.display;
    probe.registry =
        wl->marshalFlags(display, DISPLAY_GET_REGISTRY, wl->registry, wl->getVersion(display), 0, nullptr);
    if (probe.registry) wl->addListener(probe.registry, (void (**)(void))&registryListener, nullptr);
    // The globals, then the outputs' places.
    wl->roundtrip(probe.display);
    if (wl->roundtrip(probe.display) < 0 || !probe.compositor || !probe.shm || !probe.pointer || !probe.layerShell ||
        probe.outputCount == 0) {
        closeSwayProbe();
        return 0;
    }
    return 1;
}

void closeSwayProbe() {
    // Disconnecting destroys every object of the connection on sway's side.
    if (probe.display) wl->disconnect(probe.display);
    std::memset((void*)&probe, 0, sizeof probe);
}

int probeSwayPointer(int* x, int* y) {
    if (!probe.layerShell) return 0;
    probe.entered = 0;
    int n = probe.outputCount;
    for (int i = 0; i < n; i++) {
        ProbeOutput* o = &probe.outputs[i];
        o->configured = 0;
        o->surface = wl->marshalFlags(probe.compositor, COMPOSITOR_CREATE_SURFACE, wl->surface, 1, 0, nullptr);
        o->layerSurface = wl->marshalFlags(probe.layerShell, LAYER_SHELL_GET_LAYER_SURFACE, &layerSurfaceInterface,
                                           1, 0, nullptr, o->surface, o->output, LAYER_OVERLAY, "purrlix-pointer");
        if (!o->surface || !o->layerSurface) continue;
        wl->addListener(o->layerSurface, (void (**)(void))&layerSurfaceListener, o);
        wl->marshalFlags(o->layerSurface, LAYER_SURFACE_SET_ANCHOR, nullptr, 1, 0, ANCHOR_ALL_EDGES);
        // Over the bars too, never pushed aside by their zones.
        wl->marshalFlags(o->layerSurface, LAYER_SURFACE_SET_EXCLUSIVE_ZONE, nullptr, 1, 0, -1);
        wl->marshalFlags(o->surface, SURFACE_COMMIT, nullptr, 1, 0);
    }
    int ok = wl->roundtrip(probe.display) >= 0;
    for (int i = 0; i < n && ok; i++) {
        ProbeOutput* o = &probe.outputs[i];
        if (!o->configured || !o->configuredWidth || !o->configuredHeight) continue;
        if (!o->buffer || o->bufferWidth != o->configuredWidth || o->bufferHeight != o->configuredHeight) {
            if (o->buffer) wl->marshalFlags(o->buffer, BUFFER_DESTROY, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
            o->buffer = transparentBuffer(o->configuredWidth, o->configuredHeight);
            o->bufferWidth = o->configuredWidth;
            o->bufferHeight = o->configuredHeight;
        }
        if (!o->buffer) continue;
        wl->marshalFlags(o->surface, SURFACE_ATTACH, nullptr, 1, 0, o->buffer, 0, 0);
        wl->marshalFlags(o->surface, SURFACE_COMMIT, nullptr, 1, 0);
    }
    for (int round = 0; ok && !probe.entered && round < PROBE_ROUND_TRIPS; round++)
        ok = wl->roundtrip(probe.display) >= 0;
    for (int i = 0; i < n; i++) {
        ProbeOutput* o = &probe.outputs[i];
        if (o->layerSurface)
            wl->marshalFlags(o->layerSurface, LAYER_SURFACE_DESTROY, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
        if (o->surface) wl->marshalFlags(o->surface, SURFACE_DESTROY, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
        o->layerSurface = o->surface = nullptr;
    }
    // The overlay must be gone before the caller has sway give the pointer
    // back to the window under it.
    if (ok) ok = wl->roundtrip(probe.display) >= 0;
    if (!ok) {
        // sway went away: no more probes.
        closeSwayProbe();
        return 0;
    }
    if (!probe.entered) return 0;
    const ProbeOutput* o = &probe.outputs[probe.enteredOutput];
    *x = o->x + (int)probe.enterX;
    *y = o->y + (int)probe.enterY;
    return 1;
}

#else

// Built without libwayland's headers: sway's pointer is known only over X11
// windows.
int openSwayProbe() { return 0; }
void closeSwayProbe() {}
int probeSwayPointer(int*, int*) { return 0; }

#endif
