// session_sway.cpp - sway: not offered yet; the session falls back to the X server's facts.
#include "platform/x11/session.h"

int openSwaySession(Session*) { return 0; }
void closeSwaySession(Session*) {}
uint32_t pumpSwaySession(Session*, double) { return 0; }
int moveSwayPointer(Session*, int, int) { return 0; }
