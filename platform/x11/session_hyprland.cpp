// session_hyprland.cpp - Hyprland: not offered yet; the session falls back to the X server's facts.
#include "platform/x11/session.h"

int openHyprlandSession(Session*) { return 0; }
void closeHyprlandSession(Session*) {}
uint32_t pumpHyprlandSession(Session*, double) { return 0; }
int moveHyprlandPointer(Session*, int, int) { return 0; }
