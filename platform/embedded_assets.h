// embedded_assets.h - the art and the meow compiled into the program as bytes.
// The build generates the definitions from assets/*.bin and assets/meow.wav, so
// the Linux and the test programs carry exactly the bytes the Windows resources do.
#pragma once
#include <cstddef>
#include <cstdint>

// Resource 100 (cat art), 101 (meow) or 102 (food art); null and size 0 otherwise.
const uint8_t* embeddedResource(int id, size_t* size);
