// files.h - the save file on disk: which folder holds it, reading it, and
// replacing it so that a kill or a power cut at any instant leaves either the
// old file or the new one, never a mix. One backend, chosen at link time, as
// for kit.h; the POSIX one (platform/posix/) serves the X11 and scripted
// backends, platform/win32/ has its own with wide-character paths; what they
// share is portable code (platform/save_location.cpp).
//
// Paths given and returned here are UTF-8.
#pragma once
#include <cstddef>
#include <cstdint>
#include "platform/kit.h"

// Where the save is written and where it is read at start-up. Both point into
// one allocation made by chooseSaveLocation; null when there is no usable place.
struct SaveLocation {
    char* writePath;
    // The same as writePath, except on the first start of a program installed
    // in a folder it cannot write: then the per-user file does not exist yet,
    // and a save left beside the program is read instead.
    char* readPath;
};

// Once at start-up, after openWindow. A program installed by a package (or by
// `cmake --install`) keeps the save in a per-user folder, always; a program
// run from where it was built or unpacked keeps it beside itself when that
// folder can be written, otherwise in the per-user folder too (made here when
// missing). Paths of any length; nothing is cut short.
void chooseSaveLocation(Kit* kit, SaveLocation* out);

// The per-user save file, its folders made when missing: where a save goes
// when the chosen place refuses it. Null when there is none; freed by the
// caller with std::free.
char* perUserSavePath(Kit* kit);

// 1 when the file at `path` is there and its owner made it read-only: a save
// it refuses is kept as it was on purpose, and goes nowhere else.
int saveFileReadOnly(Kit* kit, const char* path);

// The cat could not be saved anywhere (`path` is the place tried first, or
// null): the user is told, not only a log. Linux: a line on standard error and
// a desktop notification where notify-send exists; Windows: a message box.
void tellSaveLost(Kit* kit, const char* path);
// At shut-down, after the last save; the record is emptied.
void releaseSaveLocation(SaveLocation* location);

// What readSaveFile found.
constexpr long SAVE_MISSING = -1;     // no such file: a first start
constexpr long SAVE_UNREADABLE = -2;  // there, but it could not be read

// Reads up to `capacity` bytes from the start of the file; returns how many
// (fewer for a short file), or SAVE_MISSING / SAVE_UNREADABLE.
long readSaveFile(Kit* kit, const char* path, uint8_t* out, size_t capacity);

// Replaces the file's first `size` bytes, keeping whatever a longer file holds
// past them: the new file is written beside the old one under a temporary
// name, flushed to the disk and renamed over it. A temporary file left by an
// earlier save that was cut short is overwritten and goes with the rename.
// A file marked read-only by its owner is left as it was. Returns 1 when the
// new file is in place, 0 when nothing changed.
int replaceSaveFile(Kit* kit, const char* path, const uint8_t* head, size_t size);

// The suffix of the temporary file beside the save ("tib.dat.new").
constexpr const char* SAVE_TEMP_SUFFIX = ".new";
