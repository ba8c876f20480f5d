// The file:// address of the program's own page and the choice between it and
// a web site set by the build.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/page.h"

namespace {

std::string addressOf(const char* path, int capacity = 512) {
    char out[512];
    std::memset(out, 'x', sizeof out);
    int ok = fileAddress(path, out, capacity);
    EXPECT_EQ(ok != 0, out[0] != 0) << path << ": success and a non-empty address go together";
    return ok ? std::string(out) : std::string("<refused: ") + out + ">";
}

TEST(PageAddress, PathsBecomePercentEncodedFileAddresses) {
    struct Case {
        const char* path;
        const char* address;
    };
    const Case cases[] = {
        {"/usr/share/doc/purrlix/purrlix.html", "file:///usr/share/doc/purrlix/purrlix.html"},
        // Spaces and UTF-8 (u with diaeresis is C3 BC) byte by byte, upper-case hex.
        {"/home/a b/\xC3\xBC/purrlix.html", "file:///home/a%20b/%C3%BC/purrlix.html"},
        // Characters that mean something in an address: percent, fragment, query, colon.
        {"/tmp/50%#?:x/p.html", "file:///tmp/50%25%23%3F%3Ax/p.html"},
        // A backslash is part of a POSIX name, not a separator.
        {"/tmp/a\\b/p.html", "file:///tmp/a%5Cb/p.html"},
        {"/p-q_r.s~t", "file:///p-q_r.s~t"},
        // Windows: the drive keeps its colon, backslashes become slashes, and
        // characters beyond ASCII stay (e with diaeresis is C3 AB), as Windows
        // writes and reads them.
        {"C:\\Users\\Zo\xC3\xAB\\my cat\\purrlix.html", "file:///C:/Users/Zo\xC3\xAB/my%20cat/purrlix.html"},
        {"C:\\50%#?\\p.html", "file:///C:/50%25%23%3F/p.html"},
        {"d:/games/purrlix.html", "file:///d:/games/purrlix.html"},
        {"\\\\server\\share\\p x\\purrlix.html", "file://server/share/p%20x/purrlix.html"},
    };
    for (const Case& c : cases) EXPECT_EQ(addressOf(c.path), c.address) << c.path;
}

TEST(PageAddress, RelativeOrEmptyPathsHaveNoAddress) {
    for (const char* path : {"", "purrlix.html", "./purrlix.html", "C:purrlix.html", "1:\\x", "\\single\\x"})
        EXPECT_EQ(addressOf(path), "<refused: >") << "'" << path << "'";
}

TEST(PageAddress, AnAddressThatDoesNotFitIsRefusedWhole) {
    // "file:///a%20b%C3%BC" is 19 characters: 20 bytes fit; 19 do not, nor do
    // capacities that end inside the scheme or cut an escape in two.
    const char* path = "/a b\xC3\xBC";
    EXPECT_EQ(addressOf(path, 20), "file:///a%20b%C3%BC");
    for (int capacity : {1, 8, 9, 11, 15, 17, 18, 19})
        EXPECT_EQ(addressOf(path, capacity), "<refused: >") << "capacity " << capacity;
    // No room at all: nothing is written, not even a terminator.
    char untouched[2] = {'x', 0};
    EXPECT_EQ(fileAddress(path, untouched, 0), 0);
    EXPECT_EQ(untouched[0], 'x');
}

TEST(PageAddress, TheBuildsWebSiteWinsOverThePage) {
    char out[256];
    EXPECT_EQ(websiteAddress("https://purrlix.org/", "/opt/p q/purrlix.html", out, sizeof out), 1);
    EXPECT_STREQ(out, "https://purrlix.org/");
    EXPECT_EQ(websiteAddress("", "/opt/p q/purrlix.html", out, sizeof out), 1);
    EXPECT_STREQ(out, "file:///opt/p%20q/purrlix.html");
    // No web site and no page: nothing to open.
    EXPECT_EQ(websiteAddress("", "", out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    // A web site too long for the room is refused, not cut into another address.
    EXPECT_EQ(websiteAddress("https://purrlix.org/", "/p", out, 20), 0);
    EXPECT_STREQ(out, "");
}

}  // namespace
