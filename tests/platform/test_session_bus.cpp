// The program's receiver on a real session bus of its own (a private
// dbus-daemon): what each report does to the facts and to pump's bits, with
// integers and with doubles, what it refuses, and a name already owned.
// dbus-send plays the desktop's script.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The receiver is built into the program's X11 backend, which the unit tests
// do not link; its one file is built here with the test.
#include "platform/x11/session_bus.cpp"

extern char** environ;

namespace {

// Rounds of up to 50 ms each a test waits for a report or a sender at most.
constexpr int WAIT_ROUNDS = 100;

struct PrivateBus {
    pid_t daemon = 0;
    std::string address;
};

PrivateBus startBus() {
    PrivateBus bus;
    int out[2];
    if (pipe(out) != 0) return bus;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address=1", (char*)nullptr);
        _exit(127);
    }
    close(out[1]);
    char line[512] = {};
    FILE* f = fdopen(out[0], "r");
    if (f && std::fgets(line, sizeof line, f)) {
        line[std::strcspn(line, "\n")] = '\0';
        bus.address = line;
    }
    if (f) std::fclose(f);
    bus.daemon = pid;
    return bus;
}

void stopBus(PrivateBus* bus) {
    if (bus->daemon > 0) {
        kill(bus->daemon, SIGTERM);
        waitpid(bus->daemon, nullptr, 0);
    }
}

// Runs a command while pumping the session, so a call awaiting the
// program's answer gets it. Returns the command's exit status; the bits
// pumped meanwhile, and until `want` bits arrived, are or'ed into `bits`.
int runPumping(Session* s, const std::vector<std::string>& args, uint32_t want, uint32_t* bits) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = -1;
    bool exited = false;
    for (int i = 0; i < WAIT_ROUNDS && (!exited || (*bits & want) != want); i++) {
        pollfd p{s->fds[0], POLLIN, 0};
        poll(&p, 1, 50);
        *bits |= pumpSessionBus(s);
        if (!exited && waitpid(pid, &status, WNOHANG) == pid) exited = true;
    }
    if (!exited) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// dbus-send to the program, awaiting its answer (an error makes it fail).
std::vector<std::string> callPet(const char* method, std::vector<std::string> values) {
    std::vector<std::string> args = {"dbus-send", "--session", "--print-reply", "--dest=org.purrlix.Pet",
                                     "/org/purrlix/Pet", std::string("org.purrlix.Pet1.") + method};
    for (std::string& v : values) args.push_back(v);
    return args;
}

class SessionBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        bus = startBus();
        ASSERT_FALSE(bus.address.empty()) << "dbus-daemon did not start (make deps: dbus-daemon)";
        setenv("DBUS_SESSION_BUS_ADDRESS", bus.address.c_str(), 1);
        std::memset((void*)&session, 0, sizeof session);
        session.ipcFd = -1;
        ASSERT_EQ(1, openSessionBus(&session)) << "no libsystemd, or the name was refused";
        ASSERT_EQ(1, session.fdCount);
    }
    void TearDown() override {
        closeSessionBus(&session);
        stopBus(&bus);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    PrivateBus bus;
    Session session;
};

struct ReportCase {
    const char* name;
    const char* method;
    std::vector<std::string> values;
    int accepted;      // dbus-send's exit status 0
    uint32_t changed;  // bits pump returns
};

// Each report as a script engine may send it, in order on one connection:
// what changed is what pump says, and a refused one changes nothing.
TEST_F(SessionBusTest, ReportsChangeTheFactsTheyTell) {
    const ReportCase cases[] = {
        {"pointer as integers", "Pointer", {"int32:10", "int32:-20"}, 1, SESSION_POINTER},
        {"the same place again", "Pointer", {"int32:10", "int32:-20"}, 1, 0},
        {"pointer as doubles", "Pointer", {"double:30.6", "double:40.4"}, 1, SESSION_POINTER},
        {"pointer as strings", "Pointer", {"string:1", "string:2"}, 0, 0},
        {"pointer with one number", "Pointer", {"int32:1"}, 0, 0},
        {"work area as integers", "WorkArea", {"int32:0", "int32:30", "int32:1280", "int32:800"}, 1,
         SESSION_WORK_AREA},
        {"the same work area as doubles", "WorkArea", {"double:0", "double:30", "double:1280", "double:800"}, 1, 0},
        {"an empty work area", "WorkArea", {"int32:5", "int32:5", "int32:5", "int32:900"}, 1, 0},
        {"windows", "Windows", {"string:7\t0\t0\t0\t300\t1280\t540\tnative\n9\t1\t0\t0\t0\t1280\t30\tpanel\n"}, 1,
         SESSION_WINDOWS},
        {"windows as a number", "Windows", {"int32:3"}, 0, 0},
        {"an unknown report", "Weather", {"int32:3"}, 0, 0},
    };
    for (const ReportCase& c : cases) {
        uint32_t bits = 0;
        int status = runPumping(&session, callPet(c.method, c.values), c.changed, &bits);
        EXPECT_EQ(c.accepted, status == 0 ? 1 : 0) << c.name << " (dbus-send exit " << status << ")";
        EXPECT_EQ(c.changed, bits) << c.name;
    }
    const SessionFacts& f = session.facts;
    EXPECT_EQ(1, f.pointerKnown);
    EXPECT_EQ(31, f.pointerX);
    EXPECT_EQ(40, f.pointerY);
    ASSERT_EQ(1, f.workAreaKnown);
    EXPECT_EQ(0, f.workArea.left);
    EXPECT_EQ(30, f.workArea.top);
    EXPECT_EQ(1280, f.workArea.right);
    EXPECT_EQ(800, f.workArea.bottom);
    ASSERT_EQ(1, f.windowsKnown);
    ASSERT_EQ(2, f.windowCount);
    EXPECT_EQ(7u, f.windows[0].processId);
    EXPECT_EQ(300, f.windows[0].rect.top);
    EXPECT_STREQ("native", f.windows[0].title);
    EXPECT_EQ(WINDOW_PANEL, f.windows[1].traits);
}

// A script sends a burst of pointer places without awaiting answers; one
// pump takes them all and the last place wins.
TEST_F(SessionBusTest, ABurstOfPointerReportsEndsAtTheLast) {
    std::vector<std::string> script = {"sh", "-c",
                                       "for x in 1 2 3 4 5 6 7 8 9 10; do dbus-send --session --type=method_call "
                                       "--dest=org.purrlix.Pet /org/purrlix/Pet org.purrlix.Pet1.Pointer "
                                       "int32:$x int32:7 || exit 1; done"};
    uint32_t bits = 0;
    ASSERT_EQ(0, runPumping(&session, script, SESSION_POINTER, &bits));
    for (int i = 0; i < WAIT_ROUNDS && session.facts.pointerX != 10; i++) {
        pollfd p{session.fds[0], POLLIN, 0};
        poll(&p, 1, 50);
        bits |= pumpSessionBus(&session);
    }
    EXPECT_EQ(SESSION_POINTER, bits);
    EXPECT_EQ(10, session.facts.pointerX);
    EXPECT_EQ(7, session.facts.pointerY);
}

// A second copy of the program finds the name taken and gets no bus; once
// the first is gone, a copy gets it.
TEST_F(SessionBusTest, TheNameIsOwnedOnce) {
    int ready[2];
    ASSERT_EQ(0, pipe(ready));
    closeSessionBus(&session);
    pid_t first = fork();
    if (first == 0) {
        Session s;
        std::memset((void*)&s, 0, sizeof s);
        char c = openSessionBus(&s) ? '1' : '0';
        if (write(ready[1], &c, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(1, read(ready[0], &c, 1));
    EXPECT_EQ('1', c) << "the first copy got no bus";
    Session second;
    std::memset((void*)&second, 0, sizeof second);
    EXPECT_EQ(0, openSessionBus(&second));
    EXPECT_EQ(nullptr, second.bus);
    EXPECT_EQ(0, second.fdCount);
    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    int opened = 0;
    for (int i = 0; i < WAIT_ROUNDS && !opened; i++) {
        opened = openSessionBus(&session);
        if (!opened) usleep(50000);
    }
    EXPECT_EQ(1, opened);
    close(ready[0]);
    close(ready[1]);
}

// What the GNOME side of the program asks of the Shell: the extension's
// state (GNOME's numbers, 0 for an extension the Shell does not know, -1 when
// no Shell answers), and the pointer moved through the extension.
TEST_F(SessionBusTest, AsksTheShellForTheExtensionAndMovesThePointerThroughIt) {
    const char* uuid = "purrlix@purrlix.github.io";
    EXPECT_EQ(-1, askGnomeExtensionState(&session, uuid)) << "no Shell on the bus";

    int out[2];
    ASSERT_EQ(0, pipe(out));
    pid_t shell = fork();
    if (shell == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        execl("/usr/bin/python3", "python3", PURRLIX_SOURCE_DIR "/tests/platform/fake_gnome_shell.py", uuid, "2",
              (char*)nullptr);
        _exit(127);
    }
    close(out[1]);
    FILE* said = fdopen(out[0], "r");
    char line[128] = {};
    ASSERT_TRUE(said && std::fgets(line, sizeof line, said)) << "the fake Shell did not start (python3-gi)";
    EXPECT_STREQ("ready\n", line);

    EXPECT_EQ(1, sessionBusNameHasOwner(&session, "org.gnome.Shell"));
    EXPECT_EQ(2, askGnomeExtensionState(&session, uuid)) << "installed but off";
    EXPECT_EQ(0, askGnomeExtensionState(&session, "someone-else@example.org")) << "not known to the Shell";
    EXPECT_EQ(1, callShellMovePointer(&session, 321, -4));
    ASSERT_TRUE(std::fgets(line, sizeof line, said));
    EXPECT_STREQ("move 321 -4\n", line);

    kill(shell, SIGTERM);
    waitpid(shell, nullptr, 0);
    std::fclose(said);
}

}  // namespace
