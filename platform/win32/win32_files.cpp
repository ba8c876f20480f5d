// win32_files.cpp - the save file on Windows. Every path goes through the
// wide-character calls, so a folder named in any script (C:\ねこ café\, a
// user name in Cyrillic) is found and kept; inside the program paths are UTF-8.
#include <windows.h>
#include <shlobj.h>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include "platform/files.h"

// The save's name (SAVE_FILE_NAME of platform/constants.h) and its temporary file's
// suffix (SAVE_TEMP_SUFFIX of files.h), as the wide calls take them.
constexpr const wchar_t* SAVE_FILE_WIDE = L"\\tib.dat";
constexpr const wchar_t* SAVE_TEMP_WIDE = L".new";
// Bytes copied at a time when carrying a long file's tail over.
constexpr DWORD TAIL_CHUNK_BYTES = 4096;
// The first guess at the program's path length in characters; doubled while too short.
constexpr DWORD FIRST_PATH_CHARS = 260;
// Past this a path is not one Windows could have started us from (32,767 is its limit).
constexpr DWORD MOST_PATH_CHARS = 1u << 16;

namespace {

wchar_t* toWide(const char* utf8) {
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (n <= 0) return nullptr;
    wchar_t* wide = (wchar_t*)std::malloc((size_t)n * sizeof(wchar_t));
    if (wide && MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, n) != n) {
        std::free(wide);
        wide = nullptr;
    }
    return wide;
}

char* toUtf8(const wchar_t* wide) {
    int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return nullptr;
    char* utf8 = (char*)std::malloc((size_t)n);
    if (utf8 && WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, n, nullptr, nullptr) != n) {
        std::free(utf8);
        utf8 = nullptr;
    }
    return utf8;
}

// a + b (+ c), in memory of its own; null when memory is short.
wchar_t* joinWide(const wchar_t* a, const wchar_t* b, const wchar_t* c = L"") {
    size_t na = std::wcslen(a), nb = std::wcslen(b), nc = std::wcslen(c);
    wchar_t* out = (wchar_t*)std::malloc((na + nb + nc + 1) * sizeof(wchar_t));
    if (!out) return nullptr;
    std::memcpy(out, a, na * sizeof(wchar_t));
    std::memcpy(out + na, b, nb * sizeof(wchar_t));
    std::memcpy(out + na + nb, c, (nc + 1) * sizeof(wchar_t));
    return out;
}

// The program's own path; null when it cannot be had whole.
wchar_t* modulePath() {
    wchar_t* path = nullptr;
    for (DWORD size = FIRST_PATH_CHARS; size <= MOST_PATH_CHARS; size *= 2) {
        wchar_t* grown = (wchar_t*)std::realloc(path, size * sizeof(wchar_t));
        if (!grown) break;
        path = grown;
        DWORD n = GetModuleFileNameW(nullptr, path, size);
        if (n == 0) break;
        // A full buffer means the path was cut: try a larger one.
        if (n < size) return path;
    }
    std::free(path);
    return nullptr;
}

int fileExists(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

// Whether the program may make files in the folder: the folder's permissions
// decide, so a file is made there (and gone again at once) to find out.
int folderWritable(const wchar_t* folder) {
    wchar_t* probe = joinWide(folder, SAVE_FILE_WIDE, SAVE_TEMP_WIDE);
    if (!probe) return 0;
    HANDLE h = CreateFileW(probe, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    std::free(probe);
    if (h == INVALID_HANDLE_VALUE) return 0;
    CloseHandle(h);
    return 1;
}

using KnownFolderProc = HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*);
using TaskFreeProc = void(WINAPI*)(LPVOID);

// %LOCALAPPDATA%\purrlix, made when missing; null when there is none. The shell
// and COM libraries are loaded only here, for a program whose own folder cannot
// be written: under Wine they are several MiB of private memory otherwise.
wchar_t* userFolder() {
    HMODULE shell = LoadLibraryW(L"shell32.dll");
    HMODULE com = LoadLibraryW(L"ole32.dll");
    KnownFolderProc knownFolder = shell ? (KnownFolderProc)(void*)GetProcAddress(shell, "SHGetKnownFolderPath") : nullptr;
    TaskFreeProc taskFree = com ? (TaskFreeProc)(void*)GetProcAddress(com, "CoTaskMemFree") : nullptr;
    wchar_t* folder = nullptr;
    wchar_t* base = nullptr;
    if (knownFolder && taskFree) {
        if (knownFolder(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &base) == S_OK) folder = joinWide(base, L"\\purrlix");
        if (base) taskFree(base);
    }
    if (folder) CreateDirectoryW(folder, nullptr);
    return folder;
}

// An installed copy lives under Program Files (an installer, or a user who
// moved it there); the zip unpacked anywhere else is the portable program.
// Told by the folder, not by whether it can be written: an administrator may
// write Program Files.
int underProgramFiles(const wchar_t* folder) {
    static const wchar_t* const VARIABLES[] = {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432"};
    const size_t folderLength = std::wcslen(folder);
    for (const wchar_t* name : VARIABLES) {
        wchar_t root[MAX_PATH];
        DWORD n = GetEnvironmentVariableW(name, root, MAX_PATH);
        if (n == 0 || n >= MAX_PATH) continue;
        while (n > 0 && root[n - 1] == L'\\') root[--n] = 0;
        if (n == 0 || folderLength < n) continue;
        if (CompareStringOrdinal(folder, (int)n, root, (int)n, TRUE) != CSTR_EQUAL) continue;
        if (folder[n] == 0 || folder[n] == L'\\') return 1;
    }
    return 0;
}

int writeAll(HANDLE h, const uint8_t* bytes, DWORD size) {
    while (size > 0) {
        DWORD written = 0;
        if (!WriteFile(h, bytes, size, &written, nullptr) || written == 0) return 0;
        bytes += written;
        size -= written;
    }
    return 1;
}

// Copies what `path` holds past `from` to the end of `to`. A missing file has
// nothing to carry; one that cannot be read fails, so its tail is not lost.
int carryTail(const wchar_t* path, LONGLONG from, HANDLE to) {
    HANDLE old = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (old == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    LARGE_INTEGER at;
    at.QuadPart = from;
    int ok = SetFilePointerEx(old, at, nullptr, FILE_BEGIN) != 0;
    uint8_t chunk[TAIL_CHUNK_BYTES];
    while (ok) {
        DWORD n = 0;
        if (!ReadFile(old, chunk, sizeof chunk, &n, nullptr)) ok = 0;
        if (!ok || n == 0) break;
        ok = writeAll(to, chunk, n);
    }
    CloseHandle(old);
    return ok;
}

}  // namespace

void chooseSaveLocation(Kit* kit, SaveLocation* out) {
    (void)kit;
    *out = SaveLocation{nullptr, nullptr};
    wchar_t* module = modulePath();
    if (!module) return;
    // The folder is everything before the last backslash.
    wchar_t* lastSlash = std::wcsrchr(module, L'\\');
    if (lastSlash) *lastSlash = 0;
    else module[0] = 0;
    wchar_t* beside = joinWide(module, SAVE_FILE_WIDE);
    int writable = lastSlash && !underProgramFiles(module) && folderWritable(module);
    std::free(module);
    if (!beside) return;
    if (writable) {
        out->writePath = out->readPath = toUtf8(beside);
        std::free(beside);
        return;
    }
    // Installed, or where we cannot write: keep the cat per user.
    wchar_t* folder = userFolder();
    wchar_t* perUser = folder ? joinWide(folder, SAVE_FILE_WIDE) : nullptr;
    std::free(folder);
    if (perUser) {
        out->writePath = toUtf8(perUser);
        // The first start since the move: the cat kept beside the program comes along.
        int moveAlong = out->writePath && !fileExists(perUser) && fileExists(beside);
        out->readPath = moveAlong ? toUtf8(beside) : out->writePath;
        if (!out->readPath) out->readPath = out->writePath;
    }
    std::free(perUser);
    std::free(beside);
}

long readSaveFile(Kit* kit, const char* path, uint8_t* out, size_t capacity) {
    (void)kit;
    if (!path || !path[0]) return SAVE_MISSING;
    wchar_t* wide = toWide(path);
    if (!wide) return SAVE_MISSING;
    HANDLE h = CreateFileW(wide, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::free(wide);
    if (h == INVALID_HANDLE_VALUE) return SAVE_MISSING;
    size_t got = 0;
    long result = 0;
    while (got < capacity) {
        DWORD n = 0;
        if (!ReadFile(h, out + got, (DWORD)(capacity - got), &n, nullptr)) result = SAVE_UNREADABLE;
        if (result == SAVE_UNREADABLE || n == 0) break;
        got += n;
    }
    CloseHandle(h);
    return result == SAVE_UNREADABLE ? SAVE_UNREADABLE : (long)got;
}

int replaceSaveFile(Kit* kit, const char* path, const uint8_t* head, size_t size) {
    (void)kit;
    if (!path || !path[0]) return 0;
    wchar_t* target = toWide(path);
    wchar_t* temp = target ? joinWide(target, SAVE_TEMP_WIDE) : nullptr;
    if (!temp) {
        std::free(target);
        return 0;
    }
    DWORD attributes = GetFileAttributesW(target);
    // Only a file takes the save's place; a file its owner made read-only keeps its save.
    int ok = attributes == INVALID_FILE_ATTRIBUTES ||
             !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY));
    // CREATE_ALWAYS: whatever an earlier, cut-short save left there is overwritten.
    HANDLE h = ok ? CreateFileW(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)
                  : INVALID_HANDLE_VALUE;
    if (h == INVALID_HANDLE_VALUE) {
        std::free(temp);
        std::free(target);
        return 0;
    }
    ok = writeAll(h, head, (DWORD)size) && carryTail(target, (LONGLONG)size, h);
    // On the disk before the rename: otherwise a power cut could leave the new
    // name pointing at a file whose bytes never arrived.
    if (ok) ok = FlushFileBuffers(h) != 0;
    CloseHandle(h);
    if (ok) ok = MoveFileExW(temp, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok) DeleteFileW(temp);
    std::free(temp);
    std::free(target);
    return ok;
}

char* perUserSavePath(Kit* kit) {
    (void)kit;
    wchar_t* folder = userFolder();
    wchar_t* path = folder ? joinWide(folder, SAVE_FILE_WIDE) : nullptr;
    std::free(folder);
    char* utf8 = path ? toUtf8(path) : nullptr;
    std::free(path);
    return utf8;
}

int saveFileReadOnly(Kit* kit, const char* path) {
    (void)kit;
    wchar_t* wide = path ? toWide(path) : nullptr;
    if (!wide) return 0;
    DWORD attributes = GetFileAttributesW(wide);
    std::free(wide);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           (attributes & FILE_ATTRIBUTE_READONLY);
}

void tellSaveLost(Kit* kit, const char* path) {
    (void)kit;
    // One paragraph: the message box wraps it to its own width.
    static const wchar_t* const TEXT =
        L"The cat's colours and needs could not be saved: neither the folder of purrlix.exe nor "
        L"%LOCALAPPDATA%\\purrlix\\ took the file tib.dat. The cat starts as it was last saved next time.";
    wchar_t* where = path ? toWide(path) : nullptr;
    wchar_t* text = where ? joinWide(TEXT, L"\n\n", where) : nullptr;
    MessageBoxW(nullptr, text ? text : TEXT, L"purrlix", MB_OK | MB_ICONWARNING);
    std::free(text);
    std::free(where);
}
