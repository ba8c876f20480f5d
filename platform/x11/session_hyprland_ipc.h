// session_hyprland_ipc.h - Hyprland's two sockets: requests written as text
// on .socket.sock (one connection each, answered and closed by Hyprland),
// events read as lines from .socket2.sock.
#pragma once

// The directory of the instance's sockets for a signature: under
// XDG_RUNTIME_DIR (Hyprland 0.40 and later) or, where no socket is
// there, under /tmp (earlier releases). 1 when the request socket is there;
// requestPath and eventPath are then filled (each capacity bytes).
int hyprlandFindSockets(const char* runtimeDir, const char* signature, char* requestPath, char* eventPath,
                        int capacity);
// Sends `request` (such as "j/clients" or "dispatch movecursor 10 20") and
// reads the whole answer into answer (zero-ended, cut to capacity less one).
int hyprlandRequest(const char* path, const char* request, char* answer, int capacity, int* length);
// Whether a dispatch's answer is Hyprland's "ok".
int hyprlandAnswerOk(const char* answer, int length);
