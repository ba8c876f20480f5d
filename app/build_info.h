// build_info.h - what the build decides rather than the code: the version, set
// once in CMake's project(), and the web address WEBSITE opens (the cache
// variable PURRLIX_WEBSITE). Defined in the generated build_info.cpp.
#pragma once

// "1.0.0": major.minor.patch.
extern const char PROGRAM_VERSION[];
// Empty when the build names no web site: WEBSITE then opens the page
// installed with the program (platform/page.h).
extern const char WEBSITE_SETTING[];
