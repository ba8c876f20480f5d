// The window list a desktop's script sends over D-Bus, one window a line:
// what the survey gets from lines good and bad, titles too long, and more
// windows than it keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/x11/session_bus_lines.h"

namespace {

// One line of the window list and what parsing must yield; the fields after accepted are checked
// only for a line that is accepted.
struct LineCase {
    const char* name;
    const char* line;
    bool accepted;
    uint32_t pid;
    int traits;
    int maximised;
    ScreenRect rect;
    const char* title;
};

// The lines are pid, traits, maximised, left, top, right and bottom as decimal integers, then the
// title, all tab-separated; the title is the rest of the line, so it may hold tabs. Traits keep
// only their low three bits (255 becomes 7). A line is refused for a missing field, a fraction,
// letters, an empty field, a lone minus, a leading space, a negative pid or traits, maximised
// other than 0 or 1, right not past left, bottom not past top, or a number out of range.
const LineCase LINE_CASES[] = {
    {"plain window", "1234\t0\t0\t10\t20\t110\t220\tTerminal", true, 1234, 0, 0, {10, 20, 110, 220}, "Terminal"},
    {"maximised panel, negative corner", "7\t1\t1\t-5\t-6\t1280\t30\tPanel", true, 7, 1, 1, {-5, -6, 1280, 30},
     "Panel"},
    {"unknown trait bits dropped", "9\t255\t0\t0\t0\t5\t5\tx", true, 9, 7, 0, {0, 0, 5, 5}, "x"},
    {"empty title", "3\t2\t0\t0\t0\t5\t5\t", true, 3, 2, 0, {0, 0, 5, 5}, ""},
    {"tab inside the title kept as a space", "3\t0\t0\t0\t0\t5\t5\ta\tb", true, 3, 0, 0, {0, 0, 5, 5}, "a b"},
    {"carriage return turned to a space", "3\t0\t0\t0\t0\t5\t5\tend\r", true, 3, 0, 0, {0, 0, 5, 5}, "end "},
    {"unknown pid", "0\t0\t0\t0\t0\t5\t5\tt", true, 0, 0, 0, {0, 0, 5, 5}, "t"},
    {"title field missing", "3\t0\t0\t0\t0\t5\t5", false, 0, 0, 0, {}, ""},
    {"field missing", "3\t0\t0\t0\t5\t5\tt", false, 0, 0, 0, {}, ""},
    {"fraction", "3\t0\t0\t0.5\t0\t5\t5\tt", false, 0, 0, 0, {}, ""},
    {"letters", "abc\t0\t0\t0\t0\t5\t5\tt", false, 0, 0, 0, {}, ""},
    {"empty field", "3\t\t0\t0\t0\t5\t5\tt", false, 0, 0, 0, {}, ""},
    {"lone minus", "3\t0\t0\t-\t0\t5\t5\tt", false, 0, 0, 0, {}, ""},
    {"space before a number", "3\t0\t0\t 1\t0\t5\t5\tt", false, 0, 0, 0, {}, ""},
    {"negative pid", "-3\t0\t0\t0\t0\t5\t5\tt", false, 0, 0, 0, {}, ""},
    {"negative traits", "3\t-1\t0\t0\t0\t5\t5\tt", false, 0, 0, 0, {}, ""},
    {"maximised neither 0 nor 1", "3\t0\t2\t0\t0\t5\t5\tt", false, 0, 0, 0, {}, ""},
    {"empty rectangle, no width", "3\t0\t0\t5\t0\t5\t5\tt", false, 0, 0, 0, {}, ""},
    {"upside down rectangle", "3\t0\t0\t0\t9\t5\t5\tt", false, 0, 0, 0, {}, ""},
    {"coordinate past any screen", "3\t0\t0\t0\t0\t99999999999999999999999\t5\tt", false, 0, 0, 0, {}, ""},
    {"empty line", "", false, 0, 0, 0, {}, ""},
};

TEST(SessionWindowLine, EachLineIsAWindowOrRefused) {
    for (const LineCase& c : LINE_CASES) {
        SessionWindow w;
        // Filling w with 0x5A makes any field the parser leaves unwritten show up as a mismatch
        // instead of a lucky zero.
        std::memset(&w, 0x5A, sizeof w);
        bool got = parseSessionWindow(c.line, c.line + std::strlen(c.line), &w);
        EXPECT_EQ(c.accepted, got) << c.name;
        // A refused line promises nothing about w; a wrong acceptance has already failed above.
        if (!got || !c.accepted) continue;
        EXPECT_EQ(c.pid, w.processId) << c.name;
        EXPECT_EQ(c.traits, w.traits) << c.name;
        EXPECT_EQ(c.maximised, w.maximised) << c.name;
        EXPECT_EQ(c.rect.left, w.rect.left) << c.name;
        EXPECT_EQ(c.rect.top, w.rect.top) << c.name;
        EXPECT_EQ(c.rect.right, w.rect.right) << c.name;
        EXPECT_EQ(c.rect.bottom, w.rect.bottom) << c.name;
        EXPECT_STREQ(c.title, w.title) << c.name;
    }
}

struct TitleCase {
    const char* name;
    std::string title;
    std::string kept;
};

// A title is cut to what fits, never inside a UTF-8 character.
TEST(SessionWindowLine, LongTitlesAreCutAtACharacter) {
    // Bytes a title can keep; the last byte of SESSION_TITLE_BYTES holds the terminator.
    const int room = SESSION_TITLE_BYTES - 1;
    const std::string cat = "\xE7\x8C\xAB";  // three bytes
    std::string cats;
    while ((int)cats.size() + 3 <= room) cats += cat;
    // The two-byte case needs room + 1 bytes, so the whole é is dropped, leaving room - 1 bytes;
    // the four-byte case is exactly room bytes and is kept; a sequence cut short by the line's end
    // is dropped even with room to spare.
    const TitleCase cases[] = {
        {"exactly fits", std::string(room, 'a'), std::string(room, 'a')},
        {"one byte over", std::string(room + 1, 'b'), std::string(room, 'b')},
        {"far over", std::string(5000, 'c'), std::string(room, 'c')},
        {"three-byte characters over the edge", cats + cat + cat, cats},
        {"two-byte character straddling the edge", std::string(room - 1, 'd') + "\xC3\xA9", std::string(room - 1, 'd')},
        {"four-byte character fits at the end", std::string(room - 4, 'e') + "\xF0\x9F\x90\xB1",
         std::string(room - 4, 'e') + "\xF0\x9F\x90\xB1"},
        {"cut-off sequence at the line's end", "ab\xE7\x8C", "ab"},
    };
    for (const TitleCase& c : cases) {
        // The title follows seven valid fields, so only the title handling varies between cases.
        std::string line = "1\t0\t0\t0\t0\t5\t5\t" + c.title;
        SessionWindow w;
        ASSERT_TRUE(parseSessionWindow(line.data(), line.data() + line.size(), &w)) << c.name;
        EXPECT_EQ(c.kept, std::string(w.title)) << c.name;
    }
}

// A whole list: bad lines passed over, the good ones kept in order, the rest
// beyond the capacity (the bottom-most) left out, a last line without its
// newline read, and no window written past the capacity.
TEST(SessionWindowList, KeepsGoodLinesInOrderUpToCapacity) {
    // The garbage line, the empty line and the 5,5,5,5 rectangle (no width) are refused; the
    // traits-4 line has no newline yet is kept, giving three windows.
    std::string text =
        "1\t0\t0\t0\t0\t10\t10\ttop\n"
        "garbage\n"
        "\n"
        "2\t0\t0\t0\t0\t10\t10\tmiddle\n"
        "3\t0\t0\t5\t5\t5\t5\tempty\n"
        "4\t4\t0\t0\t0\t10\t10\tlast, no newline";
    SessionWindow windows[8];
    int n = parseSessionWindows(text.data(), text.size(), windows, 8);
    ASSERT_EQ(3, n);
    EXPECT_STREQ("top", windows[0].title);
    EXPECT_STREQ("middle", windows[1].title);
    EXPECT_STREQ("last, no newline", windows[2].title);
    EXPECT_EQ(4u, windows[2].processId);

    // Far more windows than kept: the first ones, top-most, are.
    std::string many;
    // Ids are i + 1, so kept[k].processId == k + 1 tells which line landed in slot k.
    for (int i = 0; i < SESSION_WINDOW_CAPACITY + 50; i++)
        many += std::to_string(i + 1) + "\t0\t0\t0\t0\t10\t10\tw" + std::to_string(i) + "\n";
    static SessionWindow kept[SESSION_WINDOW_CAPACITY + 1];
    // The extra slot past the capacity is filled with 0x5A as a sentinel that any write beyond the
    // capacity would overwrite.
    std::memset(&kept[SESSION_WINDOW_CAPACITY], 0x5A, sizeof kept[0]);
    n = parseSessionWindows(many.data(), many.size(), kept, SESSION_WINDOW_CAPACITY);
    ASSERT_EQ(SESSION_WINDOW_CAPACITY, n);
    EXPECT_EQ(1u, kept[0].processId);
    EXPECT_EQ((uint32_t)SESSION_WINDOW_CAPACITY, kept[SESSION_WINDOW_CAPACITY - 1].processId);
    EXPECT_EQ(0x5A5A5A5Au, kept[SESSION_WINDOW_CAPACITY].processId) << "written past the capacity";

    // The text is read only as far as its length, not to a zero.
    std::string cut = "5\t0\t0\t0\t0\t10\t10\tabcdef";
    // The length stops three bytes short, so the title ends at "abc" even though the string goes
    // on.
    n = parseSessionWindows(cut.data(), cut.size() - 3, windows, 8);
    ASSERT_EQ(1, n);
    EXPECT_STREQ("abc", windows[0].title);
}

// Work-area corners as doubles, as a report may send them, and the whole-number rectangle expected
// when accepted.
struct AreaCase {
    const char* name;
    double left, top, right, bottom;
    bool accepted;
    ScreenRect area;
};

TEST(SessionWorkArea, EmptyOrAbsurdAreasAreRefused) {
    const double nan = std::nan("");
    // Corners round to the nearest integer (30.4 to 30, 799.6 to 800), and the check runs after
    // rounding: right 0.2 rounds to 0, equal to left, so that area has no width and is refused.
    const AreaCase cases[] = {
        {"whole screen", 0, 0, 1280, 800, true, {0, 0, 1280, 800}},
        {"panel at the top, as doubles", 0, 30.4, 1280, 799.6, true, {0, 30, 1280, 800}},
        {"left of the primary monitor", -1024, 0, 0, 600, true, {-1024, 0, 0, 600}},
        {"no width", 100, 0, 100, 800, false, {}},
        {"upside down", 0, 800, 1280, 0, false, {}},
        {"not a number", nan, 0, 1280, 800, false, {}},
        {"past any screen", 0, 0, 1e12, 800, false, {}},
        {"rounds to nothing", 0, 0, 0.2, 800, false, {}},
    };
    for (const AreaCase& c : cases) {
        // Preset to -7, so a field that acceptance failed to write shows up as a mismatch.
        ScreenRect area{-7, -7, -7, -7};
        bool got = acceptSessionWorkArea(c.left, c.top, c.right, c.bottom, &area);
        EXPECT_EQ(c.accepted, got) << c.name;
        if (!got || !c.accepted) continue;
        EXPECT_EQ(c.area.left, area.left) << c.name;
        EXPECT_EQ(c.area.top, area.top) << c.name;
        EXPECT_EQ(c.area.right, area.right) << c.name;
        EXPECT_EQ(c.area.bottom, area.bottom) << c.name;
    }
}

}  // namespace
