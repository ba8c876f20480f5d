// session_bus.cpp - the program's own name on the session D-Bus, where the
// KWin script and the GNOME Shell extension report the pointer, the windows
// and the work area, and the calls the program makes to KWin and the Shell.
//
// sd-bus from libsystemd, loaded with dlopen: every Debian and Ubuntu system
// with a Wayland desktop has libsystemd0 (GLib's GDBus would pull GObject
// into the program, libdbus needs the same dlopen and more calls), and a
// plain X11 session never maps it.
#include "platform/x11/session_bus.h"
#include <dlfcn.h>
#include <systemd/sd-bus.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include "platform/x11/session_bus_lines.h"

// The calls used, found in the library when the bus is first wanted.
struct SdBus {
    void* library;
    decltype(&sd_bus_open_user) openUser;
    decltype(&sd_bus_flush_close_unref) flushCloseUnref;
    decltype(&sd_bus_request_name) requestName;
    decltype(&sd_bus_add_object) addObject;
    decltype(&sd_bus_slot_unref) slotUnref;
    decltype(&sd_bus_get_fd) getFd;
    decltype(&sd_bus_process) process;
    decltype(&sd_bus_flush) flush;
    decltype(&sd_bus_message_is_method_call) isMethodCall;
    decltype(&sd_bus_message_has_signature) hasSignature;
    decltype(&sd_bus_message_read) read;
    decltype(&sd_bus_message_read_basic) readBasic;
    decltype(&sd_bus_message_enter_container) enterContainer;
    decltype(&sd_bus_message_exit_container) exitContainer;
    decltype(&sd_bus_message_skip) skip;
    decltype(&sd_bus_message_unref) messageUnref;
    decltype(&sd_bus_reply_method_return) replyReturn;
    decltype(&sd_bus_call_method) callMethod;
    decltype(&sd_bus_call_method_async) callMethodAsync;
    decltype(&sd_bus_error_free) errorFree;
    decltype(&sd_bus_set_method_call_timeout) setCallTimeout;
};

struct SessionBus {
    sd_bus* bus;
    sd_bus_slot* object;
    Session* session;
    uint32_t changed;  // SESSION_* bits since the last pump
};

static SdBus sd;
static SessionBus theBus;

static bool loadSdBus() {
    if (sd.library) return true;
    void* lib = dlopen("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    SdBus s{};
    s.library = lib;
    s.openUser = (decltype(s.openUser))dlsym(lib, "sd_bus_open_user");
    s.flushCloseUnref = (decltype(s.flushCloseUnref))dlsym(lib, "sd_bus_flush_close_unref");
    s.requestName = (decltype(s.requestName))dlsym(lib, "sd_bus_request_name");
    s.addObject = (decltype(s.addObject))dlsym(lib, "sd_bus_add_object");
    s.slotUnref = (decltype(s.slotUnref))dlsym(lib, "sd_bus_slot_unref");
    s.getFd = (decltype(s.getFd))dlsym(lib, "sd_bus_get_fd");
    s.process = (decltype(s.process))dlsym(lib, "sd_bus_process");
    s.flush = (decltype(s.flush))dlsym(lib, "sd_bus_flush");
    s.isMethodCall = (decltype(s.isMethodCall))dlsym(lib, "sd_bus_message_is_method_call");
    s.hasSignature = (decltype(s.hasSignature))dlsym(lib, "sd_bus_message_has_signature");
    s.read = (decltype(s.read))dlsym(lib, "sd_bus_message_read");
    s.readBasic = (decltype(s.readBasic))dlsym(lib, "sd_bus_message_read_basic");
    s.enterContainer = (decltype(s.enterContainer))dlsym(lib, "sd_bus_message_enter_container");
    s.exitContainer = (decltype(s.exitContainer))dlsym(lib, "sd_bus_message_exit_container");
    s.skip = (decltype(s.skip))dlsym(lib, "sd_bus_message_skip");
    s.messageUnref = (decltype(s.messageUnref))dlsym(lib, "sd_bus_message_unref");
    s.replyReturn = (decltype(s.replyReturn))dlsym(lib, "sd_bus_reply_method_return");
    s.callMethod = (decltype(s.callMethod))dlsym(lib, "sd_bus_call_method");
    s.callMethodAsync = (decltype(s.callMethodAsync))dlsym(lib, "sd_bus_call_method_async");
    s.errorFree = (decltype(s.errorFree))dlsym(lib, "sd_bus_error_free");
    // Older than systemd 240: calls wait sd-bus's own 25 s.
    s.setCallTimeout = (decltype(s.setCallTimeout))dlsym(lib, "sd_bus_set_method_call_timeout");
    if (!s.openUser || !s.flushCloseUnref || !s.requestName || !s.addObject || !s.slotUnref || !s.getFd ||
        !s.process || !s.flush || !s.isMethodCall || !s.hasSignature || !s.read || !s.readBasic ||
        !s.enterContainer || !s.exitContainer || !s.skip || !s.messageUnref || !s.replyReturn || !s.callMethod ||
        !s.callMethodAsync || !s.errorFree) {
        dlclose(lib);
        return false;
    }
    sd = s;
    return true;
}

static int roundedCoordinate(double v) {
    if (!(v > -(double)SESSION_COORDINATE_LIMIT && v < (double)SESSION_COORDINATE_LIMIT)) return 0;
    // Half away from zero, as lround; written out so that a plain X11 session
    // maps none of libm's pages for a call it never makes.
    return (int)(v < 0 ? v - 0.5 : v + 0.5);
}

// Every call on /org/purrlix/Pet. Returns 1 when handled (sd-bus then sends
// no error), 0 to let sd-bus answer "unknown method".
static int onPetCall(sd_bus_message* m, void* userdata, sd_bus_error*) {
    SessionBus* b = (SessionBus*)userdata;
    SessionFacts* facts = &b->session->facts;
    if (sd.isMethodCall(m, SESSION_BUS_INTERFACE, "Pointer")) {
        double x = 0, y = 0;
        int32_t ix = 0, iy = 0;
        if (sd.hasSignature(m, "ii") && sd.read(m, "ii", &ix, &iy) >= 0) {
            x = ix;
            y = iy;
        } else if (!(sd.hasSignature(m, "dd") && sd.read(m, "dd", &x, &y) >= 0)) {
            return 0;
        }
        int px = roundedCoordinate(x), py = roundedCoordinate(y);
        if (!facts->pointerKnown || px != facts->pointerX || py != facts->pointerY) b->changed |= SESSION_POINTER;
        facts->pointerX = px;
        facts->pointerY = py;
        facts->pointerKnown = 1;
    } else if (sd.isMethodCall(m, SESSION_BUS_INTERFACE, "Windows")) {
        const char* text = nullptr;
        if (!sd.hasSignature(m, "s") || sd.read(m, "s", &text) < 0 || !text) return 0;
        facts->windowCount = parseSessionWindows(text, std::strlen(text), facts->windows, SESSION_WINDOW_CAPACITY);
        facts->windowsKnown = 1;
        b->changed |= SESSION_WINDOWS;
    } else if (sd.isMethodCall(m, SESSION_BUS_INTERFACE, "WorkArea")) {
        double v[4] = {0, 0, 0, 0};
        int32_t iv[4] = {0, 0, 0, 0};
        if (sd.hasSignature(m, "iiii") && sd.read(m, "iiii", &iv[0], &iv[1], &iv[2], &iv[3]) >= 0) {
            for (int i = 0; i < 4; i++) v[i] = iv[i];
        } else if (!(sd.hasSignature(m, "dddd") && sd.read(m, "dddd", &v[0], &v[1], &v[2], &v[3]) >= 0)) {
            return 0;
        }
        ScreenRect area;
        if (acceptSessionWorkArea(v[0], v[1], v[2], v[3], &area)) {
            if (!facts->workAreaKnown || std::memcmp(&area, &facts->workArea, sizeof area) != 0)
                b->changed |= SESSION_WORK_AREA;
            facts->workArea = area;
            facts->workAreaKnown = 1;
        }
    } else {
        return 0;
    }
    // Callers ask for no answer; one that does gets an empty one.
    sd.replyReturn(m, nullptr);
    return 1;
}

int openSessionBus(Session* session) {
    if (session->bus) return 1;
    if (session->fdCount >= SESSION_FD_CAPACITY || !loadSdBus()) return 0;
    SessionBus* b = &theBus;
    std::memset((void*)b, 0, sizeof *b);
    b->session = session;
    if (sd.openUser(&b->bus) < 0) {
        b->bus = nullptr;
        return 0;
    }
    if (sd.setCallTimeout) sd.setCallTimeout(b->bus, SESSION_BUS_CALL_TIMEOUT_US);
    // Not queued: a second copy of the program gets no name and no reports.
    if (sd.requestName(b->bus, SESSION_BUS_NAME, 0) < 0 ||
        sd.addObject(b->bus, &b->object, SESSION_BUS_PATH, onPetCall, b) < 0) {
        if (b->object) sd.slotUnref(b->object);
        sd.flushCloseUnref(b->bus);
        std::memset((void*)b, 0, sizeof *b);
        return 0;
    }
    session->bus = b;
    session->fds[session->fdCount++] = sd.getFd(b->bus);
    return 1;
}

void closeSessionBus(Session* session) {
    SessionBus* b = session->bus;
    if (!b) return;
    int fd = sd.getFd(b->bus);
    for (int i = 0; i < session->fdCount; i++) {
        if (session->fds[i] != fd) continue;
        session->fds[i] = session->fds[--session->fdCount];
        break;
    }
    if (b->object) sd.slotUnref(b->object);
    sd.flushCloseUnref(b->bus);
    std::memset((void*)b, 0, sizeof *b);
    session->bus = nullptr;
}

uint32_t pumpSessionBus(Session* session) {
    SessionBus* b = session->bus;
    if (!b) return 0;
    // Each round handles one message; a burst of pointer reports is read
    // whole, the last place winning. A bound keeps one frame short.
    for (int i = 0; i < 256; i++)
        if (sd.process(b->bus, nullptr) <= 0) break;
    uint32_t changed = b->changed;
    b->changed = 0;
    return changed;
}

int sessionBusNameHasOwner(Session* session, const char* name) {
    SessionBus* b = session->bus;
    if (!b) return 0;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int has = 0;
    if (sd.callMethod(b->bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                      "NameHasOwner", &error, &reply, "s", name) >= 0) {
        if (sd.read(reply, "b", &has) < 0) has = 0;
    }
    sd.messageUnref(reply);
    sd.errorFree(&error);
    return has ? 1 : 0;
}

// A call whose answer carries nothing needed; true when it succeeded. The
// answer of "b" calls is read into `answer` when given.
static bool callKwin(SessionBus* b, const char* path, const char* interface, const char* member, const char* types,
                     const char* text, const char* text2, int* intAnswer) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int r;
    if (!types)
        r = sd.callMethod(b->bus, "org.kde.KWin", path, interface, member, &error, &reply, nullptr);
    else if (!text2)
        r = sd.callMethod(b->bus, "org.kde.KWin", path, interface, member, &error, &reply, types, text);
    else
        r = sd.callMethod(b->bus, "org.kde.KWin", path, interface, member, &error, &reply, types, text, text2);
    if (r >= 0 && intAnswer) {
        int32_t v = 0;
        int truth = 0;
        if (sd.hasSignature(reply, "i") && sd.read(reply, "i", &v) >= 0)
            *intAnswer = v;
        else if (sd.hasSignature(reply, "b") && sd.read(reply, "b", &truth) >= 0)
            *intAnswer = truth;
        else
            r = -1;
    }
    sd.messageUnref(reply);
    sd.errorFree(&error);
    return r >= 0;
}

int startKwinScript(Session* session, const char* path, const char* pluginName) {
    SessionBus* b = session->bus;
    if (!b) return 0;
    int loaded = 0;
    if (callKwin(b, "/Scripting", "org.kde.kwin.Scripting", "isScriptLoaded", "s", pluginName, nullptr, &loaded) &&
        loaded)
        callKwin(b, "/Scripting", "org.kde.kwin.Scripting", "unloadScript", "s", pluginName, nullptr, nullptr);
    int id = -1;
    if (!callKwin(b, "/Scripting", "org.kde.kwin.Scripting", "loadScript", "ss", path, pluginName, &id) || id < 0)
        return 0;
    // KWin 5 puts the script's object at /<id>, Plasma 6 at /Scripting/Script<id>.
    char objectPath[64];
    std::snprintf(objectPath, sizeof objectPath, "/%d", id);
    if (callKwin(b, objectPath, "org.kde.kwin.Script", "run", nullptr, nullptr, nullptr, nullptr)) return 1;
    std::snprintf(objectPath, sizeof objectPath, "/Scripting/Script%d", id);
    if (callKwin(b, objectPath, "org.kde.kwin.Script", "run", nullptr, nullptr, nullptr, nullptr)) return 1;
    callKwin(b, "/Scripting", "org.kde.kwin.Scripting", "unloadScript", "s", pluginName, nullptr, nullptr);
    return 0;
}

void stopKwinScript(Session* session, const char* pluginName) {
    SessionBus* b = session->bus;
    if (!b) return;
    callKwin(b, "/Scripting", "org.kde.kwin.Scripting", "unloadScript", "s", pluginName, nullptr, nullptr);
}

int callShellMovePointer(Session* session, int x, int y) {
    SessionBus* b = session->bus;
    if (!b) return 0;
    // No answer awaited: the frame goes on, and the next pointer report says
    // where it went.
    int r = sd.callMethodAsync(b->bus, nullptr, "org.gnome.Shell", "/org/purrlix/Shell", "org.purrlix.Shell1",
                               "MovePointer", nullptr, nullptr, "ii", (int32_t)x, (int32_t)y);
    if (r < 0) return 0;
    sd.flush(b->bus);
    return 1;
}

int askGnomeExtensionState(Session* session, const char* uuid) {
    SessionBus* b = session->bus;
    if (!b) return -1;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int state = -1;
    if (sd.callMethod(b->bus, "org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell.Extensions",
                      "GetExtensionInfo", &error, &reply, "s", uuid) >= 0 &&
        sd.enterContainer(reply, SD_BUS_TYPE_ARRAY, "{sv}") > 0) {
        // An empty dictionary: the Shell knows no such extension.
        state = 0;
        while (sd.enterContainer(reply, SD_BUS_TYPE_DICT_ENTRY, "sv") > 0) {
            const char* key = nullptr;
            if (sd.read(reply, "s", &key) < 0) break;
            double value = 0;
            if (key && std::strcmp(key, "state") == 0 && sd.enterContainer(reply, SD_BUS_TYPE_VARIANT, "d") > 0) {
                if (sd.read(reply, "d", &value) >= 0) state = (int)value;
                sd.exitContainer(reply);
            } else if (sd.skip(reply, "v") < 0) {
                break;
            }
            sd.exitContainer(reply);
        }
    }
    sd.messageUnref(reply);
    sd.errorFree(&error);
    return state;
}
