// arguments.h - the command line: none, or only the switches --quiet and
// --gentle, starts the cat; --help and --version alone answer and end;
// anything else is a mistake answered with the usage.
#pragma once

enum StartRequest { StartCat, ShowUsage, ShowVersion, WrongArguments };

// argv[0] is the program; argv[1..argc-1] the arguments.
StartRequest readArguments(int argc, const char* const* argv);

// The switches a cat is started with, or'ed. Both are off unless asked for, on
// the command line or by an environment variable that is set, not empty and
// not "0" (PURRLIX_QUIET, PURRLIX_GENTLE: passed in, null when unset).
constexpr int SWITCH_QUIET = 1;   // no meow is played
constexpr int SWITCH_GENTLE = 2;  // the cursor is never moved, caught or carried
int startSwitches(int argc, const char* const* argv, const char* quietVariable, const char* gentleVariable);

// For WrongArguments: the first argument that is not understood where it
// stands; null when there is none.
const char* wrongArgument(int argc, const char* const* argv);

// Room for the longest answer, the usage.
constexpr int ANSWER_CAPACITY = 4096;  // bytes

// The text that answers a request other than StartCat, for standard output or
// a message box: the usage (also for WrongArguments) or the version line.
// Always terminated; returns the length of the whole text, which is cut short
// when that is not below capacity.
int requestText(StartRequest request, char* out, int capacity);

// The exit code that goes with the request's answer: 0, or 2 for a mistake.
int requestExitCode(StartRequest request);
