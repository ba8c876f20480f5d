// meow_synth.h - the synthesiser behind assets/meow.wav, the sound the cat makes.
//
// The meow is built from a harmonic voice whose pitch rises and falls, shaped by
// vocal-tract resonances that glide through "mi-a-ow". Everything is computed in
// integer fixed point, so every compiler and platform produces the same bytes and
// the committed file can be checked against a fresh synthesis.
#pragma once
#include <cstdint>

constexpr int MEOW_SAMPLE_RATE = 8000;
constexpr int MEOW_SAMPLE_COUNT = 2256;  // 0.282 s
constexpr int MEOW_BITS_PER_SAMPLE = 16;
constexpr int MEOW_DATA_BYTES = MEOW_SAMPLE_COUNT * 2;
constexpr int MEOW_HEADER_BYTES = 44;
constexpr int MEOW_FILE_BYTES = MEOW_HEADER_BYTES + MEOW_DATA_BYTES;  // 4556
// The loudest sample after normalising: 32768 * 10^(-3/20), i.e. -3 dBFS.
constexpr int MEOW_PEAK = 23198;

// Fills `samples` with the meow, mono 16-bit PCM at MEOW_SAMPLE_RATE.
void synthesiseMeow(int16_t samples[MEOW_SAMPLE_COUNT]);

// Wraps samples in a canonical 44-byte RIFF WAVE header (PCM, mono, 8000 Hz, 16-bit).
void encodeMeowWav(const int16_t samples[MEOW_SAMPLE_COUNT], uint8_t file[MEOW_FILE_BYTES]);

// synthesiseMeow followed by encodeMeowWav: the exact bytes of assets/meow.wav.
void makeMeowWav(uint8_t file[MEOW_FILE_BYTES]);
