// session_sway_ipc.h - the i3-ipc framing sway speaks on its socket: a
// request and its answer, the event subscription, and the commands' text.
#pragma once
#include <cstdint>

// How long an answer may take before the program gives up on it: sway
// answers from its main loop, within a frame unless it is stuck.
constexpr int SWAY_ANSWER_TIMEOUT_MS = 250;

// A connection to the Unix socket at path (close-on-exec), or -1.
int ipcConnect(const char* path);
// Waits up to SWAY_ANSWER_TIMEOUT_MS for fd to be ready for events
// (POLLIN, POLLOUT); 0 on time-out or error.
int ipcWait(int fd, short events);

// Connects to path, sends one message of `type` with `payload` and reads the
// answer's payload into answer (zero-ended; an answer longer than capacity
// less one is cut, the rest read and dropped). 1 when an answer of the same
// type came in time.
int swayRequest(const char* path, uint32_t type, const char* payload, char* answer, int capacity, int* length);
// Connects, subscribes to the events listed in `eventsJson` and waits for
// sway's yes; returns the connection, non-blocking, or -1.
int swaySubscribe(const char* path, const char* eventsJson);
// Reads whatever waits on the subscription without blocking: the number of
// bytes read (0: nothing new), or -1 when sway closed it.
int swayDrainEvents(int fd);
// `seat - cursor set X Y`, which moves the pointer of every seat to (X, Y)
// counted from the top-left corner of the box around all outputs.
int swayCursorCommand(char* out, int capacity, int x, int y);
// Whether a RUN_COMMAND answer, [{"success": true}, ...], says every
// command succeeded.
int swayCommandSucceeded(const char* answer, int length);
