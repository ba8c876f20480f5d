// Checks on the cat's meow: the committed WAV is the exact file the program
// embeds, so its header must be what the sound player expects, its level must
// neither clip nor vanish, and it must still be what the synthesiser makes
// (a stale asset would silently ship an old sound). The last checks listen for
// what makes it a meow rather than a beep: a soft start and end, a pitch that
// rises and falls, and a vowel that darkens from "i" to "ow".
#include "tools/meow_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifndef PURRLIX_SOURCE_DIR
#error "PURRLIX_SOURCE_DIR must name the project's root directory"
#endif

namespace {

constexpr double PI = 3.14159265358979323846;

std::vector<uint8_t> readCommittedMeow() {
    std::vector<uint8_t> bytes;
    std::string path = std::string(PURRLIX_SOURCE_DIR) + "/assets/meow.wav";
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return bytes;
    uint8_t buffer[1024];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(in);
    return bytes;
}

std::vector<uint8_t> generateMeow() {
    std::vector<uint8_t> bytes(MEOW_FILE_BYTES);
    makeMeowWav(bytes.data());
    return bytes;
}

uint32_t le16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (uint32_t)b[at + 1] << 8; }
uint32_t le32(const std::vector<uint8_t>& b, size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }

std::vector<int> samplesOf(const std::vector<uint8_t>& file) {
    std::vector<int> samples;
    for (size_t at = 44; at + 1 < file.size(); at += 2) samples.push_back((int16_t)le16(file, at));
    return samples;
}

int peakOf(const std::vector<int>& samples, size_t from, size_t to) {
    int peak = 0;
    for (size_t i = from; i < to && i < samples.size(); ++i) peak = std::max(peak, std::abs(samples[i]));
    return peak;
}

// Fundamental frequency of 256 samples centred at `centre`, by autocorrelation.
// The shortest lag that comes close to the best one wins, so a period is not
// mistaken for two (an octave too low).
double pitchAt(const std::vector<int>& samples, size_t centre) {
    const size_t length = 256;
    size_t start = centre - length / 2;
    const int shortestLag = MEOW_SAMPLE_RATE / 1200, longestLag = MEOW_SAMPLE_RATE / 300;
    std::vector<double> correlation(longestLag + 1, 0.0);
    double best = 0;
    for (int lag = shortestLag; lag <= longestLag; ++lag) {
        double sum = 0, energyA = 0, energyB = 0;
        for (size_t i = 0; i + lag < length; ++i) {
            double a = samples[start + i], b = samples[start + i + lag];
            sum += a * b, energyA += a * a, energyB += b * b;
        }
        correlation[lag] = sum / std::sqrt(energyA * energyB + 1.0);
        best = std::max(best, correlation[lag]);
    }
    for (int lag = shortestLag + 1; lag < longestLag; ++lag)
        if (correlation[lag] >= 0.9 * best && correlation[lag] >= correlation[lag - 1] &&
            correlation[lag] >= correlation[lag + 1])
            return (double)MEOW_SAMPLE_RATE / lag;
    return 0;
}

// Spectral centroid in Hz of 256 Hann-windowed samples centred at `centre`:
// high for a bright front vowel, low for a dark rounded one.
double centroidAt(const std::vector<int>& samples, size_t centre) {
    const int length = 256;
    size_t start = centre - length / 2;
    double weighted = 0, total = 0;
    for (int bin = 1; bin < length / 2; ++bin) {
        double re = 0, im = 0;
        for (int i = 0; i < length; ++i) {
            double window = 0.5 - 0.5 * std::cos(2 * PI * i / (length - 1));
            double x = samples[start + i] * window;
            re += x * std::cos(2 * PI * bin * i / length);
            im -= x * std::sin(2 * PI * bin * i / length);
        }
        double power = re * re + im * im;
        weighted += power * bin * MEOW_SAMPLE_RATE / length;
        total += power;
    }
    return total > 0 ? weighted / total : 0;
}

}  // namespace

// The header is read field by field from raw bytes, independently of the encoder,
// both in the committed file and in a fresh synthesis.
TEST(Meow, HeaderFieldsAndLengths) {
    struct Field {
        const char* name;
        size_t offset;
        int width;  // 0: a four-character tag
        uint32_t value;
        const char* tag;
    };
    const Field fields[] = {
        {"RIFF tag", 0, 0, 0, "RIFF"},     {"RIFF size", 4, 4, 4548, nullptr},
        {"WAVE tag", 8, 0, 0, "WAVE"},     {"fmt tag", 12, 0, 0, "fmt "},
        {"fmt size", 16, 4, 16, nullptr},  {"format (PCM)", 20, 2, 1, nullptr},
        {"channels", 22, 2, 1, nullptr},   {"sample rate", 24, 4, 8000, nullptr},
        {"byte rate", 28, 4, 16000, nullptr}, {"block align", 32, 2, 2, nullptr},
        {"bits", 34, 2, 16, nullptr},      {"data tag", 36, 0, 0, "data"},
        {"data size", 40, 4, 4512, nullptr},
    };
    struct Source {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Source sources[] = {{"assets/meow.wav", readCommittedMeow()}, {"synthesised", generateMeow()}};
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        ASSERT_EQ(source.bytes.size(), 4556u);
        for (const Field& field : fields) {
            if (field.width == 0)
                EXPECT_EQ(std::string(source.bytes.begin() + field.offset, source.bytes.begin() + field.offset + 4),
                          field.tag)
                    << field.name;
            else if (field.width == 2)
                EXPECT_EQ(le16(source.bytes, field.offset), field.value) << field.name;
            else
                EXPECT_EQ(le32(source.bytes, field.offset), field.value) << field.name;
        }
        EXPECT_EQ(le32(source.bytes, 4) + 8, source.bytes.size());
        EXPECT_EQ(le32(source.bytes, 40) + 44, source.bytes.size());
    }
}

TEST(Meow, CommittedFileMatchesTheSynthesiser) {
    std::vector<uint8_t> committed = readCommittedMeow();
    std::vector<uint8_t> fresh = generateMeow();
    ASSERT_EQ(committed.size(), fresh.size()) << "regenerate with: make_meow assets/meow.wav";
    size_t firstDifference = committed.size();
    for (size_t i = 0; i < committed.size() && firstDifference == committed.size(); ++i)
        if (committed[i] != fresh[i]) firstDifference = i;
    EXPECT_EQ(firstDifference, committed.size())
        << "assets/meow.wav is stale from byte " << firstDifference << "; regenerate with: make_meow assets/meow.wav";
}

// Between -6 and -1 dBFS: loud enough to be heard over a desktop, with headroom
// so that players which resample or mix do not clip it.
TEST(Meow, PeakLevelHasHeadroom) {
    std::vector<int> samples = samplesOf(readCommittedMeow());
    ASSERT_EQ(samples.size(), (size_t)MEOW_SAMPLE_COUNT);
    int peak = peakOf(samples, 0, samples.size());
    double peakDb = 20 * std::log10(peak / 32768.0);
    EXPECT_GE(peakDb, -6.0);
    EXPECT_LE(peakDb, -1.0);
}

TEST(Meow, StartsAndEndsSoftly) {
    std::vector<int> samples = samplesOf(readCommittedMeow());
    ASSERT_EQ(samples.size(), (size_t)MEOW_SAMPLE_COUNT);
    int peak = peakOf(samples, 0, samples.size());
    // The first 5 ms stay well under the peak (no click on the onset) ...
    EXPECT_LT(peakOf(samples, 0, 40), peak / 10);
    // ... and the sound fades out instead of being cut off.
    EXPECT_LT(peakOf(samples, samples.size() - 40, samples.size()), peak / 20);
    EXPECT_LE(std::abs(samples.back()), 2);
}

// A meow slides up and back down; a beep holds one pitch.
TEST(Meow, PitchRisesThenFalls) {
    std::vector<int> samples = samplesOf(readCommittedMeow());
    ASSERT_EQ(samples.size(), (size_t)MEOW_SAMPLE_COUNT);
    double start = pitchAt(samples, MEOW_SAMPLE_COUNT * 12 / 100);
    double middle = pitchAt(samples, MEOW_SAMPLE_COUNT * 45 / 100);
    double end = pitchAt(samples, MEOW_SAMPLE_COUNT * 88 / 100);
    EXPECT_GT(start, 450);
    EXPECT_LT(start, 680);
    EXPECT_GT(middle, 720);
    EXPECT_LT(middle, 900);
    EXPECT_GT(end, 380);
    EXPECT_LT(end, 600);
    EXPECT_GT(middle - start, 100);
    EXPECT_GT(middle - end, 200);
}

// "mi" is bright (high second formant), "ow" is dark.
TEST(Meow, VowelDarkensFromMiToOw) {
    std::vector<int> samples = samplesOf(readCommittedMeow());
    ASSERT_EQ(samples.size(), (size_t)MEOW_SAMPLE_COUNT);
    double early = centroidAt(samples, MEOW_SAMPLE_COUNT * 10 / 100);
    double late = centroidAt(samples, MEOW_SAMPLE_COUNT * 88 / 100);
    EXPECT_GT(early, late + 400) << "early " << early << " Hz, late " << late << " Hz";
}
