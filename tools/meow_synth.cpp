// meow_synth.cpp - a source-filter meow in integer fixed point.
//
// A cat's meow is a voiced call: a buzzy harmonic source whose pitch slides up
// and back down, filtered by a mouth that opens ("mi" -> "a") and then closes
// and rounds ("ow"). The voice below is a band-limited sum of all harmonics
// (falling at 3 dB per octave) with a little vibrato, cycle-to-cycle jitter and
// breath noise, sent through three resonators in cascade whose centre
// frequencies follow the vowel glide. Integers only: floating-point libraries
// differ in their last bits between platforms, and the committed WAV must be
// reproducible anywhere.
#include "tools/meow_synth.h"

namespace {

constexpr int64_t ONE_Q30 = int64_t{1} << 30;
constexpr int64_t ONE_Q16 = int64_t{1} << 16;
constexpr int64_t PI_Q30 = 3373259426;       // pi * 2^30
constexpr int64_t HALF_PI_Q30 = 1686629713;  // pi / 2 * 2^30

// Frequencies travel in Hz * 256 (Q8) so that slow glides do not step audibly.
constexpr int64_t hzQ8(int64_t hz) { return hz * 256; }

// Upper limit of the voice's harmonics: the Nyquist frequency is 4000 Hz, and
// harmonics fade out over the band below the limit rather than switch off, so
// that the pitch glide does not make them click in and out.
constexpr int64_t HARMONIC_LIMIT_Q8 = hzQ8(3800);
constexpr int64_t HARMONIC_FADE_Q8 = hzQ8(500);
constexpr int MAX_HARMONICS = 12;
// Harmonic k at 1/sqrt(k) (-3 dB per octave): brighter and more nasal than a
// plain sawtooth, which heard through the "a" resonance comes out too pure.
constexpr int64_t HARMONIC_LEVEL_PER_1000[MAX_HARMONICS] = {1000, 707, 577, 500, 447, 408, 378, 354, 333, 316, 302, 289};

constexpr int ATTACK_SAMPLES = 200;  // 25 ms: a soft onset, as the "m" opens
constexpr int DECAY_START_PERMILLE = 560;

constexpr int64_t VIBRATO_HZ_Q8 = hzQ8(6);
constexpr int64_t VIBRATO_DEPTH_PER_100000 = 1200;  // +-1.2 %
constexpr int JITTER_PER_100000 = 450;              // +-0.45 % per glottal cycle
constexpr int64_t BREATH_LEVEL_PER_1000 = 45;

// Rounded fixed-point product of two Q30 numbers (or a Q30 with any Qn: the
// result keeps the other factor's scale). Right shifts of negative values are
// arithmetic in C++20, so this rounds identically everywhere.
int64_t mulQ30(int64_t a, int64_t b) { return (a * b + (ONE_Q30 >> 1)) >> 30; }

// sin(2 pi * phase / 2^32) in Q30, from a Taylor series on one quadrant; the
// error is far below the 16-bit output's resolution.
int64_t sinQ30(uint32_t phase) {
    uint32_t quadrant = phase >> 30;
    int64_t within = phase & 0x3FFFFFFF;
    if (quadrant & 1) within = ONE_Q30 - within;
    int64_t theta = mulQ30(within, HALF_PI_Q30);
    int64_t thetaSquared = mulQ30(theta, theta);
    const int64_t divisors[] = {156, 110, 72, 42, 20, 6};
    int64_t series = ONE_Q30;
    for (int64_t divisor : divisors) series = ONE_Q30 - mulQ30(thetaSquared, series) / divisor;
    int64_t value = mulQ30(theta, series);
    return quadrant >= 2 ? -value : value;
}

int64_t cosQ30(uint32_t phase) { return sinQ30(phase + 0x40000000u); }

// exp(-x) for a small Q30 x (the widest bandwidth gives about 0.1).
int64_t expNegQ30(int64_t x) {
    int64_t series = ONE_Q30;
    for (int64_t divisor = 8; divisor >= 1; --divisor) series = ONE_Q30 - mulQ30(x, series) / divisor;
    return series;
}

// The phase advance per sample of a Q8 frequency, as a fraction of 2^32.
uint32_t phaseStep(int64_t frequencyQ8) {
    return (uint32_t)((frequencyQ8 << 24) / MEOW_SAMPLE_RATE);
}

// Deterministic pseudo-random numbers: the same meow on every run and machine.
uint32_t nextRandom(uint32_t* state) {
    *state = *state * 1664525u + 1013904223u;
    return *state;
}

// A point of a glide: at `permille` of the sound's length the value is `value`.
struct GlidePoint {
    int permille;
    int value;
};

// The glide's value at `positionQ16` (0 .. 1 over the sound), times 256, easing
// in and out of every point (smoothstep) so that the sweeps have no corners a
// listener would hear as a step.
template <int N>
int64_t glideQ8(const GlidePoint (&points)[N], int64_t positionQ16) {
    int segment = 0;
    while (segment < N - 2 && positionQ16 * 1000 >= points[segment + 1].permille * ONE_Q16) ++segment;
    const GlidePoint& from = points[segment];
    const GlidePoint& to = points[segment + 1];
    int64_t start = from.permille * ONE_Q16 / 1000;
    int64_t end = to.permille * ONE_Q16 / 1000;
    int64_t t = (positionQ16 - start) * ONE_Q16 / (end - start);
    if (t < 0) t = 0;
    if (t > ONE_Q16) t = ONE_Q16;
    int64_t eased = t * t * (3 * ONE_Q16 - 2 * t) / (ONE_Q16 * ONE_Q16);
    return hzQ8(from.value) + (hzQ8(to.value - from.value) * eased) / ONE_Q16;
}

// Fundamental: starts at a plaintive 500 Hz, climbs to about 800 Hz as the mouth
// opens, then sinks below the start as the call trails off.
constexpr GlidePoint PITCH[] = {{0, 500}, {120, 600}, {360, 800}, {520, 760}, {780, 560}, {1000, 450}};
// First formant (mouth opening): closed "m/i", wide "a", rounding "ow".
constexpr GlidePoint FORMANT1[] = {{0, 380}, {150, 420}, {420, 900}, {600, 850}, {850, 560}, {1000, 500}};
// Second formant (tongue front/back): front "i" high, falling through "a" to "o/u".
constexpr GlidePoint FORMANT2[] = {{0, 2200}, {150, 2200}, {420, 1500}, {700, 1100}, {1000, 900}};
// Third formant: gives the "i" its edge and relaxes with the vowel.
constexpr GlidePoint FORMANT3[] = {{0, 3000}, {300, 2900}, {1000, 2600}};
// Vocal effort in thousandths: the closed "mi" passes little of the voice, so it
// is pushed harder to stay audible next to the open "a".
constexpr GlidePoint EFFORT[] = {{0, 2600}, {150, 2300}, {400, 1000}, {1000, 1000}};
constexpr int BANDWIDTH1_HZ = 110;
constexpr int BANDWIDTH2_HZ = 160;
constexpr int BANDWIDTH3_HZ = 260;

// Two-pole resonator with unity gain at 0 Hz, so cascading them keeps the
// natural balance between formants.
struct Resonator {
    int64_t previous;
    int64_t beforePrevious;
};

int64_t resonate(Resonator* resonator, int64_t input, int64_t frequencyQ8, int64_t bandwidthHz) {
    int64_t radius = expNegQ30(bandwidthHz * PI_Q30 / MEOW_SAMPLE_RATE);
    int64_t b = 2 * mulQ30(radius, cosQ30(phaseStep(frequencyQ8)));
    int64_t c = -mulQ30(radius, radius);
    int64_t a = ONE_Q30 - b - c;
    int64_t output = mulQ30(a, input) + mulQ30(b, resonator->previous) + mulQ30(c, resonator->beforePrevious);
    resonator->beforePrevious = resonator->previous;
    resonator->previous = output;
    return output;
}

// Loudness over time: eased attack, full voice, then an eased fall to silence
// that reaches exactly zero on the last sample, so playback ends without a click.
int64_t envelopeQ16(int n) {
    int64_t level = ONE_Q16;
    if (n < ATTACK_SAMPLES) {
        int64_t t = (int64_t)n * ONE_Q16 / ATTACK_SAMPLES;
        level = t * t * (3 * ONE_Q16 - 2 * t) / (ONE_Q16 * ONE_Q16);
    }
    int decayStart = MEOW_SAMPLE_COUNT * DECAY_START_PERMILLE / 1000;
    if (n > decayStart) {
        int64_t t = (int64_t)(n - decayStart) * ONE_Q16 / (MEOW_SAMPLE_COUNT - 1 - decayStart);
        int64_t eased = t * t * (3 * ONE_Q16 - 2 * t) / (ONE_Q16 * ONE_Q16);
        int64_t remaining = ONE_Q16 - eased;
        level = level * remaining / ONE_Q16;
    }
    return level;
}

void putLe16(uint8_t* at, uint32_t value) {
    at[0] = (uint8_t)(value & 0xFF);
    at[1] = (uint8_t)((value >> 8) & 0xFF);
}

void putLe32(uint8_t* at, uint32_t value) {
    putLe16(at, value & 0xFFFF);
    putLe16(at + 2, value >> 16);
}

}  // namespace

void synthesiseMeow(int16_t samples[MEOW_SAMPLE_COUNT]) {
    int64_t voice[MEOW_SAMPLE_COUNT];  // before normalising
    uint32_t random = 0x6D656F77u;     // fixed seed: the same meow every time
    uint32_t voicePhase = 0;
    uint32_t vibratoPhase = 0x40000000u;  // start on a crest: the call opens slightly sharp
    int64_t jitterQ30 = 0;
    Resonator formant1 = {0, 0}, formant2 = {0, 0}, formant3 = {0, 0};
    int64_t highPassIn = 0, highPassOut = 0;
    // One-pole high-pass near 60 Hz: removes the slow drift that the envelope and
    // the unity-DC resonators would otherwise pass to the speaker.
    const int64_t highPassPole = ONE_Q30 - 2 * PI_Q30 * 60 / MEOW_SAMPLE_RATE;

    for (int n = 0; n < MEOW_SAMPLE_COUNT; ++n) {
        int64_t position = (int64_t)n * ONE_Q16 / (MEOW_SAMPLE_COUNT - 1);

        int64_t pitch = glideQ8(PITCH, position);
        int64_t wobble = mulQ30(sinQ30(vibratoPhase), VIBRATO_DEPTH_PER_100000 * ONE_Q30 / 100000) + jitterQ30;
        pitch += mulQ30(pitch, wobble);
        vibratoPhase += phaseStep(VIBRATO_HZ_Q8);

        int64_t source = 0;
        for (int k = 1; k <= MAX_HARMONICS; ++k) {
            int64_t room = HARMONIC_LIMIT_Q8 - k * pitch;
            if (room <= 0) break;
            int64_t weightQ16 = room >= HARMONIC_FADE_Q8 ? ONE_Q16 : room * ONE_Q16 / HARMONIC_FADE_Q8;
            source += sinQ30(voicePhase * (uint32_t)k) * weightQ16 / ONE_Q16 * HARMONIC_LEVEL_PER_1000[k - 1] / 1000;
        }
        source >>= 14;  // Q30 sum of about +-2 down to about +-2^17

        // Breath: white noise (+-2^15, scaled 4x to the voice's range) under the tone.
        int64_t noise = (int64_t)(nextRandom(&random) >> 16) - 32768;
        source += noise * 4 * BREATH_LEVEL_PER_1000 / 1000;

        uint32_t step = phaseStep(pitch);
        if (voicePhase + step < voicePhase) {  // a new glottal cycle: pick its jitter
            int64_t r = (int64_t)(nextRandom(&random) >> 8) % (2 * JITTER_PER_100000 + 1) - JITTER_PER_100000;
            jitterQ30 = r * ONE_Q30 / 100000;
        }
        voicePhase += step;

        int64_t shaped = resonate(&formant1, source, glideQ8(FORMANT1, position), BANDWIDTH1_HZ);
        shaped = resonate(&formant2, shaped, glideQ8(FORMANT2, position), BANDWIDTH2_HZ);
        shaped = resonate(&formant3, shaped, glideQ8(FORMANT3, position), BANDWIDTH3_HZ);

        highPassOut = shaped - highPassIn + mulQ30(highPassPole, highPassOut);
        highPassIn = shaped;

        int64_t effortQ8 = glideQ8(EFFORT, position);  // thousandths * 256
        voice[n] = highPassOut * envelopeQ16(n) / ONE_Q16 * effortQ8 / (1000 * 256);
    }

    int64_t peak = 1;
    for (int n = 0; n < MEOW_SAMPLE_COUNT; ++n) {
        int64_t magnitude = voice[n] < 0 ? -voice[n] : voice[n];
        if (magnitude > peak) peak = magnitude;
    }
    for (int n = 0; n < MEOW_SAMPLE_COUNT; ++n) {
        int64_t scaled = voice[n] * MEOW_PEAK * 2;
        int64_t rounded = (scaled >= 0 ? scaled + peak : scaled - peak) / (2 * peak);
        samples[n] = (int16_t)rounded;
    }
}

void encodeMeowWav(const int16_t samples[MEOW_SAMPLE_COUNT], uint8_t file[MEOW_FILE_BYTES]) {
    const int channels = 1;
    const int blockAlign = channels * MEOW_BITS_PER_SAMPLE / 8;
    file[0] = 'R', file[1] = 'I', file[2] = 'F', file[3] = 'F';
    putLe32(file + 4, MEOW_FILE_BYTES - 8);
    file[8] = 'W', file[9] = 'A', file[10] = 'V', file[11] = 'E';
    file[12] = 'f', file[13] = 'm', file[14] = 't', file[15] = ' ';
    putLe32(file + 16, 16);  // size of the PCM format block
    putLe16(file + 20, 1);   // PCM
    putLe16(file + 22, channels);
    putLe32(file + 24, MEOW_SAMPLE_RATE);
    putLe32(file + 28, MEOW_SAMPLE_RATE * blockAlign);
    putLe16(file + 32, blockAlign);
    putLe16(file + 34, MEOW_BITS_PER_SAMPLE);
    file[36] = 'd', file[37] = 'a', file[38] = 't', file[39] = 'a';
    putLe32(file + 40, MEOW_DATA_BYTES);
    for (int n = 0; n < MEOW_SAMPLE_COUNT; ++n) putLe16(file + MEOW_HEADER_BYTES + 2 * n, (uint16_t)samples[n]);
}

void makeMeowWav(uint8_t file[MEOW_FILE_BYTES]) {
    int16_t samples[MEOW_SAMPLE_COUNT];
    synthesiseMeow(samples);
    encodeMeowWav(samples, file);
}
