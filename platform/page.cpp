// page.cpp - file addresses for the program's own page, the same on every platform.
#include "platform/page.h"
#include <cstring>

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

bool isDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Appends text as it is; false when it does not fit (the terminator included).
bool put(char* out, int capacity, int* used, const char* text) {
    int n = (int)std::strlen(text);
    if (*used + n >= capacity) return false;
    std::memcpy(out + *used, text, (size_t)n + 1);
    *used += n;
    return true;
}

}  // namespace

int fileAddress(const char* path, char* out, int capacity) {
    if (capacity <= 0) return 0;
    out[0] = 0;
    // A Windows path is one with a drive ("C:\" or "C:/") or a share ("\\host\");
    // only there is a backslash a separator: in a POSIX name it is a character.
    bool drive = isDriveLetter(path[0]) && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    bool share = path[0] == '\\' && path[1] == '\\';
    bool windows = drive || share;
    const char* prefix;
    if (drive) prefix = "file:///";
    else if (share) prefix = "file:";
    else if (path[0] == '/') prefix = "file://";
    else return 0;
    int used = 0;
    if (!put(out, capacity, &used, prefix)) return 0;
    static const char HEX[] = "0123456789ABCDEF";
    for (int i = 0; path[i]; i++) {
        unsigned char c = (unsigned char)path[i];
        char piece[4] = {(char)c, 0, 0, 0};
        if (c == '/' || (windows && c == '\\')) piece[0] = '/';
        // The drive's colon stays: "file:///C:/" is how the drive is written.
        else if (drive && i == 1) piece[0] = ':';
        // Windows reads each escape in a file address as one character, not as
        // UTF-8, and writes its own addresses with such characters as they are
        // (UrlCreateFromPath): a Windows path keeps them; the handler gets the
        // address in UTF-16.
        else if (windows && c >= 0x80) piece[0] = (char)c;
        else if (!isUnreserved(c)) {
            piece[0] = '%';
            piece[1] = HEX[c >> 4];
            piece[2] = HEX[c & 15];
        }
        if (!put(out, capacity, &used, piece)) {
            out[0] = 0;
            return 0;
        }
    }
    return 1;
}

int websiteAddress(const char* configured, const char* pagePath, char* out, int capacity) {
    if (capacity <= 0) return 0;
    out[0] = 0;
    if (configured[0]) {
        int used = 0;
        return put(out, capacity, &used, configured) ? 1 : 0;
    }
    return fileAddress(pagePath, out, capacity);
}
