// arguments.cpp - the command line and the texts that answer it.
#include "app/arguments.h"
#include <cstdio>
#include <cstring>
#include "app/build_info.h"

namespace {

#ifdef _WIN32
// A message box shows this in a proportional font and wraps it to its own
// width: one paragraph a line, no columns lined up with spaces.
constexpr const char* USAGE =
    "purrlix %s - a cat that lives on your desktop.\n"
    "\n"
    "Started without arguments, a cat falls onto the desktop, walks along the bottom of the screen and the top "
    "edges of windows, plays with the mouse pointer, gets hungry and sleepy, and meows.\n"
    "\n"
    "Drag the cat with the left mouse button; let go while moving to throw it. The right button opens its menu: "
    "WEBSITE, FEED, SLEEP or WAKE, SETTINGS (body colour, eye colour, white socks) and QUIT; the right button "
    "again closes it. Esc sends the cat away while its window is active.\n"
    "\n"
    "The cat's icon in the notification area has a menu: Call the cat, Quiet (no meow), Leave the cursor alone "
    "(the cat still follows and bats at the pointer but never moves, catches or carries it), Start with Windows "
    "and Quit. The ticks are kept for the next start.\n"
    "\n"
    "The cat's colours and needs are kept in tib.dat, written whenever the program ends and read at the next "
    "start: beside purrlix.exe when that folder can be written to and is not under Program Files, otherwise in "
    "%%LOCALAPPDATA%%\\purrlix\\. WEBSITE opens purrlix.html beside purrlix.exe.\n"
    "\n"
    "PURRLIX_SCALE set to 1, 2, 3 or 4 gives the size of the cat's pixels instead of the primary monitor's "
    "scale.\n"
    "\n"
    "The argument --help shows this text, and --version the version.\n";
#else
// Passed to snprintf as the format with the version as its only argument, so a percent sign meant
// literally has to be written doubled, as the Windows text does with %%LOCALAPPDATA%%.
constexpr const char* USAGE =
    "purrlix %s - a cat that lives on your desktop\n"
    "\n"
    "Usage: purrlix [--quiet] [--gentle] | --help | --version\n"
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
    "  tib.dat     the cat's colours and needs, written whenever the program\n"
    "              ends and read at the next start: beside a program run\n"
    "              from where it was built or unpacked when that folder is\n"
    "              writable; for an installed program, or when that folder\n"
    "              refuses, $XDG_STATE_HOME/purrlix/tib.dat\n"
    "              (~/.local/state/purrlix/).\n"
    "  purrlix.html  the page WEBSITE opens: beside the program, or in\n"
    "              share/doc/purrlix/ of the installation.\n"
    "\n"
    "Environment:\n"
    "  DISPLAY         the X display the cat lives on.\n"
    "  XDG_STATE_HOME  where the save goes when it is not kept beside the\n"
    "                  program; ~/.local/state when unset.\n"
    "  HOME            the home folder, for that default.\n"
    "  PURRLIX_SCALE   1 to 4: the size of the cat's pixels, instead of the\n"
    "                  scale from Xft.dpi.\n"
    "  PURRLIX_QUIET   not empty and not 0: as --quiet.\n"
    "  PURRLIX_GENTLE  not empty and not 0: as --gentle.\n"
    "\n"
    "Options:\n"
    "  --quiet       the cat never meows aloud\n"
    "  --gentle      leave the mouse pointer alone: the cat still follows,\n"
    "                stalks and bats at it, but never moves, catches or\n"
    "                carries it\n"
    "  --help, -h    show this text and end\n"
    "  --version     show the version and end\n";
#endif

// An exact, case-sensitive match of the whole argument: "--quiet=1" or "--Quiet" matches nothing
// and counts as a wrong argument.
int isSwitch(const char* a, const char* name) { return std::strcmp(a, name) == 0; }

// On Windows the same two are ticked items of the notification-area icon's menu.
#ifdef _WIN32
int isStartSwitch(const char*) { return 0; }
#else
// Only these two may stand among the arguments of a start, in any number and order; on Windows no
// argument may, so any argument but a lone --help, -h or --version there is WrongArguments.
int isStartSwitch(const char* a) { return isSwitch(a, "--quiet") || isSwitch(a, "--gentle"); }
#endif

// Set, not empty and not "0".
int variableOn(const char* value) { return value && value[0] && std::strcmp(value, "0") != 0; }

}  // namespace

// --help, -h and --version are answered only when they are the one argument; everything else goes
// to wrongArgument. For example "purrlix --quiet" starts the cat, while "purrlix --quiet --help"
// is WrongArguments, since the loop there stops at "--help".
StartRequest readArguments(int argc, const char* const* argv) {
    if (argc <= 1) return StartCat;
    const char* a = argv[1];
    if (argc == 2 && (isSwitch(a, "--help") || isSwitch(a, "-h"))) return ShowUsage;
    if (argc == 2 && isSwitch(a, "--version")) return ShowVersion;
    return wrongArgument(argc, argv) ? WrongArguments : StartCat;
}

// The environment variables count first and each argument can only OR a bit in, so a switch is
// never turned off: PURRLIX_QUIET set to "0" with --quiet on the line still gives SWITCH_QUIET,
// and a repeated switch changes nothing. It reads every argument and checks none, so readArguments
// decides first whether the cat starts at all.
int startSwitches(int argc, const char* const* argv, const char* quietVariable, const char* gentleVariable) {
    int switches = (variableOn(quietVariable) ? SWITCH_QUIET : 0) | (variableOn(gentleVariable) ? SWITCH_GENTLE : 0);
    for (int i = 1; i < argc; i++) {
        if (isSwitch(argv[i], "--quiet")) switches |= SWITCH_QUIET;
        if (isSwitch(argv[i], "--gentle")) switches |= SWITCH_GENTLE;
    }
    return switches;
}

// With an answering switch first, the mistake is whatever follows it: "--version extra" gives
// "extra". Otherwise the scan returns the first argument that is not a start switch, so "--gentle
// --version" gives "--version".
const char* wrongArgument(int argc, const char* const* argv) {
    if (argc <= 1) return nullptr;
    const int answered = isSwitch(argv[1], "--help") || isSwitch(argv[1], "-h") || isSwitch(argv[1], "--version");
    if (answered) return argc == 2 ? nullptr : argv[2];
    // --help and --version stand alone: after a switch they are the mistake too.
    for (int i = 1; i < argc; i++)
        if (!isStartSwitch(argv[i])) return argv[i];
    return nullptr;
}

// With no room it returns 0 and leaves out untouched; otherwise out starts terminated, so StartCat
// yields an empty text. snprintf returns the full length even when it cuts the text, so a result
// of capacity or more shows the answer did not fit; ShowUsage and WrongArguments both get the
// usage.
int requestText(StartRequest request, char* out, int capacity) {
    if (capacity <= 0) return 0;
    out[0] = 0;
    if (request == StartCat) return 0;
    if (request == ShowVersion) return std::snprintf(out, (size_t)capacity, "purrlix %s\n", PROGRAM_VERSION);
    return std::snprintf(out, (size_t)capacity, USAGE, PROGRAM_VERSION);
}

// Only a mistake is 2; the answers to --help and --version, and a normal start, all end with 0.
int requestExitCode(StartRequest request) { return request == WrongArguments ? 2 : 0; }
