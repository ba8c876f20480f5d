// win32_page.cpp - where the program's own page lies on Windows: purrlix.html
// beside purrlix.exe, as the zip unpacks it. The path is read in UTF-16 and
// handed on as UTF-8, so a folder name in any script reaches the address intact.
#include <windows.h>
#include "platform/page.h"

// Characters of the longest path looked at; longer ones have no page.
constexpr DWORD PAGE_PATH_CHARS = 4096;

void ownPagePath(Kit* kit, char* out, int capacity) {
    (void)kit;
    if (capacity <= 0) return;
    out[0] = 0;
    static const wchar_t PAGE_FILE_NAME[] = L"purrlix.html";
    const DWORD nameChars = sizeof PAGE_FILE_NAME / sizeof PAGE_FILE_NAME[0];  // terminator included
    wchar_t path[PAGE_PATH_CHARS];
    DWORD length = GetModuleFileNameW(nullptr, path, PAGE_PATH_CHARS);
    if (length == 0 || length >= PAGE_PATH_CHARS) return;
    DWORD folderEnd = length;
    while (folderEnd > 0 && path[folderEnd - 1] != L'\\') folderEnd--;
    if (folderEnd == 0 || folderEnd + nameChars > PAGE_PATH_CHARS) return;
    for (DWORD i = 0; i < nameChars; i++) path[folderEnd + i] = PAGE_FILE_NAME[i];
    DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
    int written = WideCharToMultiByte(CP_UTF8, 0, path, -1, out, capacity, nullptr, nullptr);
    if (written <= 0) out[0] = 0;
}
