// fake_alsa.cpp - a stand-in for libasound.so.2 that plays in real time into
// nothing and keeps a log of what it was asked, so the meow's player can be
// watched without a sound card. Writes take as long as their samples would
// play; drain returns at once (nothing is buffered); delay reports nothing left.
#include <alsa/asoundlib.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>
#include <cstring>

extern "C" {

struct FakeAlsaEvent {
    char what[8];   // "open", "write", "drop", "drain", "close"
    double time;    // s, monotonic
    long frames;    // for "write"
};

constexpr int FAKE_ALSA_EVENTS = 4096;
static FakeAlsaEvent events[FAKE_ALSA_EVENTS];
static int eventCount = 0;
static unsigned rate = 1;
static pthread_mutex_t logLock = PTHREAD_MUTEX_INITIALIZER;

static double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static void note(const char* what, long frames) {
    pthread_mutex_lock(&logLock);
    if (eventCount < FAKE_ALSA_EVENTS) {
        FakeAlsaEvent& e = events[eventCount++];
        std::strncpy(e.what, what, sizeof e.what - 1);
        e.time = now();
        e.frames = frames;
    }
    pthread_mutex_unlock(&logLock);
}

// For the test: a copy of the log so far, and emptying it.
int fakeAlsaEvents(FakeAlsaEvent* out, int capacity) {
    pthread_mutex_lock(&logLock);
    int n = eventCount < capacity ? eventCount : capacity;
    std::memcpy(out, events, sizeof(FakeAlsaEvent) * (size_t)n);
    pthread_mutex_unlock(&logLock);
    return n;
}

void fakeAlsaClear() {
    pthread_mutex_lock(&logLock);
    eventCount = 0;
    pthread_mutex_unlock(&logLock);
}

int snd_pcm_open(snd_pcm_t** pcm, const char*, snd_pcm_stream_t, int) {
    *pcm = (snd_pcm_t*)&rate;
    note("open", 0);
    return 0;
}

int snd_pcm_set_params(snd_pcm_t*, snd_pcm_format_t, snd_pcm_access_t, unsigned int, unsigned int r, int,
                       unsigned int) {
    rate = r ? r : 1;
    return 0;
}

snd_pcm_sframes_t snd_pcm_writei(snd_pcm_t*, const void*, snd_pcm_uframes_t frames) {
    note("write", (long)frames);
    usleep((useconds_t)((double)frames * 1e6 / rate));
    return (snd_pcm_sframes_t)frames;
}

int snd_pcm_recover(snd_pcm_t*, int, int) { return 0; }
int snd_pcm_drain(snd_pcm_t*) {
    note("drain", 0);
    return 0;
}
int snd_pcm_drop(snd_pcm_t*) {
    note("drop", 0);
    return 0;
}
int snd_pcm_delay(snd_pcm_t*, snd_pcm_sframes_t* left) {
    *left = 0;
    return 0;
}
int snd_pcm_close(snd_pcm_t*) {
    note("close", 0);
    return 0;
}
int snd_config_update_free_global(void) { return 0; }
int snd_lib_error_set_handler(snd_lib_error_handler_t) { return 0; }

}  // extern "C"
