// The command line: what each one asks for, the exit code that answers it, and
// that every answer fits the room main() gives it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/arguments.h"
#include "app/build_info.h"

namespace {

// Each case gives a full argv, with the program name first, plus the request readArguments must
// return and the exit code requestExitCode maps it to. Matching is exact and case-sensitive. An
// empty or lone "-" argument is refused, as is any second argument, even after a valid one.
TEST(Arguments, EachCommandLineAsksForOneThing) {
    struct Case {
        std::vector<const char*> argv;
        StartRequest request;
        int exitCode;
    };
    const Case cases[] = {
        {{"purrlix"}, StartCat, 0},
        {{"purrlix", "--help"}, ShowUsage, 0},
        {{"purrlix", "-h"}, ShowUsage, 0},
        {{"purrlix", "--version"}, ShowVersion, 0},
        {{"purrlix", "--verbose"}, WrongArguments, 2},
        {{"purrlix", "--HELP"}, WrongArguments, 2},
        {{"purrlix", "-help"}, WrongArguments, 2},
        {{"purrlix", ""}, WrongArguments, 2},
        {{"purrlix", "-"}, WrongArguments, 2},
        {{"purrlix", "--help", "--version"}, WrongArguments, 2},
        {{"purrlix", "--version", "x"}, WrongArguments, 2},
    };
    for (const Case& c : cases) {
        std::string line;
        // The joined command line only labels failing expectations, so a failing case can be
        // found.
        for (const char* a : c.argv) line += std::string(a) + " ";
        // The vector holds no trailing null, so argc taken from its size is the only bound
        // readArguments gets.
        StartRequest got = readArguments((int)c.argv.size(), c.argv.data());
        EXPECT_EQ(got, c.request) << line;
        EXPECT_EQ(requestExitCode(got), c.exitCode) << line;
    }
}

// A printing request must return a length below the buffer size, or it was cut short. That length
// must equal the string's length, which checks where the terminator sits, and the text must
// contain PROGRAM_VERSION. StartCat prints nothing: it returns 0 and still writes an empty string.
TEST(Arguments, AnswersFitTheirRoomWhole) {
    for (StartRequest r : {ShowUsage, ShowVersion, WrongArguments}) {
        char text[ANSWER_CAPACITY];
        int length = requestText(r, text, ANSWER_CAPACITY);
        EXPECT_LT(length, ANSWER_CAPACITY) << "request " << r << " is cut short";
        EXPECT_EQ((size_t)length, std::string(text).size()) << "request " << r;
        EXPECT_NE(std::string(text).find(PROGRAM_VERSION), std::string::npos) << "request " << r << " names no version";
    }
    char text[ANSWER_CAPACITY];
    EXPECT_EQ(requestText(StartCat, text, ANSWER_CAPACITY), 0);
    EXPECT_STREQ(text, "");
}

// Each fragment is searched for as a plain substring, so the wording around it may change freely.
TEST(Arguments, TheUsageTellsTheControlsFilesAndEnvironment) {
    char text[ANSWER_CAPACITY];
    requestText(ShowUsage, text, ANSWER_CAPACITY);
    std::string usage(text);
    for (const char* part : {"Usage:", "--help", "--version", "left button", "right button", "Esc", "WEBSITE", "FEED",
                             "SLEEP", "SETTINGS", "QUIT", "tib.dat", "XDG_STATE_HOME", "DISPLAY"})
        EXPECT_NE(usage.find(part), std::string::npos) << "the usage does not mention " << part;
    // A mistake is answered with the same usage.
    char wrong[ANSWER_CAPACITY];
    requestText(WrongArguments, wrong, ANSWER_CAPACITY);
    EXPECT_EQ(usage, std::string(wrong));
}

}  // namespace

namespace {

// The two switches: on the command line in any order and number, or from the
// environment; beside --help or --version, or anything unknown, a mistake that
// names the argument.
TEST(Arguments, SwitchesStartTheCatAndMistakesAreNamed) {
    // quietVariable and gentleVariable are the environment values passed to startSwitches, with
    // nullptr meaning unset. switches is the bit set expected back, and wrong is the argument
    // wrongArgument must name, or nullptr.
    struct Case {
        std::vector<const char*> argv;
        const char* quietVariable;
        const char* gentleVariable;
        StartRequest request;
        int switches;
        const char* wrong;
    };
    // A repeated switch counts once. "1" and "yes" switch on, while "0" and "" do not, and a
    // command-line switch still wins over a "0" variable. On a mistake, startSwitches still
    // reports the switches it recognised. wrongArgument names the argument that cannot stand in
    // its place, such as "--help" after a switch.
    const Case cases[] = {
        {{"purrlix"}, nullptr, nullptr, StartCat, 0, nullptr},
        {{"purrlix", "--quiet"}, nullptr, nullptr, StartCat, SWITCH_QUIET, nullptr},
        {{"purrlix", "--gentle"}, nullptr, nullptr, StartCat, SWITCH_GENTLE, nullptr},
        {{"purrlix", "--gentle", "--quiet"}, nullptr, nullptr, StartCat, SWITCH_QUIET | SWITCH_GENTLE, nullptr},
        {{"purrlix", "--quiet", "--quiet"}, nullptr, nullptr, StartCat, SWITCH_QUIET, nullptr},
        {{"purrlix"}, "1", nullptr, StartCat, SWITCH_QUIET, nullptr},
        {{"purrlix"}, "yes", "1", StartCat, SWITCH_QUIET | SWITCH_GENTLE, nullptr},
        {{"purrlix"}, "0", "", StartCat, 0, nullptr},
        {{"purrlix", "--quiet"}, "0", "0", StartCat, SWITCH_QUIET, nullptr},
        {{"purrlix", "--quiet", "--loud"}, nullptr, nullptr, WrongArguments, SWITCH_QUIET, "--loud"},
        {{"purrlix", "--QUIET"}, nullptr, nullptr, WrongArguments, 0, "--QUIET"},
        {{"purrlix", "-q"}, nullptr, nullptr, WrongArguments, 0, "-q"},
        {{"purrlix", "--gentle", "--help"}, nullptr, nullptr, WrongArguments, SWITCH_GENTLE, "--help"},
        {{"purrlix", "--version", "--quiet"}, nullptr, nullptr, WrongArguments, SWITCH_QUIET, "--quiet"},
        {{"purrlix", "--help", "--version"}, nullptr, nullptr, WrongArguments, 0, "--version"},
        {{"purrlix", "--verbose"}, nullptr, nullptr, WrongArguments, 0, "--verbose"},
        {{"purrlix", "--help"}, nullptr, nullptr, ShowUsage, 0, nullptr},
        {{"purrlix", "--version"}, nullptr, nullptr, ShowVersion, 0, nullptr},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const char* a : c.argv) line += std::string(a) + " ";
        const int argc = (int)c.argv.size();
        EXPECT_EQ(readArguments(argc, c.argv.data()), c.request) << line;
        EXPECT_EQ(startSwitches(argc, c.argv.data(), c.quietVariable, c.gentleVariable), c.switches) << line;
        const char* wrong = wrongArgument(argc, c.argv.data());
        // EXPECT_STREQ treats two null pointers as equal, so a nullptr case requires wrongArgument
        // to return nullptr.
        EXPECT_STREQ(wrong, c.wrong) << line;
    }
}

TEST(Arguments, TheUsageTellsTheSwitches) {
    char text[ANSWER_CAPACITY];
    requestText(ShowUsage, text, ANSWER_CAPACITY);
    std::string usage(text);
    for (const char* part : {"--quiet", "--gentle", "PURRLIX_QUIET", "PURRLIX_GENTLE", "~/.local/state/purrlix/"})
        EXPECT_NE(usage.find(part), std::string::npos) << "the usage does not mention " << part;
}

}  // namespace
