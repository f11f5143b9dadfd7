// bench_mixer.cpp -- mixer CPU time per second of audio with all eight voices playing, in
// stereo on the virtual DSP 4 (median of several runs); the target is under 1 ms.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "engine/sound/mixer.h"
#include "engine/sound/sb.h"
#include "engine/video/camera.h"
#include "platform/pc/clock.h"
#include "platform/pc/pc.h"

static const int BENCH_RUNS = 5;
static const int BENCH_SECONDS = 20;
static const double BENCH_TARGET_MS = 1.0;

int main() {
    pc_reset();
    clock_set_stepped(1, 100);
    static const sb_config config = {0x220, 5, 1, 22050};
    if (!sb_init(&config) || !mixer_start(22050)) {
        fprintf(stderr, "bench_mixer: the virtual Sound Blaster did not start\n");
        return 1;
    }

    // Eight looping sounds: noise-like bytes at 22050 and 11025 Hz, half flat and half
    // placed around a listener, so both the plain and the interpolating paths run.
    const uint32_t n = 44100;
    std::vector<uint8_t> bytes(n);
    uint32_t x = 0x2468ACE1u;
    for (uint32_t i = 0; i < n; i++) {
        x = x * 1664525u + 1013904223u;
        bytes[i] = (uint8_t)(96 + (x >> 26));
    }
    sound_sample samples[MIXER_VOICES];
    engine_camera listener = {};
    listener.position = {0, 0, 0, 65536};
    listener.forward = {0, 0, 65536};
    listener.right = {65536, 0, 0};
    listener.up = {0, 65536, 0};
    for (int v = 0; v < MIXER_VOICES; v++) {
        wav_init_header(&samples[v], n);
        if (v % 2) { // 11025 Hz
            samples[v].header[24] = 0x11;
            samples[v].header[25] = 0x2B;
        }
        samples[v].data = bytes.data();
        samples[v].length = n;
        vec4 at = {(v - 4) * 8 * 65536, 0, (v + 1) * 6 * 65536, 65536};
        voice_play(v, &samples[v], &at, 52000, 10 * 65536, 100 * 65536, 1);
        voice_set_positional(v, v < 4);
    }

    const int blocks = BENCH_SECONDS * 22050 / MIX_BLOCK_SAMPLES;
    double per_second[BENCH_RUNS];
    uint32_t check = 0;
    for (int run = 0; run < BENCH_RUNS; run++) {
        // Processor time of this program, so a busy machine does not inflate the figure.
        std::clock_t t0 = std::clock();
        for (int b = 0; b < blocks; b++) {
            mixer_render(&listener, MIX_BLOCK_SAMPLES);
            check += mixer_output_block()[b % (2 * MIX_BLOCK_SAMPLES)];
        }
        double ms = 1000.0 * (double)(std::clock() - t0) / CLOCKS_PER_SEC;
        per_second[run] = ms / ((double)blocks * MIX_BLOCK_SAMPLES / 22050.0);
    }
    std::sort(per_second, per_second + BENCH_RUNS);
    double median = per_second[BENCH_RUNS / 2];
    for (int v = 0; v < MIXER_VOICES; v++)
        if (!voice_get(v)->active) {
            fprintf(stderr, "bench_mixer: voice %d stopped\n", v);
            return 1;
        }
    printf("mixer: %.3f ms CPU per second of audio, 8 voices, stereo 22050 Hz (target < %.1f ms)%s [%u]\n",
           median, BENCH_TARGET_MS, median < BENCH_TARGET_MS ? "" : "  ABOVE TARGET", check);
    mixer_stop();
    sb_shutdown();
    return 0;
}
