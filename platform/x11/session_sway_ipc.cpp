// session_sway_ipc.cpp - the i3-ipc framing over a Unix socket, each wait
// bounded so a stuck compositor costs the program a frame, not its life.
#include "platform/x11/session_sway_ipc.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/x11/session_sway_json.h"

namespace {

// Only its first six bytes are compared and sent; the array's ending zero never goes out.
constexpr char SWAY_MAGIC[] = "i3-ipc";
constexpr int SWAY_MAGIC_BYTES = 6;
// The magic, then the payload's length and the message type, four bytes each: 6 + 4 + 4 = 14.
constexpr int SWAY_HEADER_BYTES = SWAY_MAGIC_BYTES + 8;
// Events sway sends carry the type's highest bit.
constexpr uint32_t SWAY_EVENT_BIT = 0x80000000u;

}  // namespace

int ipcConnect(const char* path) {
    sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // A path too long for sun_path is refused before any socket is made, so nothing is left open.
    if (std::strlen(path) >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path, path, std::strlen(path) + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, (sockaddr*)&address, sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Each call may wait the whole time-out and a signal starts it over, so an exchange of many waits
// can take longer than SWAY_ANSWER_TIMEOUT_MS in all.
int ipcWait(int fd, short events) {
    pollfd p{fd, events, 0};
    for (;;) {
        int n = poll(&p, 1, SWAY_ANSWER_TIMEOUT_MS);
        if (n > 0) return 1;
        if (n < 0 && errno == EINTR) continue;
        return 0;
    }
}

namespace {

int writeAll(int fd, const char* data, int length) {
    while (length > 0) {
        if (!ipcWait(fd, POLLOUT)) return 0;
        // MSG_NOSIGNAL turns a peer that has closed into an error here rather than a SIGPIPE that
        // would end the program.
        ssize_t n = send(fd, data, (size_t)length, MSG_NOSIGNAL);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return 0;
        data += n;
        length -= (int)n;
    }
    return 1;
}

// Reads exactly length bytes into data; with data null, reads and drops them.
int readAll(int fd, char* data, int length) {
    char sink[512];
    while (length > 0) {
        if (!ipcWait(fd, POLLIN)) return 0;
        char* into = data ? data : sink;
        int want = data ? length : (length < (int)sizeof sink ? length : (int)sizeof sink);
        ssize_t n = recv(fd, into, (size_t)want, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // Zero from recv is the peer closing before the count was met, which fails the read.
        if (n <= 0) return 0;
        if (data) data += n;
        length -= (int)n;
    }
    return 1;
}

int sendMessage(int fd, uint32_t type, const char* payload) {
    char header[SWAY_HEADER_BYTES];
    // The length runs to the payload's zero, so a payload cannot carry a zero byte; length and
    // type go out in the machine's byte order.
    uint32_t length = (uint32_t)std::strlen(payload);
    std::memcpy(header, SWAY_MAGIC, SWAY_MAGIC_BYTES);
    std::memcpy(header + SWAY_MAGIC_BYTES, &length, 4);
    std::memcpy(header + SWAY_MAGIC_BYTES + 4, &type, 4);
    return writeAll(fd, header, SWAY_HEADER_BYTES) && writeAll(fd, payload, (int)length);
}

// Reads one message; events that come before the answer on the same
// connection are passed over.
int readAnswer(int fd, uint32_t type, char* answer, int capacity, int* length) {
    for (;;) {
        char header[SWAY_HEADER_BYTES];
        if (!readAll(fd, header, SWAY_HEADER_BYTES)) return 0;
        if (std::memcmp(header, SWAY_MAGIC, SWAY_MAGIC_BYTES) != 0) return 0;
        uint32_t size, got;
        std::memcpy(&size, header + SWAY_MAGIC_BYTES, 4);
        std::memcpy(&got, header + SWAY_MAGIC_BYTES + 4, 4);
        // A size past INT_MAX is refused, so the int casts below stay non-negative.
        if (size > 0x7FFFFFFFu) return 0;
        // Capacity 128 and a 300-byte payload keep 127 bytes and read and drop the other 173, so
        // the next header is read from where it starts.
        int kept = (int)size < capacity - 1 ? (int)size : capacity - 1;
        if (!readAll(fd, answer, kept) || !readAll(fd, nullptr, (int)size - kept)) return 0;
        answer[kept] = 0;
        // An event overwrites answer and the loop reads on; only a reply of the asked type ends it
        // with success.
        if (got & SWAY_EVENT_BIT) continue;
        if (got != type) return 0;
        *length = kept;
        return 1;
    }
}

}  // namespace

int swayRequest(const char* path, uint32_t type, const char* payload, char* answer, int capacity, int* length) {
    if (capacity < 1) return 0;
    int fd = ipcConnect(path);
    if (fd < 0) return 0;
    // Nothing is read when sending failed; the connection is closed either way.
    int ok = sendMessage(fd, type, payload) && readAnswer(fd, type, answer, capacity, length);
    close(fd);
    return ok;
}

int swaySubscribe(const char* path, const char* eventsJson) {
    constexpr uint32_t SUBSCRIBE = 2;
    int fd = ipcConnect(path);
    if (fd < 0) return -1;
    char answer[128];
    int length = 0;
    // Any "true" in the reply, such as {"success": true}, counts as sway's yes.
    if (!sendMessage(fd, SUBSCRIBE, eventsJson) || !readAnswer(fd, SUBSCRIBE, answer, sizeof answer, &length) ||
        !std::strstr(answer, "true")) {
        close(fd);
        return -1;
    }
    // Made non-blocking only after the handshake, so swayDrainEvents can read it without stalling.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

int swayDrainEvents(int fd) {
    // The events' contents do not matter: any of them means the tree is to
    // be read again, so the bytes are counted and dropped.
    char sink[4096];
    int total = 0;
    for (;;) {
        ssize_t n = recv(fd, sink, sizeof sink, MSG_DONTWAIT);
        if (n > 0) {
            total += (int)n;
            continue;
        }
        // Zero bytes means sway closed the subscription.
        if (n == 0) return -1;
        if (errno == EINTR) continue;
        // Nothing more waiting ends the drain with the bytes counted, 0 when no event came.
        if (errno == EAGAIN || errno == EWOULDBLOCK) return total;
        return -1;
    }
}

int swayCursorCommand(char* out, int capacity, int x, int y) {
    int n = std::snprintf(out, (size_t)capacity, "seat - cursor set %d %d", x, y);
    // A command cut short by capacity returns 0 rather than being sent.
    return n > 0 && n < capacity ? n : 0;
}

int swayCommandSucceeded(const char* answer, int length) {
    JsonReader reader;
    jsonStart(&reader, answer, length);
    if (!jsonEnterArray(&reader)) return 0;
    // An empty array, [], has no results and so does not count as success.
    int results = 0;
    while (jsonNextItem(&reader)) {
        char key[16];
        int success = 0;
        if (!jsonEnterObject(&reader)) return 0;
        while (jsonNextKey(&reader, key, sizeof key)) {
            // An object without a success key leaves success at 0 and fails the whole answer.
            if (!std::strcmp(key, "success")) jsonReadBool(&reader, &success);
            else jsonSkip(&reader);
        }
        if (reader.failed || !success) return 0;
        results++;
    }
    return !reader.failed && results > 0;
}
