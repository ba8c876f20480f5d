// pack_art: packs a text artwork source into its binary image resource.
//   pack_art cat  assets/cat.art  assets/cat.bin
//   pack_art food assets/food.art assets/food.bin
#include <cstdio>
#include <string>

#include "artpack.h"

int main(int argc, char** argv) {
    std::string diagnostics;
    const int rc = artpack::runPackArt(argc, argv, diagnostics);
    if (!diagnostics.empty()) std::fputs(diagnostics.c_str(), stderr);
    return rc;
}
