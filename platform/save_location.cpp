// save_location.cpp - what every files backend shares: letting go of the
// paths chooseSaveLocation found, whichever system found them.
#include <cstdlib>
#include "platform/files.h"

void releaseSaveLocation(SaveLocation* location) {
    // readPath is its own allocation only on the first start after a move.
    if (location->readPath != location->writePath) std::free(location->readPath);
    std::free(location->writePath);
    *location = SaveLocation{nullptr, nullptr};
}
