// preview - writes the review pictures of the artwork, at 4x the artwork's size:
//   cat_<look>.png     both cat sheets (facing left, mirrored) in each sample look
//   food.png           the food sheet
//   strip_<name>.png   one strip per animation sequence, each run of equal frames
//                      shown once with its length in ticks, for every sample look
//                      on a light and on a dark desktop
// Usage: preview [folder]   (default docs/preview; created when missing)
//
// Everything is drawn by the program's own code on the scripted backend: the
// sheets by initCat/recolourSheets/buildFoodSheet, every strip cell by
// composeFrame, so the pictures show exactly what the desktop will.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/app.h"
#include "app/config.h"
#include "gfx/compose.h"
#include "gfx/sheets.h"
#include "platform/kit.h"
#include "platform/scripted/scripted.h"
#include "tools/picture_png.h"
#include "tools/sample_looks.h"

namespace {

// The sheets are at 2x the artwork already.
constexpr int OUTPUT_SCALE = 2;

constexpr uint32_t PAGE = 0xFFFFFFFF;
constexpr uint32_t INK = 0xFF303036;
constexpr uint32_t CHECKER_LIGHT = 0xFFF6F6F6;
constexpr uint32_t CHECKER_DARK = 0xFFDEDEDE;
constexpr int CHECKER_SQUARE = 8;  // sheet px
constexpr uint32_t LIGHT_GROUND = 0xFFE2E5EA;
constexpr uint32_t LIGHT_GROUND_INK = 0xFF50545C;
constexpr uint32_t DARK_GROUND = 0xFF2A2D33;
constexpr uint32_t DARK_GROUND_INK = 0xFFB8BCC4;

// Named in the order of the cat's sequence table (pet/actor.cpp).
const char* const SEQUENCE_NAMES[SEQUENCE_COUNT] = {
    "stand", "sit", "walk", "run", "hang", "fall", "leap", "sleep",
    "crouch", "turn", "meow", "eat", "wake", "swat_up", "swat_side",
};
// The sequence shown with the bowl at the cat's mouth.
constexpr int EAT_SEQUENCE = 11;

// Strip layout, in sheet px.
constexpr int MARGIN = 4;
constexpr int ROW_LABEL_WIDTH = 56;
constexpr int GAP = 4;
constexpr int TITLE_Y = 4;
constexpr int INFO_Y = 14;
constexpr int COLUMN_LABEL_Y = 26;
constexpr int FIRST_ROW_Y = 38;
constexpr int GROUNDS = 2;  // light, dark
constexpr int STRIP_ROWS = SAMPLE_LOOK_COUNT * GROUNDS;
constexpr int MAX_RUNS = 64;

// A run of equal pictures in a sequence: shown once, labelled with its length.
struct FrameRun {
    int picture;
    int firstTick;
    int ticks;
};

struct Strip {
    Image* image;
    FrameRun runs[MAX_RUNS];
    int runCount;
};

int collapseRuns(const AnimSequence& s, FrameRun* runs) {
    int count = 0;
    for (int i = 0; i < s.count; i++) {
        if (count > 0 && runs[count - 1].picture == s.frames[i]) {
            runs[count - 1].ticks++;
        } else if (count < MAX_RUNS) {
            runs[count++] = FrameRun{s.frames[i], i, 1};
        }
    }
    return count;
}

void fillBox(Image* image, int x, int y, int width, int height, uint32_t colour) {
    drawLine(image, x, y, x + width - 1, y + height - 1, colour, DRAW_FILLED_BOX);
}

// A light checker where the artwork is transparent, as image editors show it.
void fillChecker(Image* image, int x, int y, int width, int height) {
    for (int cy = 0; cy < height; cy += CHECKER_SQUARE)
        for (int cx = 0; cx < width; cx += CHECKER_SQUARE) {
            uint32_t c = ((cx + cy) / CHECKER_SQUARE) % 2 ? CHECKER_DARK : CHECKER_LIGHT;
            int w = cx + CHECKER_SQUARE > width ? width - cx : CHECKER_SQUARE;
            int h = cy + CHECKER_SQUARE > height ? height - cy : CHECKER_SQUARE;
            fillBox(image, x + cx, y + cy, w, h, c);
        }
}

bool writeImage(const std::string& folder, const std::string& name, const Image* image) {
    std::string path = folder + "/" + name;
    Picture p = pictureFromImage(image, 0, 0, image->width, image->height, OUTPUT_SCALE);
    if (!writePng(path.c_str(), p, false)) return false;
    std::printf("preview: wrote %s (%d x %d)\n", path.c_str(), p.width, p.height);
    return true;
}

// Both sheets side by side on a checker, each cell numbered in the empty rows
// under the feet.
bool writeCatSheets(const std::string& folder, const char* lookName, const Actor& cat) {
    int sheetW = cat.sheets[0]->width, sheetH = cat.sheets[0]->height;
    Image* page = createImage(2 * sheetW + 2 * GAP, sheetH, PAGE);
    if (!page) return false;
    for (int side = 0; side < 2; side++) {
        int left = side * (sheetW + 2 * GAP);
        fillChecker(page, left, 0, sheetW, sheetH);
        putImage(page, left, 0, cat.sheets[side], 0, 0, sheetW - 1, sheetH - 1);
        for (int n = 0; n < 32; n++) {
            CellRect cell = cellRect(n, cat.width, cat.height);
            char label[8];
            std::snprintf(label, sizeof label, "%d", n);
            drawText(page, left + cell.x + 2, cell.y + cell.height - FONT_SIZE - 2, label, INK);
        }
    }
    std::string name = std::string("cat_") + lookName + ".png";
    bool ok = writeImage(folder, name, page);
    destroyImage(page);
    return ok;
}

bool writeFoodSheet(const std::string& folder, const Actor& food) {
    const Image* sheet = food.sheets[0];
    Image* page = createImage(sheet->width, sheet->height, PAGE);
    if (!page) return false;
    fillChecker(page, 0, 0, sheet->width, sheet->height);
    putImage(page, 0, 0, sheet, 0, 0, sheet->width - 1, sheet->height - 1);
    bool ok = writeImage(folder, "food.png", page);
    destroyImage(page);
    return ok;
}

int rowTop(int row) { return FIRST_ROW_Y + row * (CAT_CELL + GAP); }
int columnLeft(int column) { return MARGIN + ROW_LABEL_WIDTH + column * (CAT_CELL + GAP); }

// The strip's page with its title, column labels and empty row bands; the cats
// are drawn in later, one look at a time.
bool startStrip(Strip* strip, int sequence, const AnimSequence& s) {
    strip->runCount = collapseRuns(s, strip->runs);
    char title[64], info[64];
    std::snprintf(title, sizeof title, "%s, ticks of %d ms", SEQUENCE_NAMES[sequence], (int)(TICK_PERIOD * 1000 + 0.5));
    if (s.restartAt < 0) {
        std::snprintf(info, sizeof info, "then stays on #%d", s.frames[s.count - 1]);
    } else if (s.restartAt == 0) {
        std::snprintf(info, sizeof info, "loops from the start");
    } else {
        std::snprintf(info, sizeof info, "loops back to tick %d (#%d)", s.restartAt + 1, s.frames[s.restartAt]);
    }
    int textWidth = (int)std::max(std::strlen(title), std::strlen(info)) * FONT_SIZE;
    int width = std::max(columnLeft(strip->runCount) - GAP + MARGIN, 2 * MARGIN + textWidth);
    int height = rowTop(STRIP_ROWS) - GAP + MARGIN;
    strip->image = createImage(width, height, PAGE);
    if (!strip->image) return false;
    drawText(strip->image, MARGIN, TITLE_Y, title, INK);
    drawText(strip->image, MARGIN, INFO_Y, info, INK);
    for (int c = 0; c < strip->runCount; c++) {
        char label[16];
        std::snprintf(label, sizeof label, "#%d x%d", strip->runs[c].picture, strip->runs[c].ticks);
        drawText(strip->image, columnLeft(c), COLUMN_LABEL_Y, label, INK);
    }
    for (int look = 0; look < SAMPLE_LOOK_COUNT; look++)
        for (int ground = 0; ground < GROUNDS; ground++) {
            int top = rowTop(look * GROUNDS + ground);
            uint32_t back = ground == 0 ? LIGHT_GROUND : DARK_GROUND;
            uint32_t ink = ground == 0 ? LIGHT_GROUND_INK : DARK_GROUND_INK;
            fillBox(strip->image, MARGIN, top, width - 2 * MARGIN, CAT_CELL, back);
            drawText(strip->image, MARGIN + 4, top + 24, SAMPLE_LOOKS[look].name, ink);
            drawText(strip->image, MARGIN + 4, top + 34, ground == 0 ? "light" : "dark", ink);
        }
    return true;
}

// Draws one look's rows of a strip: every run through composeFrame, then the
// window's cat cell copied onto both grounds. The eating rows show one food kind
// a look, eaten further in each column.
void drawStripLook(App* app, Strip* strip, int sequence, int look) {
    Image* screen = screenImage(app->kit);
    for (int c = 0; c < strip->runCount; c++) {
        app->cat.sequence = sequence;
        app->cat.frame = strip->runs[c].firstTick;
        app->cat.facing = 0;
        app->food.stateTicks = sequence == EAT_SEQUENCE ? 0 : -1;
        app->food.sequence = look % 3;
        app->food.frame = std::min(c, FOOD_EMPTY_STAGE - 1);
        clearWindow(app);
        composeFrame(app);
        for (int ground = 0; ground < GROUNDS; ground++)
            putImage(strip->image, columnLeft(c), rowTop(look * GROUNDS + ground), screen, app->windowOffsetX,
                     app->windowOffsetY, CAT_CELL - 1, CAT_CELL - 1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder = argc > 1 ? argv[1] : "docs/preview";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "preview: cannot create %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }

    scriptedReset();
    static App app;  // zero-filled, as the program's records start
    app.kit = openWindow(WINDOW_WIDTH, WINDOW_HEIGHT, WINDOW_BPP, WINDOW_FLAGS);
    app.windowWidth = WINDOW_WIDTH;
    app.windowHeight = WINDOW_HEIGHT;
    app.workAreaWidth = 1280;
    app.workAreaHeight = 800;
    initCat(app.kit, &app.random, &app.cat, app.workAreaWidth, app.workAreaHeight);
    // Middle of the work area, so the window never stops at an edge.
    app.cat.x = app.workAreaWidth / 2;
    app.cat.y = app.workAreaHeight / 2;
    setUpFood(&app.food);
    buildFoodSheet(app.kit, &app.food);
    if (!app.cat.sheets[0] || !app.cat.sheets[1] || !app.food.sheets[0]) {
        std::fprintf(stderr, "preview: out of memory for the sheets\n");
        return 1;
    }

    bool ok = writeFoodSheet(folder, app.food);
    static Strip strips[SEQUENCE_COUNT];
    for (int s = 0; s < SEQUENCE_COUNT && ok; s++) ok = startStrip(&strips[s], s, app.cat.sequences[s]);
    for (int look = 0; look < SAMPLE_LOOK_COUNT && ok; look++) {
        recolourSheets(app.kit, &app.cat, &SAMPLE_LOOKS[look].appearance);
        ok = writeCatSheets(folder, SAMPLE_LOOKS[look].name, app.cat);
        for (int s = 0; s < SEQUENCE_COUNT; s++) drawStripLook(&app, &strips[s], s, look);
    }
    for (int s = 0; s < SEQUENCE_COUNT && ok; s++) {
        char name[64];
        std::snprintf(name, sizeof name, "strip_%02d_%s.png", s, SEQUENCE_NAMES[s]);
        ok = writeImage(folder, name, strips[s].image);
    }

    for (Strip& strip : strips) destroyImage(strip.image);
    releaseActors(&app.cat, &app.food);
    closeWindow(app.kit);
    if (!ok) {
        std::fprintf(stderr, "preview: failed\n");
        return 1;
    }
    return 0;
}
