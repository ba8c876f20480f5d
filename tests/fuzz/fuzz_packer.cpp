// fuzz_packer.cpp - any text through the asset packer, as cat art and as food
// art. Each answer is either a sheet that packs to a resource of the layout's
// size and reads back the same, or a diagnostic that points into the text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>
#include "tools/artpack.h"

namespace {

using namespace artpack;

[[noreturn]] void failWith(const char* what, Kind kind, const std::string& detail) {
    std::fprintf(stderr, "fuzz_packer (%s): %s: %s\n", kind == Kind::Cat ? "cat" : "food", what, detail.c_str());
    std::abort();
}

// Length of each line as the packer counts them (1-based; the text after the
// last '\n' is a line too, empty or not).
std::vector<size_t> lineLengths(std::string_view text) {
    std::vector<size_t> lengths{0};
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        lengths.push_back(end - pos);
        pos = end + 1;
    }
    return lengths;
}

void checkPacked(Kind kind, const Sheet& sheet) {
    Layout layout = layoutOf(kind);
    if (sheet.width != layoutWidth(layout) || sheet.height != layoutHeight(layout) ||
        sheet.pixels.size() != size_t(sheet.width) * size_t(sheet.height))
        failWith("sheet of the wrong size", kind, std::to_string(sheet.width) + "x" + std::to_string(sheet.height));
    std::vector<uint8_t> bytes = encodeImage(sheet);
    if (bytes.size() != layoutByteSize(layout)) failWith("resource of the wrong size", kind, std::to_string(bytes.size()));
    Sheet back;
    back.kind = kind;
    std::string error;
    if (!decodeImage(bytes, back, error)) failWith("packed resource does not read back", kind, error);
    if (back.width != sheet.width || back.height != sheet.height || back.pixels != sheet.pixels)
        failWith("packed resource reads back different", kind, "");
}

void checkDiagnostic(Kind kind, std::string_view text, const Diagnostic& d) {
    const std::string name = kind == Kind::Cat ? "cat.art" : "food.art";
    std::vector<size_t> lengths = lineLengths(text);
    size_t lines = lengths.size() - 1;
    std::string shown = formatDiagnostic(d);
    if (d.file != name || d.message.empty()) failWith("diagnostic names no file or says nothing", kind, shown);
    // Line 0 (the file as a whole) only when there is no line to name.
    if (d.line < 0 || size_t(d.line) > lines || (d.line == 0 && lines > 0))
        failWith("diagnostic line outside the text", kind, shown + " (" + std::to_string(lines) + " lines)");
    // A column may sit one past the line's end (something missing there).
    if (d.column < 0 || (d.line > 0 && size_t(d.column) > lengths[size_t(d.line)] + 1))
        failWith("diagnostic column outside its line", kind, shown);
    std::string prefix = name + ":" + std::to_string(d.line);
    if (d.line > 0 && shown.compare(0, prefix.size(), prefix) != 0) failWith("diagnostic shown without its line", kind, shown);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text((const char*)data, size);
    for (Kind kind : {Kind::Cat, Kind::Food}) {
        Sheet sheet;
        Diagnostic error;
        if (parseArt(kind, text, kind == Kind::Cat ? "cat.art" : "food.art", sheet, error))
            checkPacked(kind, sheet);
        else
            checkDiagnostic(kind, text, error);
    }
    return 0;
}
