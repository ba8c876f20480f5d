// x11_sound.cpp - the meow through ALSA: a sound thread, started with the first
// meow, plays the WAVE bytes while the program goes on.
#include <alsa/asoundlib.h>
#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <pthread.h>
#include <cstdint>
#include <cstring>
#include "platform/x11/x11.h"

// µs of buffering asked of ALSA: short enough that the meow starts at once.
constexpr unsigned SOUND_LATENCY_US = 100000;
// Samples go to ALSA this many a second, so a new meow is seen between two
// pieces; and while the last piece plays out, the thread looks this often.
constexpr unsigned PIECES_PER_SECOND = 50;
constexpr unsigned PLAY_OUT_CHECK_US = 5000;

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
    int pending;       // a meow asked for and not yet begun: it cuts the one playing short
    int noDevice;      // the device could not be opened: stay silent from now on
    const uint8_t* wave;
    size_t size;
};

// ALSA is loaded with the first meow, not linked: its code and its parsed
// configuration would otherwise be a fifth of the program's resident memory for
// a sound that plays once in a while, or never where there is no device.
struct AlsaCalls {
    void* library;
    decltype(&snd_pcm_open) pcmOpen;
    decltype(&snd_pcm_set_params) pcmSetParams;
    decltype(&snd_pcm_writei) pcmWritei;
    decltype(&snd_pcm_recover) pcmRecover;
    decltype(&snd_pcm_drain) pcmDrain;
    decltype(&snd_pcm_drop) pcmDrop;
    decltype(&snd_pcm_delay) pcmDelay;
    decltype(&snd_pcm_close) pcmClose;
    decltype(&snd_config_update_free_global) configFree;
    decltype(&snd_lib_error_set_handler) setErrorHandler;
};

static AlsaCalls alsa;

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

// Whether ALSA's default device could reach anything: a sound card's playback
// node, a sound server's socket, or a configuration of the user's or the
// system's that may route elsewhere. Without any of them, opening the device
// only parses ALSA's configuration - most of a megabyte, for nothing.
static bool soundMayExist() {
    bool found = false;
    if (DIR* dir = opendir("/dev/snd")) {
        while (dirent* e = readdir(dir)) {
            size_t n = std::strlen(e->d_name);
            if (std::strncmp(e->d_name, "pcmC", 4) == 0 && n > 0 && e->d_name[n - 1] == 'p') found = true;
        }
        closedir(dir);
    }
    if (found || std::getenv("PULSE_SERVER") || std::getenv("ALSA_CONFIG_PATH")) return true;
    char path[512];
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* home = std::getenv("HOME");
    if (runtime && runtime[0]) {
        std::snprintf(path, sizeof path, "%s/pulse/native", runtime);
        if (access(path, F_OK) == 0) return true;
        std::snprintf(path, sizeof path, "%s/pipewire-0", runtime);
        if (access(path, F_OK) == 0) return true;
    }
    if (home && home[0]) {
        std::snprintf(path, sizeof path, "%s/.asoundrc", home);
        if (access(path, F_OK) == 0) return true;
    }
    return access("/etc/asound.conf", F_OK) == 0;
}

// True when every call was found; the library stays loaded from then on.
static bool loadAlsa() {
    if (alsa.library) return true;
    if (!soundMayExist()) return false;
    void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    alsa.pcmOpen = (decltype(alsa.pcmOpen))dlsym(lib, "snd_pcm_open");
    alsa.pcmSetParams = (decltype(alsa.pcmSetParams))dlsym(lib, "snd_pcm_set_params");
    alsa.pcmWritei = (decltype(alsa.pcmWritei))dlsym(lib, "snd_pcm_writei");
    alsa.pcmRecover = (decltype(alsa.pcmRecover))dlsym(lib, "snd_pcm_recover");
    alsa.pcmDrain = (decltype(alsa.pcmDrain))dlsym(lib, "snd_pcm_drain");
    alsa.pcmDrop = (decltype(alsa.pcmDrop))dlsym(lib, "snd_pcm_drop");
    alsa.pcmDelay = (decltype(alsa.pcmDelay))dlsym(lib, "snd_pcm_delay");
    alsa.pcmClose = (decltype(alsa.pcmClose))dlsym(lib, "snd_pcm_close");
    alsa.configFree = (decltype(alsa.configFree))dlsym(lib, "snd_config_update_free_global");
    alsa.setErrorHandler = (decltype(alsa.setErrorHandler))dlsym(lib, "snd_lib_error_set_handler");
    if (!alsa.pcmOpen || !alsa.pcmSetParams || !alsa.pcmWritei || !alsa.pcmRecover || !alsa.pcmDrain || !alsa.pcmDrop || !alsa.pcmDelay ||
        !alsa.pcmClose || !alsa.configFree || !alsa.setErrorHandler) {
        dlclose(lib);
        return false;
    }
    alsa.library = lib;
    alsa.setErrorHandler(quietAlsa);
    return true;
}

// Whether a newer meow waits: the one playing then stops where it is.
static bool newerMeow() {
    pthread_mutex_lock(&player.lock);
    bool newer = player.pending != 0;
    pthread_mutex_unlock(&player.lock);
    return newer;
}

static void playOnce(const WaveFormat* f) {
    snd_pcm_t* pcm = nullptr;
    if (alsa.pcmOpen(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
        player.noDevice = 1;
        // Silent from now on: the parsed configuration and the library itself
        // go back, and so do the freed heap pages.
        alsa.configFree();
        dlclose(alsa.library);
        alsa.library = nullptr;
        malloc_trim(0);
        return;
    }
    snd_pcm_format_t format = f->bits == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
    if (alsa.pcmSetParams(pcm, format, SND_PCM_ACCESS_RW_INTERLEAVED, (unsigned)f->channels, f->rate, 1,
                           SOUND_LATENCY_US) == 0) {
        size_t frameBytes = (size_t)f->channels * (size_t)f->bits / 8;
        snd_pcm_uframes_t frames = f->bytes / frameBytes;
        snd_pcm_uframes_t piece = f->rate / PIECES_PER_SECOND + 1;
        const uint8_t* at = f->samples;
        // A second meow replaces this one, as on Windows: it is never queued behind it.
        bool cut = false;
        while (frames > 0 && !(cut = newerMeow())) {
            snd_pcm_sframes_t written = alsa.pcmWritei(pcm, at, frames < piece ? frames : piece);
            if (written < 0) written = alsa.pcmRecover(pcm, (int)written, 1) < 0 ? -1 : 0;
            if (written < 0) break;
            frames -= (snd_pcm_uframes_t)written;
            at += (size_t)written * frameBytes;
        }
        // What is still buffered plays out unless a newer meow comes meanwhile.
        snd_pcm_sframes_t left = 0;
        while (!cut && alsa.pcmDelay(pcm, &left) == 0 && left > 0) {
            cut = newerMeow();
            if (!cut) usleep(PLAY_OUT_CHECK_US);
        }
        if (cut) alsa.pcmDrop(pcm);
        else alsa.pcmDrain(pcm);
    }
    alsa.pcmClose(pcm);
    alsa.configFree();
}

static void* soundThread(void*) {
    pthread_mutex_lock(&player.lock);
    for (;;) {
        while (player.pending == 0) pthread_cond_wait(&player.wake, &player.lock);
        player.pending = 0;
        WaveFormat f{};
        bool ok = !player.noDevice && parseWave(player.wave, player.size, &f);
        pthread_mutex_unlock(&player.lock);
        if (ok && !loadAlsa()) {
            // No device to reach, or no ALSA library: silent from now on.
            ok = false;
            pthread_mutex_lock(&player.lock);
            player.noDevice = 1;
            pthread_mutex_unlock(&player.lock);
        }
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
