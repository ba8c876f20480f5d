// main.cpp - purrlix: a cat that lives on the desktop.
#include <cstring>
#include "app/app.h"

#ifdef _WIN32
#include <windows.h>
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
#else
int main() {
#endif
    // Large and long-lived: kept off the stack.
    static App app;
    std::memset((void*)&app, 0, sizeof app);
    return runProgram(&app);
}
