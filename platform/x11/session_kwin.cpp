// session_kwin.cpp - KWin: not offered yet; the session falls back to the X server's facts.
#include "platform/x11/session.h"

int openKwinSession(Session*) { return 0; }
void closeKwinSession(Session*) {}
uint32_t pumpKwinSession(Session*, double) { return 0; }
int moveKwinPointer(Session*, int, int) { return 0; }
