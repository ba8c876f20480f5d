// session_sway_probe.h - where sway's pointer is, asked with no input from
// the user: a transparent overlay across each output, mapped for a moment,
// gets the pointer's place with the compositor's wl_pointer.enter.
#pragma once

// Connects to the Wayland display (libwayland-client loaded with dlopen) and
// finds the layer shell, a seat and the outputs; 1 when probing can be done.
int openSwayProbe();
void closeSwayProbe();
// Maps the overlay, reads where the pointer entered it and takes it away
// again; 1 and (x, y) in sway's layout px when the pointer was found. The
// window the pointer was over has then lost it (sway gives it back at the
// next motion).
int probeSwayPointer(int* x, int* y);
