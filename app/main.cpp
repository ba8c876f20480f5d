// main.cpp - purrlix: a cat that lives on the desktop.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "app/app.h"
#include "app/arguments.h"

#ifdef _WIN32
#include <windows.h>
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // A GUI program has no console to print to: the answer is a message box.
    StartRequest request = readArguments(__argc, __argv);
    if (request != StartCat) {
        static char answer[ANSWER_CAPACITY];
        requestText(request, answer, ANSWER_CAPACITY);
        UINT icon = request == WrongArguments ? MB_ICONERROR : MB_ICONINFORMATION;
        MessageBoxA(nullptr, answer, "purrlix", MB_OK | icon);
        return requestExitCode(request);
    }
#else
int main(int argc, char** argv) {
    StartRequest request = readArguments(argc, argv);
    if (request != StartCat) {
        static char answer[ANSWER_CAPACITY];
        requestText(request, answer, ANSWER_CAPACITY);
        // A mistake goes to the error stream, so a pipe never takes it for an answer.
        std::FILE* stream = request == WrongArguments ? stderr : stdout;
        if (request == WrongArguments) {
            // The first argument not understood: the second when the first was an option.
            const char* wrong = argc > 2 && readArguments(2, argv) != WrongArguments ? argv[2] : argv[1];
            std::fprintf(stderr, "purrlix: unknown argument '%s'\n\n", wrong);
        }
        std::fputs(answer, stream);
        return requestExitCode(request);
    }
#endif
    // Large and long-lived: kept off the stack.
    static App app;
    std::memset((void*)&app, 0, sizeof app);
    return runProgram(&app);
}
