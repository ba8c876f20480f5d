// session_gnome.cpp - GNOME Shell: not offered yet; the session falls back to the X server's facts.
#include "platform/x11/session.h"

int openGnomeSession(Session*) { return 0; }
void closeGnomeSession(Session*) {}
uint32_t pumpGnomeSession(Session*, double) { return 0; }
int moveGnomePointer(Session*, int, int) { return 0; }
