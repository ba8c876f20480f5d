// x11_sound.cpp - the meow through ALSA: a sound thread, started with the first
// meow, plays the WAVE bytes while the program goes on.
#include <alsa/asoundlib.h>
#include <pthread.h>
#include <cstdint>
#include <cstring>
#include "platform/x11/x11.h"

// µs of buffering asked of ALSA: short enough that the meow starts at once.
constexpr unsigned SOUND_LATENCY_US = 100000;

struct WaveFormat {
    int channels;
    unsigned rate;
    int bits;  // 8 or 16
    const uint8_t* samples;
    size_t bytes;
};

struct SoundPlayer {
    pthread_mutex_t lock;
    pthread_cond_t wake;
    int started;
    int pending;       // meows asked for and not yet begun (at most one waits)
    int noDevice;      // the device could not be opened: stay silent from now on
    const uint8_t* wave;
    size_t size;
};

static SoundPlayer player = {PTHREAD_MUTEX_INITIALIZER, PTHREAD_COND_INITIALIZER, 0, 0, 0, nullptr, 0};

static uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24); }
static uint16_t le16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }

// The fmt and data chunks of a RIFF WAVE; false for anything else.
static bool parseWave(const uint8_t* b, size_t size, WaveFormat* out) {
    if (!b || size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) return false;
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= size) {
        uint32_t length = le32(b + at + 4);
        const uint8_t* body = b + at + 8;
        size_t room = size - (at + 8);
        if (std::memcmp(b + at, "fmt ", 4) == 0 && length >= 16 && room >= 16) {
            if (le16(body) != 1) return false;  // PCM only
            out->channels = le16(body + 2);
            out->rate = le32(body + 4);
            out->bits = le16(body + 14);
            haveFormat = true;
        } else if (std::memcmp(b + at, "data", 4) == 0) {
            out->samples = body;
            out->bytes = length < room ? length : room;
            return haveFormat && (out->bits == 8 || out->bits == 16) && out->channels > 0 && out->rate > 0;
        }
        if (length > room) return false;
        at += 8 + length + (length & 1);
    }
    return false;
}

// ALSA reports to stderr by default; a missing device must not print every meow.
static void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

static void playOnce(const WaveFormat* f) {
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
        player.noDevice = 1;
        // The parsed configuration is sizeable and will not be needed again.
        snd_config_update_free_global();
        return;
    }
    snd_pcm_format_t format = f->bits == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
    if (snd_pcm_set_params(pcm, format, SND_PCM_ACCESS_RW_INTERLEAVED, (unsigned)f->channels, f->rate, 1,
                           SOUND_LATENCY_US) == 0) {
        size_t frameBytes = (size_t)f->channels * (size_t)f->bits / 8;
        snd_pcm_uframes_t frames = f->bytes / frameBytes;
        const uint8_t* at = f->samples;
        while (frames > 0) {
            snd_pcm_sframes_t written = snd_pcm_writei(pcm, at, frames);
            if (written < 0) written = snd_pcm_recover(pcm, (int)written, 1) < 0 ? -1 : 0;
            if (written < 0) break;
            frames -= (snd_pcm_uframes_t)written;
            at += (size_t)written * frameBytes;
        }
        snd_pcm_drain(pcm);
    }
    snd_pcm_close(pcm);
    snd_config_update_free_global();
}

static void* soundThread(void*) {
    snd_lib_error_set_handler(quietAlsa);
    pthread_mutex_lock(&player.lock);
    for (;;) {
        while (player.pending == 0) pthread_cond_wait(&player.wake, &player.lock);
        player.pending = 0;
        WaveFormat f{};
        bool ok = !player.noDevice && parseWave(player.wave, player.size, &f);
        pthread_mutex_unlock(&player.lock);
        if (ok) playOnce(&f);
        pthread_mutex_lock(&player.lock);
    }
    return nullptr;
}

void x11PlayWave(const uint8_t* wave, size_t size) {
    pthread_mutex_lock(&player.lock);
    if (!player.noDevice) {
        player.wave = wave;
        player.size = size;
        player.pending = 1;
        if (!player.started) {
            pthread_t t;
            pthread_attr_t attr;
            pthread_attr_init(&attr);
            pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
            // ALSA needs little stack; keep the thread's reservation small.
            pthread_attr_setstacksize(&attr, 256 * 1024);
            player.started = pthread_create(&t, &attr, soundThread, nullptr) == 0;
            pthread_attr_destroy(&attr);
        }
        pthread_cond_signal(&player.wake);
    }
    pthread_mutex_unlock(&player.lock);
}
