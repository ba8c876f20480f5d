// posix_files.h - the save's folder on POSIX systems, shared by the X11 backend
// and the scripted one so that the rule is tested where it runs.
#pragma once
#include "platform/files.h"

// Fills `out` for a program kept in `programFolder` (no trailing slash; "" is
// the root): its tib.dat when the folder can be written and the program is
// not an installed one, else $XDG_STATE_HOME/purrlix/tib.dat or
// ~/.local/state/purrlix/tib.dat (folders made as needed), read from beside
// the program while that file is missing. With neither variable set and the
// program's folder read-only or installed, both paths are null.
void posixChooseSaveLocation(const char* programFolder, SaveLocation* out);

// Whether the program in `programFolder` was installed by a package or by
// `cmake --install`, told by a fact rather than by a guess from the folder's
// permissions (root may write /usr/bin): the folder is <prefix>/bin and
// <prefix>/share/applications/purrlix.desktop, which both install, is there.
int posixInstalledFolder(const char* programFolder);

// $XDG_STATE_HOME/purrlix/tib.dat or ~/.local/state/purrlix/tib.dat, its
// folders made; null when neither variable gives a folder.
char* posixPerUserSavePath();
