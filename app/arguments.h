// arguments.h - the command line: none starts the cat; --help and --version
// answer and end; anything else is a mistake answered with the usage.
#pragma once

enum StartRequest { StartCat, ShowUsage, ShowVersion, WrongArguments };

// argv[0] is the program; argv[1..argc-1] the arguments.
StartRequest readArguments(int argc, const char* const* argv);

// Room for the longest answer, the usage.
constexpr int ANSWER_CAPACITY = 4096;  // bytes

// The text that answers a request other than StartCat, for standard output or
// a message box: the usage (also for WrongArguments) or the version line.
// Always terminated; returns the length of the whole text, which is cut short
// when that is not below capacity.
int requestText(StartRequest request, char* out, int capacity);

// The exit code that goes with the request's answer: 0, or 2 for a mistake.
int requestExitCode(StartRequest request);
