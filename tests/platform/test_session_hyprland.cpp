// Hyprland's IPC: its answers as its documentation describes them (hyprctl's
// JSON for clients, monitors and cursorpos; Hyprland itself is not packaged
// here), and the session against a stand-in Hyprland on sockets of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/x11/session.h"
#include "platform/x11/session_hyprland_ipc.h"
#include "platform/x11/session_sway_json.h"

namespace {

// Hands back one static SessionFacts that is zeroed on every call. Each call reuses and wipes the
// same object, so a test takes a fresh one per case and never keeps a reference across calls.
SessionFacts& blankFacts() {
    static SessionFacts facts;
    std::memset(&facts, 0, sizeof facts);
    return facts;
}

// One client of `j/clients` in Hyprland's field order.
std::string client(const char* title, int x, int y, int w, int h, int workspace, const char* floating,
                   const char* fullscreen, int history, const char* extra = "") {
    // The pid is 100 + history, so a window's processId shows which history it was built with:
    // history 7 gives 107. `extra` goes in just before the closing brace, so it can repeat a key
    // already written, such as "pinned", "hidden" or "mapped". The cases that do this expect the
    // later value to win.
    char text[1024];
    std::snprintf(text, sizeof text,
                  "{\"address\": \"0x5612\", \"mapped\": true, \"hidden\": false, \"at\": [%d, %d], "
                  "\"size\": [%d, %d], \"workspace\": {\"id\": %d, \"name\": \"%d\"}, \"floating\": %s, "
                  "\"pseudo\": false, \"monitor\": 0, \"class\": \"foot\", \"title\": \"%s\", "
                  "\"initialClass\": \"foot\", \"initialTitle\": \"foot\", \"pid\": %d, \"xwayland\": false, "
                  "\"pinned\": false, \"fullscreen\": %s, \"fullscreenClient\": 0, \"grouped\": [], "
                  "\"tags\": [], \"swallowing\": \"0x0\", \"focusHistoryID\": %d%s}",
                  x, y, w, h, workspace, workspace, floating, title, 100 + history, fullscreen, history, extra);
    return text;
}

}  // namespace

TEST(HyprlandClients, StackedFullScreenThenFloatingByFocusThenTiled) {
    // These are the workspaces the monitors show: ordinary workspace 1 and the special workspace
    // -98. A window on any other workspace, such as 4, counts as out of sight unless it is pinned.
    const long long shown[] = {1, -98};
    struct Case {
        const char* what;
        std::string json;
        std::vector<std::string> titles;  // top-most first
        std::vector<int> traits;
        std::vector<int> maximised;
    };
    // Expected stacking, top-most first: full screen, then floating windows with the smaller
    // focusHistoryID higher, then tiled, then out-of-sight windows. In the first case the tiled
    // window has history 0 yet sits below both floating ones, and histories 1 and 3 put "float
    // new" over "float old". Full screen is read both as a number ("2" versus "0") and as
    // true/false, and it sets maximised to 1. An unmapped client yields no window at all.
    const Case cases[] = {
        {"floating over tiled, the last focused floating one on top",
         "[" + client("tiled", 0, 30, 640, 770, 1, "false", "0", 0) + "," +
             client("float old", 100, 100, 300, 200, 1, "true", "0", 3) + "," +
             client("float new", 150, 150, 300, 200, 1, "true", "0", 1) + "]",
         {"float new", "float old", "tiled"}, {0, 0, 0}, {0, 0, 0}},
        {"full screen over all, in the number form (0.42 on) and the true/false form (before)",
         "[" + client("float", 100, 100, 300, 200, 1, "true", "0", 0) + "," +
             client("full", 0, 0, 1920, 1080, 1, "false", "2", 1) + "]",
         {"full", "float"}, {0, 0}, {1, 0}},
        {"the true/false form",
         "[" + client("tiled", 0, 30, 640, 770, 1, "false", "false", 0) + "," +
             client("old full", 0, 0, 1920, 1080, 1, "false", "true", 1) + "]",
         {"old full", "tiled"}, {0, 0}, {1, 0}},
        {"another workspace's windows are out of sight, below; a pinned one shows anywhere",
         "[" + client("elsewhere", 0, 0, 100, 100, 4, "false", "0", 0) + "," +
             client("pinned", 10, 10, 100, 100, 4, "true", "0", 2, ", \"pinned\": true") + "," +
             client("here", 0, 0, 100, 100, 1, "false", "0", 1) + "]",
         {"pinned", "here", "elsewhere"}, {0, 0, WINDOW_OUT_OF_SIGHT}, {0, 0, 0}},
        {"the special workspace a monitor shows counts as shown",
         "[" + client("scratch", 0, 0, 100, 100, -98, "true", "0", 0) + "]", {"scratch"}, {0}, {0}},
        {"hidden (a group's other tabs) is out of sight; unmapped is no window",
         "[" + client("tab behind", 0, 0, 100, 100, 1, "false", "0", 1, ", \"hidden\": true") + "," +
             client("unmapped", 0, 0, 100, 100, 1, "false", "0", 0, ", \"mapped\": false") + "]",
         {"tab behind"}, {WINDOW_OUT_OF_SIGHT}, {0}},
        {"empty", "[]", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SessionFacts& facts = blankFacts();
        // Every case parses successfully, the empty array included, which gives zero windows
        // rather than a failure.
        EXPECT_TRUE(parseHyprlandClients(c.json.data(), (int)c.json.size(), shown, 2, &facts)) << c.what;
        std::vector<std::string> titles;
        std::vector<int> traits, maximised;
        // Collects the windows in the order the parser stored them, which is the stacking order
        // under test.
        for (int i = 0; i < facts.windowCount; i++) {
            titles.push_back(facts.windows[i].title);
            traits.push_back(facts.windows[i].traits);
            maximised.push_back(facts.windows[i].maximised);
        }
        EXPECT_EQ(titles, c.titles) << c.what;
        EXPECT_EQ(traits, c.traits) << c.what;
        EXPECT_EQ(maximised, c.maximised) << c.what;
    }
}

TEST(HyprlandClients, RectangleAndProcessFromAtAndSize) {
    // The window sits at a negative x, so its rectangle must carry a negative left edge through.
    // Right is -1920 + 800 = -1120, bottom is 40 + 600 = 640, and pid is 100 + 7 = 107.
    std::string json = std::string("[") + client("one", -1920, 40, 800, 600, 1, "false", "0", 7) + "]";
    const long long shown[] = {1};
    SessionFacts& facts = blankFacts();
    ASSERT_TRUE(parseHyprlandClients(json.data(), (int)json.size(), shown, 1, &facts));
    ASSERT_EQ(facts.windowCount, 1);
    EXPECT_EQ(facts.windows[0].rect.left, -1920);
    EXPECT_EQ(facts.windows[0].rect.top, 40);
    EXPECT_EQ(facts.windows[0].rect.right, -1120);
    EXPECT_EQ(facts.windows[0].rect.bottom, 640);
    EXPECT_EQ(facts.windows[0].processId, 107u);
    // Cut anywhere, the answer is refused rather than read past its end.
    for (size_t cut = 0; cut < json.size() - 1; cut++) {
        // Each prefix gets fresh facts. Cuts stop two bytes short of the whole text, so every
        // tried prefix lacks at least the closing "}]" and must be refused.
        SessionFacts& partial = blankFacts();
        EXPECT_FALSE(parseHyprlandClients(json.data(), (int)cut, shown, 1, &partial)) << cut;
    }
}

TEST(HyprlandMonitors, WorkAreaOfTheMonitorAtTheOriginLessItsReservedEdges) {
    struct Case {
        const char* what;
        const char* json;
        int ok;
        ScreenRect area;
        std::vector<long long> shown;
    };
    // Reserved edges are read as left, top, right, bottom, so [0, 30, 0, 0] lowers the top to 30.
    // The monitor at the origin wins wherever it is listed, and its logical size is pixels over
    // scale: 2880 / 1.5 = 1920 and 1800 / 1.5 = 1200, so reserved [40, 0, 0, 26] gives {40, 0,
    // 1920, 1174}. The shown list collects each enabled monitor's active workspace and a non-zero
    // special workspace (5, 2, -98), leaving out the disabled monitor's 3. With no enabled monitor
    // at the origin, the enabled one at x 800 gives {800, 0, 1824, 768}.
    const Case cases[] = {
        {"one monitor, a 30 px bar on top",
         R"([{"id": 0, "name": "DP-1", "width": 1920, "height": 1080, "refreshRate": 60.0, "x": 0, "y": 0,
             "activeWorkspace": {"id": 1, "name": "1"}, "specialWorkspace": {"id": 0, "name": ""},
             "reserved": [0, 30, 0, 0], "scale": 1.00, "transform": 0, "focused": true, "disabled": false}])",
         1, {0, 30, 1920, 1080}, {1}},
        {"the monitor at the origin, listed second, at scale 1.5 (2880 x 1800 pixels make 1920 x 1200)",
         R"([{"id": 1, "name": "HDMI-A-1", "width": 1280, "height": 1024, "x": -1280, "y": 0,
              "activeWorkspace": {"id": 5, "name": "5"}, "specialWorkspace": {"id": 0, "name": ""},
              "reserved": [0, 0, 0, 0], "scale": 1.0, "disabled": false},
             {"id": 0, "name": "eDP-1", "width": 2880, "height": 1800, "x": 0, "y": 0,
              "activeWorkspace": {"id": 2, "name": "2"}, "specialWorkspace": {"id": -98, "name": "special:magic"},
              "reserved": [40, 0, 0, 26], "scale": 1.5, "disabled": false}])",
         1, {40, 0, 1920, 1174}, {5, 2, -98}},
        {"a disabled monitor is passed over",
         R"([{"width": 800, "height": 600, "x": 0, "y": 0, "activeWorkspace": {"id": 3}, "reserved": [0, 0, 0, 0],
              "scale": 1, "disabled": true},
             {"width": 1024, "height": 768, "x": 800, "y": 0, "activeWorkspace": {"id": 4}, "reserved": [0, 0, 0, 0],
              "scale": 1, "disabled": false}])",
         1, {800, 0, 1824, 768}, {4}},
        {"no monitors", "[]", 0, {0, 0, 0, 0}, {}},
        {"truncated", R"([{"width": 800, "height": 600, "x": 0, "y": 0, "reserved": [0, 0)", 0, {0, 0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        ScreenRect area{0, 0, 0, 0};
        // Room for eight workspace ids; count says how many were filled, and only those are
        // compared.
        long long shown[8];
        int count = 0;
        int ok = parseHyprlandMonitors(c.json, (int)std::strlen(c.json), &area, shown, 8, &count);
        EXPECT_EQ(ok, c.ok) << c.what;
        // A refused answer has no rule on what it leaves in the area or the list, so neither is
        // checked.
        if (c.ok) {
            EXPECT_EQ(area.left, c.area.left) << c.what;
            EXPECT_EQ(area.top, c.area.top) << c.what;
            EXPECT_EQ(area.right, c.area.right) << c.what;
            EXPECT_EQ(area.bottom, c.area.bottom) << c.what;
            EXPECT_EQ(std::vector<long long>(shown, shown + count), c.shown) << c.what;
        }
    }
}

TEST(HyprlandCursor, PositionAnswers) {
    struct Case {
        const char* json;
        int ok, x, y;
    };
    // Both x and y must be present and the object closed, so a cut object or the plain-text
    // "unknown request" returns 0. Fractions round to nearest: 10.6 gives 11 and 3.2 gives 3.
    const Case cases[] = {
        {"{\"x\": 812, \"y\": 433}", 1, 812, 433},
        {"{\n  \"x\": -1500,\n  \"y\": 20\n}\n", 1, -1500, 20},
        // Fractional positions of a scaled monitor are rounded.
        {"{\"x\": 10.6, \"y\": 3.2}", 1, 11, 3},
        {"{\"x\": 812}", 0, 0, 0},
        {"{\"x\": 812, \"y\": 4", 0, 0, 0},
        {"unknown request", 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Seeded with -7 so that a success which wrote nothing would show up in the comparison.
        int x = -7, y = -7;
        EXPECT_EQ(parseHyprlandCursor(c.json, (int)std::strlen(c.json), &x, &y), c.ok) << c.json;
        if (c.ok) {
            EXPECT_EQ(x, c.x) << c.json;
            EXPECT_EQ(y, c.y) << c.json;
        }
    }
}

namespace {

// A stand-in Hyprland: its two sockets in <runtime>/hypr/<signature>/; each
// request connection is read once, answered from the fields below and closed.
struct FakeHyprland {
    // The signature names the instance directory under <runtime>/hypr/, and dir is that directory
    // holding both sockets.
    std::string runtime, signature = "purrlix_test_0_0", dir;
    // Listening descriptors: .socket.sock answers one request per connection, while .socket2.sock
    // only accepts the connection that event lines are written to.
    int requests = -1, events = -1;
    std::thread thread;
    // Set by finish before the listeners are shut down, so that serve returns instead of polling
    // again.
    std::atomic<int> stop{0};
    std::string monitors = R"([{"width": 1280, "height": 800, "x": 0, "y": 0, "activeWorkspace": {"id": 1},
                               "specialWorkspace": {"id": 0}, "reserved": [0, 24, 0, 0], "scale": 1.0}])";
    std::string clients;
    // Atomic because the test changes the pointer while the serve thread reads it to answer
    // j/cursorpos.
    std::atomic<int> cursorX{300}, cursorY{400};
    // Appended by the serve thread; askedFor counts exact matches in it.
    std::vector<std::string> asked;  // every request, in order
    std::vector<int> listeners;
    // Holds the most recently accepted event connection. The test writes event lines to it
    // directly, and finish closes it.
    int eventClient = -1;

    // Binds and listens on a Unix stream socket at path. It returns the listening descriptor, or
    // -1 when bind or listen fails.
    static int listenOn(const std::string& path) {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        if (bind(fd, (sockaddr*)&address, sizeof address) != 0 || listen(fd, 8) != 0) return -1;
        return fd;
    }
    void start() {
        // mkdtemp fills in the XXXXXX in place and creates the directory, so base becomes the
        // runtime directory path.
        char base[] = "/tmp/purrlix-hypr-XXXXXX";
        ASSERT_NE(mkdtemp(base), nullptr);
        runtime = base;
        dir = runtime + "/hypr/" + signature;
        // Parent before child, because mkdir creates one level only.
        mkdir((runtime + "/hypr").c_str(), 0700);
        mkdir(dir.c_str(), 0700);
        requests = listenOn(dir + "/.socket.sock");
        events = listenOn(dir + "/.socket2.sock");
        ASSERT_GE(requests, 0);
        ASSERT_GE(events, 0);
        // One tiled window titled "term" with pid 42 at y 24, below the 24 px the monitor answer
        // reserves at the top.
        clients = "[{\"mapped\": true, \"hidden\": false, \"at\": [0, 24], \"size\": [1280, 776], "
                  "\"workspace\": {\"id\": 1, \"name\": \"1\"}, \"floating\": false, \"title\": \"term\", "
                  "\"pid\": 42, \"pinned\": false, \"fullscreen\": 0, \"focusHistoryID\": 0}]";
        // The thread starts only after both sockets listen, so a session opened right after start
        // finds them accepting.
        thread = std::thread([this] { serve(); });
    }
    void finish() {
        // stop is set first so that, when shutdown wakes poll, the loop sees it and returns. join
        // comes before close so the thread never polls a closed descriptor.
        stop = 1;
        shutdown(requests, SHUT_RDWR);
        shutdown(events, SHUT_RDWR);
        thread.join();
        close(requests);
        close(events);
        if (eventClient >= 0) close(eventClient);
        // Sockets are unlinked before rmdir, which removes only empty directories, and directories
        // go innermost first.
        unlink((dir + "/.socket.sock").c_str());
        unlink((dir + "/.socket2.sock").c_str());
        rmdir(dir.c_str());
        rmdir((runtime + "/hypr").c_str());
        rmdir(runtime.c_str());
    }
    void serve() {
        while (!stop) {
            // Waits with no timeout; only a new connection or finish's shutdown wakes it.
            pollfd p[2] = {{requests, POLLIN, 0}, {events, POLLIN, 0}};
            if (poll(p, 2, -1) <= 0) continue;
            if (stop) return;
            // The event connection is accepted and kept open rather than answered; a later one
            // replaces the stored descriptor.
            if (p[1].revents & POLLIN) {
                int fd = accept(events, nullptr, nullptr);
                if (fd >= 0) eventClient = fd;
            }
            // With no request connection pending, the loop goes back to waiting.
            if (!(p[0].revents & POLLIN)) continue;
            int fd = accept(requests, nullptr, nullptr);
            if (fd < 0) continue;
            char text[256] = {0};
            // A single read of up to 255 bytes, so a request must arrive in one write; the zeroed
            // buffer keeps the text terminated.
            ssize_t n = read(fd, text, sizeof text - 1);
            std::string request(text, n > 0 ? (size_t)n : 0);
            // An unrecognised request gets "unknown request", the same text the cursor parser must
            // refuse. A movecursor dispatch gets "ok" whatever its arguments.
            std::string answer = "unknown request";
            if (request == "j/monitors") answer = monitors;
            else if (request == "j/clients") answer = clients;
            else if (request == "j/cursorpos")
                answer = "{\"x\": " + std::to_string(cursorX.load()) + ", \"y\": " + std::to_string(cursorY.load()) + "}";
            else if (request.rfind("dispatch movecursor ", 0) == 0) answer = "ok";
            // Every request is recorded, unknown ones included, before the answer is sent.
            asked.push_back(request);
            (void)!send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
            close(fd);
        }
    }
    // Counts whole-string matches, so "dispatch movecursor 30 -40" never matches a move with other
    // arguments.
    int askedFor(const std::string& request) const {
        int n = 0;
        for (const std::string& r : asked) n += r == request;
        return n;
    }
};

}  // namespace

TEST(HyprlandSession, OpensAsksThePointerInItsTimeFollowsEventsAndMoves) {
    FakeHyprland fake;
    fake.start();
    // The session locates its sockets from these two variables, so they point at the temporary
    // runtime directory and this instance's signature.
    setenv("XDG_RUNTIME_DIR", fake.runtime.c_str(), 1);
    setenv("HYPRLAND_INSTANCE_SIGNATURE", fake.signature.c_str(), 1);
    // Static and zeroed; ipcFd is then set to -1 because a zeroed field would name descriptor 0.
    static Session session;
    std::memset(&session, 0, sizeof session);
    session.ipcFd = -1;
    ASSERT_TRUE(openHyprlandSession(&session));
    EXPECT_TRUE(session.facts.windowsKnown);
    ASSERT_EQ(session.facts.windowCount, 1);
    EXPECT_EQ(session.facts.windows[0].processId, 42u);
    EXPECT_TRUE(session.facts.workAreaKnown);
    EXPECT_EQ(session.facts.workArea.top, 24);
    EXPECT_TRUE(session.facts.pointerKnown);
    EXPECT_EQ(session.facts.pointerX, 300);
    EXPECT_EQ(session.facts.pointerY, 400);
    // Opening leaves exactly one descriptor for the caller to poll.
    EXPECT_EQ(session.fdCount, 1);

    // The pointer is asked again once its period has passed, not before.
    fake.cursorX = 310;
    // Counting starts here so the asks made while opening are left out.
    int before = fake.askedFor("j/cursorpos");
    // At 1.0 the cursor is asked and the new x of 310 is reported as a pointer change. 1.001 falls
    // within the period, so the total rises by exactly one.
    uint32_t changed = pumpHyprlandSession(&session, 1.0);
    EXPECT_TRUE(changed & SESSION_POINTER);
    EXPECT_EQ(session.facts.pointerX, 310);
    pumpHyprlandSession(&session, 1.001);
    EXPECT_EQ(fake.askedFor("j/cursorpos"), before + 1) << "asked again within the period";
    // An unmoved pointer is no change.
    EXPECT_FALSE(pumpHyprlandSession(&session, 2.0) & SESSION_POINTER);

    // An event line: the clients are read again.
    for (int i = 0; i < 100 && fake.eventClient < 0; i++) usleep(10000);
    // The event connection is accepted on the serve thread, so this waits up to one second (100 ×
    // 10 ms) for it.
    ASSERT_GE(fake.eventClient, 0);
    // Swaps the title in the clients answer; six characters span "term" with its quotes.
    fake.clients.replace(fake.clients.find("\"term\""), 6, "\"edit\"");
    // One newline-ended event line; the write leaves out the array's terminating zero.
    const char line[] = "windowtitle>>5612\n";
    ASSERT_EQ(write(fake.eventClient, line, sizeof line - 1), (ssize_t)(sizeof line - 1));
    changed = 0;
    // The line and the clients answer cross threads, so pumping repeats with 10 ms pauses until
    // windows change or 100 tries pass.
    double now = 3.0;
    for (int tries = 0; tries < 100 && !(changed & SESSION_WINDOWS); tries++) {
        changed = pumpHyprlandSession(&session, now);
        if (!(changed & SESSION_WINDOWS)) usleep(10000);
    }
    EXPECT_TRUE(changed & SESSION_WINDOWS);
    EXPECT_STREQ(session.facts.windows[0].title, "edit");

    // The move goes out as a movecursor dispatch with the coordinates unchanged, and it succeeds
    // on the fake's "ok".
    EXPECT_TRUE(moveHyprlandPointer(&session, 30, -40));
    EXPECT_EQ(fake.askedFor("dispatch movecursor 30 -40"), 1);
    closeHyprlandSession(&session);
    fake.finish();
    // Cleared so that later tests in the same process see no Hyprland instance.
    unsetenv("HYPRLAND_INSTANCE_SIGNATURE");
    unsetenv("XDG_RUNTIME_DIR");
}

TEST(HyprlandSockets, FoundUnderTheRuntimeDirectoryOrElseUnderTmp) {
    FakeHyprland fake;
    fake.start();
    // 108 bytes, the size of sun_path on Linux, bounds both paths the lookup writes.
    char request[108], event[108];
    struct Case {
        const char* what;
        std::string runtime, signature;
        int ok;
        std::string want;
    };
    // Only the first case finds sockets. An unknown signature, an empty one, or one climbing out
    // with ".." returns 0, as does a null runtime directory when /tmp holds no instance of this
    // signature.
    const Case cases[] = {
        {"under the runtime directory", fake.runtime, fake.signature, 1, fake.dir + "/.socket.sock"},
        {"no such instance", fake.runtime, "other", 0, ""},
        {"no signature", fake.runtime, "", 0, ""},
        {"a signature that climbs out", fake.runtime, "../hypr", 0, ""},
        {"no runtime directory and nothing under /tmp", "", fake.signature, 0, ""},
    };
    for (const Case& c : cases) {
        // An empty runtime string is passed as null, meaning no runtime directory.
        int ok = hyprlandFindSockets(c.runtime.empty() ? nullptr : c.runtime.c_str(), c.signature.c_str(), request,
                                     event, sizeof request);
        EXPECT_EQ(ok, c.ok) << c.what;
        if (c.ok) {
            // Only the request socket's path is compared.
            EXPECT_EQ(std::string(request), c.want) << c.what;
        }
    }
    fake.finish();
}

TEST(HyprlandAnswers, DispatchOk) {
    struct Case {
        const char* answer;
        int ok;
    };
    // Only "ok" is accepted, with or without one trailing newline. "okay", an error message and an
    // empty answer are refused, so this is not a prefix match.
    const Case cases[] = {{"ok", 1}, {"ok\n", 1}, {"okay", 0}, {"Invalid dispatcher", 0}, {"", 0}};
    for (const Case& c : cases) EXPECT_EQ(hyprlandAnswerOk(c.answer, (int)std::strlen(c.answer)), c.ok) << c.answer;
}
