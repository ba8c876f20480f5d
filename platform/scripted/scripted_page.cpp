// scripted_page.cpp - the program's own page on the scripted backend: the path
// the test put in the kit.
#include <cstdio>
#include "platform/page.h"
#include "platform/scripted/scripted.h"

void ownPagePath(Kit* kit, char* out, int capacity) {
    if (capacity <= 0) return;
    std::snprintf(out, (size_t)capacity, "%s", kit->pagePath);
}
