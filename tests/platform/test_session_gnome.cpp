// Which desktops are GNOME, and what the user is told about the Shell extension.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "platform/x11/session_gnome_rules.h"

TEST(GnomeSession, TheDesktopIsGnomeWhenOneOfItsNamesIs) {
    struct Case {
        const char* currentDesktop;
        int gnome;
    };
    // The value is a colon-separated list, and the desktop is GNOME only when one entry is exactly
    // "GNOME", case-sensitive: GNOME-Flashback, gnome and GNOMEish are not, and an empty value, a
    // lone ":" and null are not either.
    const Case cases[] = {
        {"GNOME", 1},
        {"ubuntu:GNOME", 1},
        {"GNOME-Classic:GNOME", 1},
        {"GNOME:Unity", 1},
        {"GNOME-Flashback", 0},
        {"gnome", 0},
        {"KDE", 0},
        {"sway", 0},
        {"XFCE:GNOMEish", 0},
        {"", 0},
        {":", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isGnomeDesktop(c.currentDesktop), c.gnome) << (c.currentDesktop ? c.currentDesktop : "(unset)");
}

TEST(GnomeSession, EachStateOfTheExtensionGetsItsOwnWords) {
    const char* bundle = "/usr/share/purrlix/gnome-shell/purrlix@purrlix.github.io.shell45.zip";
    struct Case {
        int state;
        const char* mustSay;  // nullptr: nothing is said
        const char* mustNotSay;
    };
    // -1 (no Shell answered), enabled and enabling produce no notice. Disabled, initialized and
    // uninstalled advise enabling it; out of date advises a forced install from the bundle's
    // directory; error points to its info; unknown asks the user to log out and back in.
    // mustNotSay keeps the disabled notice from mentioning logging out and the initialized one
    // from mentioning installing.
    const Case cases[] = {
        {GNOME_EXTENSION_ENABLED, nullptr, nullptr},
        {GNOME_EXTENSION_ENABLING, nullptr, nullptr},
        {-1, nullptr, nullptr},
        {GNOME_EXTENSION_DISABLED, "gnome-extensions enable purrlix@purrlix.github.io", "log out"},
        {GNOME_EXTENSION_INITIALIZED, "gnome-extensions enable purrlix@purrlix.github.io", "gnome-extensions install"},
        {GNOME_EXTENSION_OUT_OF_DATE, "gnome-extensions install --force /usr/share/purrlix/gnome-shell/", nullptr},
        {GNOME_EXTENSION_ERROR, "gnome-extensions info purrlix@purrlix.github.io", nullptr},
        {GNOME_EXTENSION_UNKNOWN, "log out and back in", nullptr},
        {GNOME_EXTENSION_UNINSTALLED, "gnome-extensions enable purrlix@purrlix.github.io", nullptr},
    };
    for (const Case& c : cases) {
        char out[1024];
        // Filling with 'x' makes a missing terminator or stale bytes show up in said.
        std::memset(out, 'x', sizeof out);
        int n = gnomeExtensionNotice(c.state, bundle, out, (int)sizeof out);
        std::string said(out);
        if (!c.mustSay) {
            EXPECT_EQ(n, 0) << c.state;
            EXPECT_EQ(said, "") << c.state;
            continue;
        }
        // The return value is the length written, without the terminator.
        EXPECT_EQ(n, (int)said.size()) << c.state;
        // A title line, then the body.
        ASSERT_NE(said.find('\n'), std::string::npos) << c.state;
        EXPECT_EQ(said.substr(0, said.find('\n')), "purrlix needs its GNOME Shell extension") << c.state;
        EXPECT_NE(said.find(c.mustSay), std::string::npos) << c.state << ": " << said;
        if (c.mustNotSay) {
            EXPECT_EQ(said.find(c.mustNotSay), std::string::npos) << c.state << ": " << said;
        }
    }
}

TEST(GnomeSession, AShortBufferIsCutAndEnded) {
    char out[16];
    // Sixteen bytes take 15 characters and the terminator; the return value counts what was
    // written, not the full notice's length.
    int n = gnomeExtensionNotice(GNOME_EXTENSION_DISABLED, "/b.zip", out, (int)sizeof out);
    EXPECT_EQ(n, 15);
    EXPECT_EQ(std::strlen(out), 15u);
    // With no room at all, nothing is written and the return value is 0.
    EXPECT_EQ(gnomeExtensionNotice(GNOME_EXTENSION_DISABLED, "/b.zip", out, 0), 0);
}
