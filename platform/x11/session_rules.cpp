// session_rules.cpp - what the compositor's answers mean, without a display.
#include "platform/x11/session.h"

// Indices, in list order, of the windows after the first window of ownProcessId, leaving out every
// window of that process; with no such window, all others from index 0. Processes [5, 7, 5, 9]
// with own 7 give {2, 3}.
int sessionWindowsBelow(const SessionFacts* facts, uint32_t ownProcessId, int* out) {
    if (!facts->windowsKnown) return 0;
    int count = facts->windowCount < SESSION_WINDOW_CAPACITY ? facts->windowCount : SESSION_WINDOW_CAPACITY;
    int first = 0;
    for (int i = 0; i < count; i++)
        if (facts->windows[i].processId == ownProcessId) {
            first = i + 1;
            break;
        }
    int n = 0;
    for (int i = first; i < count; i++)
        if (facts->windows[i].processId != ownProcessId) out[n++] = i;
    return n;
}
