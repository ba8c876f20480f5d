// main.cpp - purrlix: a cat that lives on the desktop.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "app/app.h"
#include "app/arguments.h"

// Large and long-lived: kept off the stack, and out of a function so that no
// guard (and with it the C++ runtime library) is needed to build it.
static App app;

#ifdef _WIN32
#include <windows.h>
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // A GUI program has no console to print to: the answer is a message box.
    StartRequest request = readArguments(__argc, __argv);
    if (request != StartCat) {
        static char answer[ANSWER_CAPACITY];
        if (request == WrongArguments) {
            // A mistake names what was not understood and where to look, not the whole usage.
            // The argument on a line of its own: the box wraps prose at its hyphens.
            std::snprintf(answer, ANSWER_CAPACITY,
                          "purrlix.exe does not understand this argument:\n\n%s\n\nStart it without arguments "
                          "for the cat; the argument --help shows what it takes.",
                          wrongArgument(__argc, __argv));
        } else {
            requestText(request, answer, ANSWER_CAPACITY);
        }
        UINT icon = request == WrongArguments ? MB_ICONERROR : MB_ICONINFORMATION;
        MessageBoxA(nullptr, answer, "purrlix", MB_OK | icon);
        return requestExitCode(request);
    }
    const int switches = 0;
#else
int main(int argc, char** argv) {
    StartRequest request = readArguments(argc, argv);
    if (request != StartCat) {
        static char answer[ANSWER_CAPACITY];
        requestText(request, answer, ANSWER_CAPACITY);
        // A mistake goes to the error stream, so a pipe never takes it for an answer.
        std::FILE* stream = request == WrongArguments ? stderr : stdout;
        if (request == WrongArguments) std::fprintf(stderr, "purrlix: unknown argument '%s'\n\n", wrongArgument(argc, argv));
        std::fputs(answer, stream);
        return requestExitCode(request);
    }
    const int switches = startSwitches(argc, argv, std::getenv("PURRLIX_QUIET"), std::getenv("PURRLIX_GENTLE"));
#endif
    std::memset((void*)&app, 0, sizeof app);
    app.quiet = (switches & SWITCH_QUIET) != 0;
    app.gentle = (switches & SWITCH_GENTLE) != 0;
    return runProgram(&app);
}
