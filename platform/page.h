// page.h - the program's own page, purrlix.html, installed with it: what
// purrlix is, how to use it, its version and licence. WEBSITE opens it while
// the build names no web site (app/build_info.h).
#pragma once
#include "platform/kit.h"

// Called when WEBSITE is chosen. Writes the full path of purrlix.html as this
// copy of the program is installed: beside the executable (a build folder, the
// unpacked Windows zip) or in the documentation folder of the prefix the
// program is installed under. UTF-8, the platform's own separators; empty when
// the page is not there or the path does not fit. Always terminated.
void ownPagePath(Kit* kit, char* out, int capacity);

// ---- portable ----

// The file:// address of an absolute UTF-8 path: "/a b/x" (POSIX), "C:\a b\x"
// or "\\host\share\x" (Windows). Every ASCII byte but letters, digits, "-._~"
// and the separators is percent-encoded. Beyond ASCII, a POSIX path's UTF-8 bytes
// are percent-encoded too, as desktop handlers and browsers read them; a Windows
// path's characters stay as they are, because Windows' handler reads each escape
// as one character of its own. Returns 1, or 0 with out empty when the path is
// not absolute or the address does not fit in capacity bytes.
int fileAddress(const char* path, char* out, int capacity);

// The address WEBSITE opens: `configured` when it is not empty, else the file
// address of `pagePath`. Returns 0 with out empty when there is neither.
int websiteAddress(const char* configured, const char* pagePath, char* out, int capacity);
