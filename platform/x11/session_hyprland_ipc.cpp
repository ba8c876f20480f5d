// session_hyprland_ipc.cpp - a request on Hyprland's socket: Hyprland serves
// each connection at once, in its main loop, so the program opens one per
// request and closes it as soon as the answer ends.
#include "platform/x11/session_hyprland_ipc.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/x11/session_sway_ipc.h"

int hyprlandFindSockets(const char* runtimeDir, const char* signature, char* requestPath, char* eventPath,
                        int capacity) {
    if (!signature || !*signature || std::strchr(signature, '/')) return 0;
    const char* bases[] = {runtimeDir, "/tmp"};
    for (const char* base : bases) {
        if (!base || !*base) continue;
        int n = std::snprintf(requestPath, (size_t)capacity, "%s/hypr/%s/.socket.sock", base, signature);
        int m = std::snprintf(eventPath, (size_t)capacity, "%s/hypr/%s/.socket2.sock", base, signature);
        if (n <= 0 || n >= capacity || m <= 0 || m >= capacity) continue;
        // Looked at, not connected to: Hyprland serves a connection at once
        // and would take an empty one for a request.
        struct stat about;
        if (stat(requestPath, &about) == 0 && S_ISSOCK(about.st_mode)) return 1;
    }
    requestPath[0] = eventPath[0] = 0;
    return 0;
}

int hyprlandRequest(const char* path, const char* request, char* answer, int capacity, int* length) {
    if (capacity < 1) return 0;
    answer[0] = 0;
    int fd = ipcConnect(path);
    if (fd < 0) return 0;
    int ok = 1;
    const char* at = request;
    int left = (int)std::strlen(request);
    while (ok && left > 0) {
        if (!ipcWait(fd, POLLOUT)) ok = 0;
        ssize_t n = ok ? send(fd, at, (size_t)left, MSG_NOSIGNAL) : -1;
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = 0;
        else at += n, left -= (int)n;
    }
    // The answer ends where Hyprland closes the connection.
    int used = 0;
    while (ok) {
        if (!ipcWait(fd, POLLIN)) {
            ok = 0;
            break;
        }
        char sink[512];
        char* into = used < capacity - 1 ? answer + used : sink;
        int room = used < capacity - 1 ? capacity - 1 - used : (int)sizeof sink;
        ssize_t n = recv(fd, into, (size_t)room, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = 0;
        if (n <= 0) break;
        if (into != sink) used += (int)n;
    }
    close(fd);
    answer[used] = 0;
    *length = used;
    return ok && used > 0;
}

int hyprlandAnswerOk(const char* answer, int length) {
    // "ok", perhaps with a line break after it.
    return length >= 2 && std::strncmp(answer, "ok", 2) == 0 && (length == 2 || answer[2] == '\n');
}
