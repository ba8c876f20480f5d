// arguments.cpp - the command line and the texts that answer it.
#include "app/arguments.h"
#include <cstdio>
#include <cstring>
#include "app/build_info.h"

namespace {

// Where the save lives and what the program reads from its environment differ
// by platform; the rest of the usage is the same everywhere.
#ifdef _WIN32
constexpr const char* USAGE_PROGRAM = "purrlix.exe";
constexpr const char* USAGE_FILES =
    "  tib.dat     the cat's colours and needs, written whenever the program\n"
    "              ends and read at the next start: beside purrlix.exe when\n"
    "              that folder can be written to, else %LOCALAPPDATA%\\purrlix\\.\n"
    "  purrlix.html  beside purrlix.exe: the page WEBSITE opens.\n";
constexpr const char* USAGE_ENVIRONMENT =
    "  PURRLIX_SCALE   1 to 4: the size of the cat's pixels, instead of the\n"
    "                  primary monitor's scale.\n";
#else
constexpr const char* USAGE_PROGRAM = "purrlix";
constexpr const char* USAGE_FILES =
    "  tib.dat     the cat's colours and needs, written whenever the program\n"
    "              ends and read at the next start: beside the\n"
    "              program when that folder is writable, otherwise\n"
    "              $XDG_STATE_HOME/purrlix/tib.dat (~/.local/state/purrlix/).\n"
    "  purrlix.html  the page WEBSITE opens: beside the program, or in\n"
    "              share/doc/purrlix/ of the installation.\n";
constexpr const char* USAGE_ENVIRONMENT =
    "  DISPLAY         the X display the cat lives on.\n"
    "  XDG_STATE_HOME  where the save goes when the program's folder is not\n"
    "                  writable; ~/.local/state when unset.\n"
    "  HOME            the home folder, for that default.\n"
    "  PURRLIX_SCALE   1 to 4: the size of the cat's pixels, instead of the\n"
    "                  scale from Xft.dpi.\n";
#endif

}  // namespace

StartRequest readArguments(int argc, const char* const* argv) {
    if (argc <= 1) return StartCat;
    if (argc > 2) return WrongArguments;
    const char* a = argv[1];
    if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) return ShowUsage;
    if (std::strcmp(a, "--version") == 0) return ShowVersion;
    return WrongArguments;
}

int requestText(StartRequest request, char* out, int capacity) {
    if (capacity <= 0) return 0;
    out[0] = 0;
    if (request == StartCat) return 0;
    if (request == ShowVersion) return std::snprintf(out, (size_t)capacity, "purrlix %s\n", PROGRAM_VERSION);
    return std::snprintf(out, (size_t)capacity,
                  "purrlix %s - a cat that lives on your desktop\n"
                  "\n"
                  "Usage: %s [--help | --version]\n"
                  "\n"
                  "Started without arguments, a cat falls onto the desktop, walks along\n"
                  "the bottom of the screen and the top edges of windows, plays with the\n"
                  "mouse pointer, gets hungry and sleepy, and meows.\n"
                  "\n"
                  "Mouse and keys:\n"
                  "  left button   drag the cat; let go while moving to throw it\n"
                  "  right button  the menu: WEBSITE, FEED, SLEEP or WAKE, SETTINGS (body\n"
                  "                colour, eye colour, white socks), QUIT; again to close\n"
                  "  Esc           send the cat away while its window is active\n"
                  "\n"
                  "Files:\n"
                  "%s"
                  "\n"
                  "Environment:\n"
                  "%s"
                  "\n"
                  "Options:\n"
                  "  --help, -h    show this text and end\n"
                  "  --version     show the version and end\n",
                  PROGRAM_VERSION, USAGE_PROGRAM, USAGE_FILES, USAGE_ENVIRONMENT);
}

int requestExitCode(StartRequest request) { return request == WrongArguments ? 2 : 0; }
