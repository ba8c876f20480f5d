// sway's IPC: the JSON reader, the tree a real sway wrote (tests/platform/sway/,
// captured with `swaymsg -t get_tree -r` from sway 1.7 headless), and the
// socket's framing against a stand-in compositor.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/x11/session.h"
#include "platform/x11/session_sway_ipc.h"
#include "platform/x11/session_sway_json.h"

namespace {

// Reads a captured answer from tests/platform/sway/ under the source directory. An empty result
// fails at once, so a missing file is reported by its name rather than as a parse failure.
std::string fixture(const char* name) {
    std::ifstream in(std::string(PURRLIX_SOURCE_DIR) + "/tests/platform/sway/" + name, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_FALSE(all.str().empty()) << name;
    return all.str();
}

// One window as it should come out of parsing: title, process id, traits flags, maximised flag and
// rectangle in desktop coordinates.
struct Expected {
    const char* title;
    uint32_t processId;
    int traits;
    int maximised;
    ScreenRect rect;
};

void expectWindows(const SessionFacts& facts, const std::vector<Expected>& want, const char* what) {
    // The count is asserted first so the loop never indexes past the parsed windows. An assert in
    // this void helper returns from the helper only, and the calling test goes on.
    ASSERT_EQ(facts.windowCount, (int)want.size()) << what;
    for (size_t i = 0; i < want.size(); i++) {
        const SessionWindow& w = facts.windows[i];
        EXPECT_STREQ(w.title, want[i].title) << what << ", window " << i;
        EXPECT_EQ(w.processId, want[i].processId) << what << ", " << want[i].title;
        EXPECT_EQ(w.traits, want[i].traits) << what << ", " << want[i].title;
        EXPECT_EQ(w.maximised, want[i].maximised) << what << ", " << want[i].title;
        EXPECT_EQ(w.rect.left, want[i].rect.left) << what << ", " << want[i].title;
        EXPECT_EQ(w.rect.top, want[i].rect.top) << what << ", " << want[i].title;
        EXPECT_EQ(w.rect.right, want[i].rect.right) << what << ", " << want[i].title;
        EXPECT_EQ(w.rect.bottom, want[i].rect.bottom) << what << ", " << want[i].title;
    }
}

// Each call wipes and returns the same static facts, so callers take a fresh reference per case.
SessionFacts& blankFacts() {
    static SessionFacts facts;
    std::memset(&facts, 0, sizeof facts);
    return facts;
}

}  // namespace

// ---- the reader ----

TEST(SwayJson, NumbersRoundAndRefuseWhatIsNoNumber) {
    struct Case {
        const char* text;
        int ok;
        long long value;
    };
    // Fractions round to nearest: 1.5 gives 2, 2.49 gives 2 and -3.7 gives -4. A quoted number, a
    // bare minus, a literal and empty text are refused. A number must be followed by another
    // character, because digits that run to the buffer's end might continue past it.
    const Case cases[] = {
        {"12,", 1, 12},      {"-40]", 1, -40},   {"1.0}", 1, 1},       {"1.5 ", 1, 2},
        {"2.49,", 1, 2},     {"-3.7,", 1, -4},   {"1e3,", 1, 1},       {"\"7\",", 0, 0},
        {"-,", 0, 0},        {"true,", 0, 0},    {"", 0, 0},
        // Cut at the end of the buffer, a number may be missing digits.
        {"123", 0, 0},
    };
    for (const Case& c : cases) {
        JsonReader reader;
        jsonStart(&reader, c.text, (int)std::strlen(c.text));
        // -999 marks a value the reader did not write; it is compared only on success.
        long long value = -999;
        int ok = jsonReadInt(&reader, &value);
        EXPECT_EQ(ok, c.ok) << c.text;
        // failed is set exactly when the read fails and stays clear on success.
        EXPECT_EQ(reader.failed, !c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(SwayJson, StringsDecodeEscapesAndCutAtAWholeCharacter) {
    struct Case {
        const char* text;
        int bytes;  // of the output, its zero included
        int ok;
        const char* want;
    };
    // bytes is the output's room including its terminator. With 4 bytes, 3 are left for text, so
    // after "ab" the two-byte ñ is dropped whole and the read still succeeds. With 5, "abc" plus
    // the two bytes of é would need 5 text bytes, so é is dropped. A surrogate pair joins into one
    // four-byte character, a lone low surrogate is replaced rather than refused, and null reads as
    // an empty string.
    const Case cases[] = {
        {"\"plain\",", 64, 1, "plain"},
        {"\"a\\\"q\\\" \\\\ \\/ \\n\",", 64, 1, "a\"q\" \\ / \n"},
        {"\"caf\\u00e9\",", 64, 1, "caf\xC3\xA9"},
        // A cat face beyond the first plane, written as a surrogate pair.
        {"\"\\ud83d\\udc31\",", 64, 1, "\xF0\x9F\x90\xB1"},
        {"\"\\udc31 lone\",", 64, 1, "\xEF\xBF\xBD lone"},
        {"null,", 64, 1, ""},
        // Raw UTF-8 (n with tilde) is never split: five bytes leave room for
        // "ab" and not the two bytes of the third character.
        {"\"ab\xC3\xB1" "cd\",", 4, 1, "ab"},
        {"\"abc\\u00e9\",", 5, 1, "abc"},
        {"\"cut short", 64, 0, ""},
        {"\"bad \\x escape\"", 64, 0, ""},
        {"\"\\u12\"", 64, 0, ""},
        {"42", 64, 0, ""},
    };
    for (const Case& c : cases) {
        JsonReader reader;
        jsonStart(&reader, c.text, (int)std::strlen(c.text));
        char out[64];
        // Filled with 'x' so that an output missing its terminator fails the string comparison.
        // Refused strings must still leave an empty, terminated output.
        std::memset(out, 'x', sizeof out);
        int ok = jsonReadString(&reader, out, c.bytes);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_STREQ(out, c.want) << c.text;
    }
}

TEST(SwayJson, SkippingANestedValueLandsOnTheNextKey) {
    // The value to skip nests objects and arrays and holds a string containing "]}" and an escaped
    // quote. None of these may be taken as the end of a container.
    const char* text = "{\"skip\": {\"a\": [1, {\"b\": \"]}\\\"\"}, [[]], null, true, -2.5]}, \"next\": 7}";
    JsonReader reader;
    jsonStart(&reader, text, (int)std::strlen(text));
    ASSERT_TRUE(jsonEnterObject(&reader));
    char key[16];
    ASSERT_TRUE(jsonNextKey(&reader, key, sizeof key));
    EXPECT_STREQ(key, "skip");
    // jsonSkip passes over the whole value however deep it nests, leaving the reader where the
    // next key begins.
    jsonSkip(&reader);
    ASSERT_TRUE(jsonNextKey(&reader, key, sizeof key));
    EXPECT_STREQ(key, "next");
    long long v = 0;
    EXPECT_TRUE(jsonReadInt(&reader, &v));
    EXPECT_EQ(v, 7);
    // At the closing brace jsonNextKey returns 0 without marking the reader failed, which is how
    // the end of an object is told apart from an error.
    EXPECT_FALSE(jsonNextKey(&reader, key, sizeof key));
    EXPECT_FALSE(reader.failed);
}

// ---- the tree ----

TEST(SwayTree, ACapturedDesktopInDrawingOrder) {
    // Workspace 1 shows two tiled terminals, a floating X11 terminal and a
    // floating split of two; workspace 2 (hidden) a tabbed pair; one window
    // sits in the scratchpad. Title bars (25 px) count as the window.
    std::string text = fixture("tree.json");
    SessionFacts& facts = blankFacts();
    SwayOutput outputs[SWAY_OUTPUT_CAPACITY];
    int outputCount = 0;
    ScreenRect layout{};
    // Outputs and the root's layout rectangle come back alongside the windows, with at most
    // SWAY_OUTPUT_CAPACITY outputs.
    ASSERT_TRUE(parseSwayTree(text.data(), (int)text.size(), &facts, outputs, &outputCount, &layout));
    const int HIDDEN = WINDOW_OUT_OF_SIGHT;
    // Top-most first: the three floating windows, then the shown workspace's two tiled terminals,
    // then the three hidden windows carrying the out-of-sight trait. Rectangles are left, top,
    // right, bottom, and the tiled pair split the 1280 width at 640 below the 23 px bar.
    expectWindows(facts,
                  {
                      {"nested b", 12154, 0, 0, {670, 414, 1170, 614}},
                      {"nested a", 12043, 0, 0, {670, 214, 1170, 414}},
                      {"x11 term", 11282, 0, 0, {144, 244, 544, 544}},
                      {"native two", 11141, 0, 0, {640, 23, 1280, 800}},
                      {"native one", 11019, 0, 0, {0, 23, 640, 800}},
                      {"tab two", 11956, HIDDEN, 0, {0, 23, 1280, 800}},
                      {"tab one", 11452, HIDDEN, 0, {0, 23, 1280, 800}},
                      {"on two \xC3\xB1 \"q\"", 11376, HIDDEN, 0, {318, 106, 962, 715}},
                  },
                  "tree.json");
    // The scratchpad's pseudo-output is no monitor; the bar keeps the top 23 rows.
    ASSERT_EQ(outputCount, 1);
    EXPECT_STREQ(outputs[0].name, "HEADLESS-1");
    // The work area is the shown workspace's rectangle, {0, 23, 1280, 800}, while layout spans the
    // whole root.
    ScreenRect area{};
    ASSERT_TRUE(swayWorkArea(outputs, outputCount, &area));
    EXPECT_EQ(area.top, 23);
    EXPECT_EQ(area.bottom, 800);
    EXPECT_EQ(area.left, 0);
    EXPECT_EQ(area.right, 1280);
    EXPECT_EQ(layout.right, 1280);
}

TEST(SwayTree, AFullScreenWindowIsOnTopAndTheOtherWorkspaceOutOfSight) {
    std::string text = fixture("tree_fullscreen.json");
    SessionFacts& facts = blankFacts();
    SwayOutput outputs[SWAY_OUTPUT_CAPACITY];
    int outputCount = 0;
    ScreenRect layout{};
    ASSERT_TRUE(parseSwayTree(text.data(), (int)text.size(), &facts, outputs, &outputCount, &layout));
    // The full-screen window comes first, maximised and with no out-of-sight trait. Its rectangle
    // covers the full height from 0 to 800 rather than stopping below the bar, and the loop
    // requires every later window to be out of sight.
    ASSERT_GE(facts.windowCount, 1);
    EXPECT_STREQ(facts.windows[0].title, "tab two");
    EXPECT_EQ(facts.windows[0].maximised, 1);
    EXPECT_EQ(facts.windows[0].traits, 0);
    EXPECT_EQ(facts.windows[0].rect.top, 0);
    EXPECT_EQ(facts.windows[0].rect.bottom, 800);
    for (int i = 1; i < facts.windowCount; i++)
        EXPECT_EQ(facts.windows[i].traits, WINDOW_OUT_OF_SIGHT) << facts.windows[i].title;
}

TEST(SwayTree, OddTrees) {
    // Small trees in sway's shape, keys in sway's order (children before pid).
    struct Case {
        const char* what;
        const char* text;
        // 1 when the whole text was parsed; 0 when it was cut or is not JSON.
        int whole;
        std::vector<const char*> titles;  // top-most first
        ScreenRect workArea;              // {0,0,0,0}: none
    };
    // fullscreen_mode 1 on the split lifts both its children, "right" above "left", over the
    // floating window. A container without a pid is no window, while pid 0 is kept. An output's
    // current_workspace chooses its work area. The output at x 0, y 0 is primary, so R's workspace
    // {0, 0, 300, 170} wins over L. An inactive output is skipped, and with no current workspace
    // the active output's own rectangle {0, 0, 50, 40} is the area. A cut tree returns 0 yet keeps
    // "first".
    const Case cases[] = {
        {"a full-screen split lifts both its shown windows over a floating one",
         R"({"type":"root","rect":{"x":0,"y":0,"width":100,"height":100},"nodes":[
             {"type":"output","name":"A","rect":{"x":0,"y":0,"width":100,"height":100},"nodes":[
               {"type":"workspace","name":"1","rect":{"x":0,"y":10,"width":100,"height":90},"nodes":[
                 {"type":"con","name":null,"rect":{"x":0,"y":0,"width":100,"height":100},"nodes":[
                   {"type":"con","name":"left","rect":{"x":0,"y":0,"width":50,"height":100},"nodes":[],
                    "floating_nodes":[],"fullscreen_mode":0,"pid":1,"visible":true},
                   {"type":"con","name":"right","rect":{"x":50,"y":0,"width":50,"height":100},"nodes":[],
                    "floating_nodes":[],"fullscreen_mode":0,"pid":2,"visible":true}],
                  "floating_nodes":[],"fullscreen_mode":1}],
                "floating_nodes":[
                 {"type":"floating_con","name":"float","rect":{"x":5,"y":5,"width":10,"height":10},"nodes":[],
                  "floating_nodes":[],"fullscreen_mode":0,"pid":3,"visible":true}],
                "fullscreen_mode":1}],
              "current_workspace":"1","active":true}]})",
         1, {"right", "left", "float"}, {0, 10, 100, 100}},
        {"a container without a client is no window; a client's pid 0 is kept as unknown",
         R"({"type":"root","rect":{"x":0,"y":0,"width":10,"height":10},"nodes":[
             {"type":"con","name":"empty","rect":{"x":0,"y":0,"width":1,"height":1},"nodes":[],"floating_nodes":[]},
             {"type":"con","name":"nopid","rect":{"x":0,"y":0,"width":1,"height":1},"nodes":[],"floating_nodes":[],
              "pid":0,"visible":true}]})",
         1, {"nopid"}, {0, 0, 0, 0}},
        {"the workspace an output shows gives the work area, not the first one listed",
         R"({"type":"root","rect":{"x":0,"y":0,"width":10,"height":10},"nodes":[
             {"type":"output","name":"A","rect":{"x":0,"y":0,"width":300,"height":200},"nodes":[
               {"type":"workspace","name":"1","rect":{"x":0,"y":0,"width":300,"height":200},"nodes":[]},
               {"type":"workspace","name":"2","rect":{"x":0,"y":30,"width":300,"height":170},"nodes":[]}],
              "current_workspace":"2","active":true}]})",
         1, {}, {0, 30, 300, 200}},
        {"the output at the layout's origin is the primary one, though listed second",
         R"({"type":"root","rect":{"x":-200,"y":0,"width":500,"height":200},"nodes":[
             {"type":"output","name":"L","rect":{"x":-200,"y":0,"width":200,"height":100},"nodes":[
               {"type":"workspace","name":"1","rect":{"x":-200,"y":20,"width":200,"height":80},"nodes":[]}],
              "current_workspace":"1","active":true},
             {"type":"output","name":"R","rect":{"x":0,"y":0,"width":300,"height":200},"nodes":[
               {"type":"workspace","name":"2","rect":{"x":0,"y":0,"width":300,"height":170},"nodes":[]}],
              "current_workspace":"2","active":true}]})",
         1, {}, {0, 0, 300, 170}},
        {"a disabled output is passed over",
         R"({"type":"root","rect":{"x":0,"y":0,"width":10,"height":10},"nodes":[
             {"type":"output","name":"off","rect":{"x":0,"y":0,"width":0,"height":0},"nodes":[],
              "current_workspace":null,"active":false},
             {"type":"output","name":"on","rect":{"x":0,"y":0,"width":50,"height":40},"nodes":[],
              "current_workspace":null,"active":true}]})",
         1, {}, {0, 0, 50, 40}},
        {"a truncated tree keeps the windows read before the cut",
         R"({"type":"root","rect":{"x":0,"y":0,"width":10,"height":10},"nodes":[
             {"type":"con","name":"first","rect":{"x":0,"y":0,"width":1,"height":1},"nodes":[],"floating_nodes":[],
              "pid":5,"visible":true},
             {"type":"con","name":"sec)",
         0, {"first"}, {0, 0, 0, 0}},
        {"not JSON at all", "<html>", 0, {}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SessionFacts& facts = blankFacts();
        SwayOutput outputs[SWAY_OUTPUT_CAPACITY];
        int outputCount = 0;
        ScreenRect layout{};
        // Parses straight from the literal; the outputs array is filled in even when the tree
        // names no output.
        int whole = parseSwayTree(c.text, (int)std::strlen(c.text), &facts, outputs, &outputCount, &layout);
        EXPECT_EQ(whole, c.whole) << c.what;
        std::vector<std::string> titles;
        for (int i = 0; i < facts.windowCount; i++) titles.push_back(facts.windows[i].title);
        EXPECT_EQ(titles, std::vector<std::string>(c.titles.begin(), c.titles.end())) << c.what;
        ScreenRect area{0, 0, 0, 0};
        int have = swayWorkArea(outputs, outputCount, &area);
        // A work area whose right edge is 0 stands for none, so such cases expect swayWorkArea to
        // return 0.
        bool wantArea = c.workArea.right != 0;
        EXPECT_EQ(have != 0, wantArea) << c.what;
        if (wantArea) {
            EXPECT_EQ(area.left, c.workArea.left) << c.what;
            EXPECT_EQ(area.top, c.workArea.top) << c.what;
            EXPECT_EQ(area.right, c.workArea.right) << c.what;
            EXPECT_EQ(area.bottom, c.workArea.bottom) << c.what;
        }
    }
}

TEST(SwayTree, EveryCutOfARealTreeEndsCleanlyWithWindowsOfTheWholeTree) {
    // However the answer is cut, the parser ends, reports the cut, and keeps
    // only windows the whole tree has.
    std::string text = fixture("tree.json");
    SessionFacts& whole = blankFacts();
    SwayOutput outputs[SWAY_OUTPUT_CAPACITY];
    int outputCount = 0;
    ScreenRect layout{};
    ASSERT_TRUE(parseSwayTree(text.data(), (int)text.size(), &whole, outputs, &outputCount, &layout));
    std::vector<std::string> all;
    for (int i = 0; i < whole.windowCount; i++) all.push_back(whole.windows[i].title);
    // Static and zeroed for every length, like the shared facts.
    static SessionFacts cut;
    // Lengths step by 7 from 0 and stop at least two bytes short, so every prefix is incomplete
    // and must be refused. outputs and layout are reused without clearing.
    for (size_t length = 0; length < text.size() - 2; length += 7) {
        std::vector<char> copy(text.begin(), text.begin() + (long)length);
        std::memset(&cut, 0, sizeof cut);
        EXPECT_FALSE(parseSwayTree(copy.data(), (int)copy.size(), &cut, outputs, &outputCount, &layout)) << length;
        // Every window kept from a prefix must carry a title the full parse also produced, so a
        // cut never yields a half-read title.
        for (int i = 0; i < cut.windowCount; i++)
            EXPECT_NE(std::find(all.begin(), all.end(), std::string(cut.windows[i].title)), all.end())
                << "cut at " << length << ": " << cut.windows[i].title;
    }
}

TEST(SwayTree, MoreWindowsThanFitKeepTheTopMost) {
    // 300 floating windows on one workspace: the last listed are drawn on top.
    std::string text = R"({"type":"root","rect":{"x":0,"y":0,"width":10,"height":10},"nodes":[)"
                       R"({"type":"workspace","name":"1","rect":{"x":0,"y":0,"width":10,"height":10},)"
                       R"("nodes":[],"floating_nodes":[)";
    // Window i sits at x i with pid 1000 + i and title w<i>; all of them are floating on the one
    // workspace.
    for (int i = 0; i < 300; i++) {
        char one[200];
        std::snprintf(one, sizeof one,
                      "%s{\"type\":\"floating_con\",\"name\":\"w%d\",\"rect\":{\"x\":%d,\"y\":0,\"width\":1,"
                      "\"height\":1},\"nodes\":[],\"floating_nodes\":[],\"pid\":%d,\"visible\":true}",
                      i ? "," : "", i, i, 1000 + i);
        text += one;
    }
    // Closes floating_nodes, the workspace, the root's nodes and the root.
    text += "]}]}";
    SessionFacts& facts = blankFacts();
    SwayOutput outputs[SWAY_OUTPUT_CAPACITY];
    int outputCount = 0;
    ScreenRect layout{};
    ASSERT_TRUE(parseSwayTree(text.data(), (int)text.size(), &facts, outputs, &outputCount, &layout));
    // Only SESSION_WINDOW_CAPACITY windows are kept, the last listed first. Index 0 holds pid 1299
    // (w299), index i holds 1000 + 299 - i, and the earliest listed are the ones dropped.
    ASSERT_EQ(facts.windowCount, SESSION_WINDOW_CAPACITY);
    for (int i = 0; i < SESSION_WINDOW_CAPACITY; i++)
        EXPECT_EQ(facts.windows[i].processId, (uint32_t)(1000 + 299 - i)) << i;
}

// ---- the socket ----

namespace {

// A stand-in for sway on a Unix socket of its own: answers each connection's
// messages from a script the test sets, and records what it was sent.
struct FakeSway {
    // The socket lives inside a fresh temporary directory; finish removes both.
    std::string path;
    int listener = -1;
    std::thread thread;
    std::atomic<int> stop{0};
    std::string tree;
    std::vector<std::string> commands;  // RUN_COMMAND payloads, in order
    int eventsFirst = 0;                // events sent before each answer
    int wrongType = 0;                  // answer with another type
    int closeEarly = 0;                 // close in the middle of the answer
    // Subscription connections are left open so the test can push events on them; finish closes
    // them.
    std::vector<int> subscribers;
    std::vector<std::string> subscriptions;  // SUBSCRIBE payloads, in order
    // When 0, a subscription naming "output" is answered with success false and the connection
    // closed.
    int knowsOutputEvent = 1;

    void start() {
        char dir[] = "/tmp/purrlix-sway-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        path = std::string(dir) + "/ipc.sock";
        listener = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        ASSERT_EQ(bind(listener, (sockaddr*)&address, sizeof address), 0);
        ASSERT_EQ(listen(listener, 8), 0);
        thread = std::thread([this] { serve(); });
    }
    void finish() {
        stop = 1;
        shutdown(listener, SHUT_RDWR);
        thread.join();
        close(listener);
        for (int fd : subscribers) close(fd);
        unlink(path.c_str());
        rmdir(path.substr(0, path.rfind('/')).c_str());
    }
    // Frames a message the i3-ipc way: the six-byte magic, then payload length and type as four
    // bytes each in host order, then the payload. That makes 14 header bytes.
    static void send(int fd, uint32_t type, const std::string& payload) {
        std::string message = "i3-ipc";
        uint32_t length = (uint32_t)payload.size();
        message.append((const char*)&length, 4);
        message.append((const char*)&type, 4);
        message += payload;
        (void)!write(fd, message.data(), message.size());
    }
    // Loops until n bytes have come, since one read may return fewer. Returns 0 on end of stream
    // or error.
    static int readExactly(int fd, char* into, size_t n) {
        while (n > 0) {
            ssize_t got = read(fd, into, n);
            if (got <= 0) return 0;
            into += got;
            n -= (size_t)got;
        }
        return 1;
    }
    // Handles one message per connection: it reads the 14-byte header and the payload, optionally
    // sends events first, then answers by type.
    void serve() {
        for (;;) {
            int fd = accept(listener, nullptr, nullptr);
            // finish's shutdown makes accept fail, which ends the thread. A connection accepted
            // after stop is closed without an answer.
            if (fd < 0 || stop) {
                if (fd >= 0) close(fd);
                return;
            }
            char header[14];
            // A short header, or one lacking the magic, drops the connection unanswered.
            if (!readExactly(fd, header, sizeof header) || std::memcmp(header, "i3-ipc", 6) != 0) {
                close(fd);
                continue;
            }
            uint32_t length, type;
            std::memcpy(&length, header + 6, 4);
            std::memcpy(&type, header + 10, 4);
            std::string payload(length, 0);
            if (length && !readExactly(fd, &payload[0], length)) {
                close(fd);
                continue;
            }
            // These carry an event type, so a client waiting for its answer has to pass over them.
            for (int i = 0; i < eventsFirst; i++) send(fd, 0x80000003u, "{\"change\":\"focus\"}");
            // wrongType answers with the next type number, which a client must refuse as not
            // matching its request.
            uint32_t answerType = wrongType ? type + 1 : type;
            // Type 2 subscribes, and the connection stays open for events instead of being closed
            // below.
            if (type == 2) {
                subscriptions.push_back(payload);
                // sway 1.7 refuses a list naming an event it does not know.
                if (!knowsOutputEvent && payload.find("output") != std::string::npos) {
                    send(fd, answerType, "{\"success\": false}");
                    close(fd);
                    continue;
                }
                subscribers.push_back(fd);
                send(fd, answerType, "{\"success\": true}");
                continue;
            }
            // Type 4 is answered with the tree.
            if (type == 4) {
                // The header promises the whole tree, but only its first half follows before the
                // close, so the client meets end of stream mid-payload.
                if (closeEarly) {
                    std::string partial = "i3-ipc";
                    uint32_t size = (uint32_t)tree.size();
                    partial.append((const char*)&size, 4);
                    partial.append((const char*)&answerType, 4);
                    partial += tree.substr(0, tree.size() / 2);
                    (void)!write(fd, partial.data(), partial.size());
                } else {
                    send(fd, answerType, tree);
                }
            } else if (type == 0) {
                commands.push_back(payload);
                send(fd, answerType, "[{\"success\": true}]");
            }
            close(fd);
        }
    }
};

}  // namespace

TEST(SwaySocket, RequestsAnswersAndTheirFaults) {
    struct Case {
        const char* what;
        int eventsFirst, wrongType, closeEarly, capacity;
        int ok;
        std::string want;
    };
    const std::string tree = "{\"type\":\"root\",\"name\":\"root\"}";
    // Events sent before the answer are skipped, while a wrong type or a close mid-answer fails.
    // Capacity 11 yields the first 10 bytes of the tree with length 10, keeping one byte of the
    // buffer back.
    const Case cases[] = {
        {"an answer", 0, 0, 0, 4096, 1, tree},
        {"events queued before the answer are passed over", 3, 0, 0, 4096, 1, tree},
        {"an answer of another type is refused", 0, 1, 0, 4096, 0, ""},
        {"a connection closed mid-answer is refused", 0, 0, 1, 4096, 0, ""},
        {"a long answer is cut to the buffer", 0, 0, 0, 11, 1, tree.substr(0, 10)},
    };
    for (const Case& c : cases) {
        // A fresh server per case, so settings and records never carry over.
        FakeSway fake;
        fake.tree = tree;
        fake.eventsFirst = c.eventsFirst;
        fake.wrongType = c.wrongType;
        fake.closeEarly = c.closeEarly;
        fake.start();
        char answer[4096];
        // -1 until written, and read only on success.
        int length = -1;
        int ok = swayRequest(fake.path.c_str(), 4, "", answer, c.capacity, &length);
        EXPECT_EQ(ok, c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(std::string(answer, (size_t)length), c.want) << c.what;
        }
        fake.finish();
    }
    char answer[16];
    int length = 0;
    // A path nobody listens on fails at connect.
    EXPECT_FALSE(swayRequest("/nonexistent/sway.sock", 4, "", answer, sizeof answer, &length));
}

TEST(SwaySocket, CommandAnswersSayWhetherEveryCommandSucceeded) {
    struct Case {
        const char* answer;
        int ok;
    };
    // Succeeds only on a non-empty array in which every entry has success true. One failure among
    // several, an empty array, a cut answer or a bare object all return 0.
    const Case cases[] = {
        {"[{\"success\": true}]", 1},
        {"[{\"success\": true}, {\"success\": false, \"error\": \"no\"}]", 0},
        {"[{\"success\": false, \"parse_error\": true, \"error\": \"Unknown command\"}]", 0},
        {"[]", 0},
        {"[{\"success\": tr", 0},
        {"{\"success\": true}", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(swayCommandSucceeded(c.answer, (int)std::strlen(c.answer)), c.ok) << c.answer;
}

TEST(SwaySession, OpensOnTheSocketFollowsEventsAndMovesThePointerInRootCoordinates) {
    FakeSway fake;
    // Two outputs, the left one at x = -200: `cursor set` counts from the
    // root's corner, so desktop (50, 60) is (250, 60) to sway.
    fake.tree = R"({"type":"root","rect":{"x":-200,"y":0,"width":500,"height":200},"nodes":[
        {"type":"output","name":"R","rect":{"x":0,"y":0,"width":300,"height":200},"nodes":[
          {"type":"workspace","name":"1","rect":{"x":0,"y":25,"width":300,"height":175},"nodes":[
            {"type":"con","name":"term","rect":{"x":0,"y":50,"width":300,"height":150},"nodes":[],
             "floating_nodes":[],"pid":42,"visible":true}]}],
         "current_workspace":"1","active":true}]})";
    // Subscriptions naming "output" are refused, so the session has to retry without that event.
    fake.knowsOutputEvent = 0;
    fake.start();
    setenv("SWAYSOCK", fake.path.c_str(), 1);
    static Session session;
    std::memset(&session, 0, sizeof session);
    session.ipcFd = -1;
    ASSERT_TRUE(openSwaySession(&session));
    // Refused with the output event, as sway 1.7 does: subscribed without it.
    ASSERT_EQ(fake.subscriptions.size(), 2u);
    EXPECT_EQ(fake.subscriptions[1], "[\"window\",\"workspace\"]");
    // The subscription connection is both ipcFd and the one descriptor handed out for polling.
    EXPECT_EQ(session.fdCount, 1);
    EXPECT_EQ(session.fds[0], session.ipcFd);
    EXPECT_TRUE(session.facts.windowsKnown);
    ASSERT_EQ(session.facts.windowCount, 1);
    EXPECT_EQ(session.facts.windows[0].processId, 42u);
    EXPECT_TRUE(session.facts.workAreaKnown);
    // The workspace rectangle's y of 25 becomes the work area's top.
    EXPECT_EQ(session.facts.workArea.top, 25);

    // Nothing arrived: the tree is not asked again.
    EXPECT_EQ(pumpSwaySession(&session, 0), 0u);
    // An event: the tree is read again and the windows are new.
    fake.tree.replace(fake.tree.find("\"term\""), 6, "\"edit\"");
    ASSERT_FALSE(fake.subscribers.empty());
    // Pushed on the open subscription as an event, after which the session must ask for the tree
    // again.
    FakeSway::send(fake.subscribers[0], 0x80000003u, "{\"change\":\"title\"}");
    uint32_t changed = 0;
    // The event crosses threads, so pumping repeats with 10 ms pauses up to 100 times.
    for (int tries = 0; tries < 100 && !changed; tries++) {
        changed = pumpSwaySession(&session, 0);
        if (!changed) usleep(10000);
    }
    EXPECT_TRUE(changed & SESSION_WINDOWS);
    EXPECT_FALSE(changed & SESSION_WORK_AREA) << "the work area did not change";
    EXPECT_STREQ(session.facts.windows[0].title, "edit");

    // Desktop (50, 60) with the root's left edge at -200 gives x = 50 - (-200) = 250. y stays 60
    // because the root's top is 0.
    ASSERT_TRUE(moveSwayPointer(&session, 50, 60));
    ASSERT_EQ(fake.commands.size(), 1u);
    EXPECT_EQ(fake.commands[0], "seat - cursor set 250 60");

    // sway closed the subscription: pumping stops asking, and says nothing changed.
    close(fake.subscribers[0]);
    fake.subscribers.clear();
    EXPECT_EQ(pumpSwaySession(&session, 0), 0u);
    EXPECT_EQ(session.ipcFd, -1);
    EXPECT_EQ(session.fdCount, 0);
    closeSwaySession(&session);
    fake.finish();
    unsetenv("SWAYSOCK");
}

TEST(SwaySession, NoSocketNoSession) {
    struct Case {
        const char* what;
        const char* sock;
    };
    // Each case fails before any facts are read: unset, empty, no listener, or a path longer than
    // sun_path's 108 bytes.
    const Case cases[] = {
        {"unset", nullptr},
        {"empty", ""},
        {"nobody listens", "/tmp/purrlix-no-such-sway.sock"},
        {"longer than a socket's path", "/tmp/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
    };
    for (const Case& c : cases) {
        if (c.sock) setenv("SWAYSOCK", c.sock, 1);
        else unsetenv("SWAYSOCK");
        // Static session zeroed for each case; ipcFd is -1 because 0 would name a real descriptor.
        static Session session;
        std::memset(&session, 0, sizeof session);
        session.ipcFd = -1;
        EXPECT_FALSE(openSwaySession(&session)) << c.what;
        EXPECT_EQ(session.fdCount, 0) << c.what;
        EXPECT_FALSE(session.facts.windowsKnown) << c.what;
    }
    unsetenv("SWAYSOCK");
}

TEST(SwaySession, WithoutTheOverlayTheXServerSpeaksForThePointerAndIsNeverAskedWhere) {
    // No Wayland display to map an overlay on: the place the program last
    // moved the pointer to stands for one frame only, whatever the X server
    // says of its pointer, and the backend is never asked to look.
    FakeSway fake;
    fake.tree = R"({"type":"root","rect":{"x":0,"y":0,"width":300,"height":200},"nodes":[]})";
    fake.start();
    setenv("SWAYSOCK", fake.path.c_str(), 1);
    // A display name no compositor serves, so no overlay can be mapped.
    setenv("WAYLAND_DISPLAY", "purrlix-no-such-display", 1);
    static Session session;
    std::memset(&session, 0, sizeof session);
    session.ipcFd = -1;
    ASSERT_TRUE(openSwaySession(&session));
    struct Case {
        const char* what;
        int x11PointerAway;
    };
    const Case cases[] = {
        {"not asked", -1},
        {"over an X11 window", 0},
        {"away from the X11 windows", 1},
    };
    // Time moves on one second per case, so each pump starts at a new moment.
    double now = 10;
    for (const Case& c : cases) {
        // With no overlay, swayAsksX11Pointer returns 0 for both values of its last argument.
        EXPECT_FALSE(swayAsksX11Pointer(&session, now, 0)) << c.what;
        EXPECT_FALSE(swayAsksX11Pointer(&session, now, 1)) << c.what;
        // Plants a pointer position as if just moved there. The next pump clears it and reports no
        // pointer change, whether x11PointerAway is unknown, 0 or 1.
        session.facts.pointerKnown = 1;
        session.facts.pointerX = 40;
        session.facts.pointerY = 50;
        session.x11PointerAway = c.x11PointerAway;
        EXPECT_EQ(pumpSwaySession(&session, now) & SESSION_POINTER, 0u) << c.what;
        EXPECT_FALSE(session.facts.pointerKnown) << c.what;
        now += 1;
    }
    EXPECT_TRUE(fake.commands.empty()) << "no probe, so no cursor move to give the pointer back";
    closeSwaySession(&session);
    fake.finish();
    unsetenv("SWAYSOCK");
    unsetenv("WAYLAND_DISPLAY");
}
