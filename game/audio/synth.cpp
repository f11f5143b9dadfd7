// synth.cpp -- synthesised stand-ins for the eight effects, used when their files are missing.
// All effects are 8-bit mono at 22050 Hz; the noisy ones draw from the bank's generator,
// one value per sample, so each depends on which effects were synthesised before it.
#include <cmath>
#include <cstdlib>

#include "game/audio/bank.h"

static const uint32_t zv_synth_lengths[ZV_SFX_COUNT] = {4851, 11466, 2866, 7938, 36382, 9261, 20947, 705};

// 2 pi times each frequency, kept as 32-bit floats.
static const float ZV_TWO_PI = 6.28318530718f;
static const float ZV_W34 = 6.28318530718f * 34.0f;
static const float ZV_W520 = 6.28318530718f * 520.0f;
static const float ZV_W890 = 6.28318530718f * 890.0f;
static const float ZV_W1410 = 6.28318530718f * 1410.0f;
static const float ZV_W145 = 6.28318530718f * 145.0f;
static const float ZV_W158 = 6.28318530718f * 158.0f;
static const float ZV_W212 = 6.28318530718f * 212.0f;
static const float ZV_W920 = 6.28318530718f * 920.0f;
static const float ZV_W1840 = 6.28318530718f * 1840.0f;
static const float ZV_W_DETUNE = 6.28318530718f * 1.03f;

// A noise value in -1..1.
static float zv_synth_noise() {
    uint32_t x = zv_audio_noise_step();
    return (float)(x >> 16) * 2.0f / 65535.0f - 1.0f;
}

static uint8_t zv_synth_byte(float v) {
    if (!(v > -128.0f))
        return 0;
    if (v > 127.0f)
        return 255;
    return (uint8_t)((int)v + 128); // truncated toward zero, then offset
}

// A crowd envelope: a linear rise over rise seconds until sample rise_end, full until sample
// hold_end, then a linear fall that reaches zero at stop seconds and stays there.
static float zv_synth_plateau(int i, float t, int rise_end, float rise, int hold_end, float stop, float fall) {
    float e;
    if (i < rise_end)
        e = t / rise;
    else if (i < hold_end)
        e = 1.0f;
    else
        e = (stop - t) / fall;
    return e < 0.0f ? 0.0f : e;
}

static float zv_synth_whistle(int i, float t, int long_whistle) {
    float e;
    if (i < 441)
        e = t * 50.0f;
    else if (i <= (long_whistle ? 10363 : 3748))
        e = 1.0f;
    else
        e = ((long_whistle ? 0.52f : 0.22f) - t) * 20.0f;
    if (e < 0.0f)
        e = 0.0f;
    float w = std::sin(ZV_W34 * t);
    float p = (2780.0f + 95.0f * w) * t;
    return (0.72f + 0.28f * w) * (0.65f * std::sin(ZV_TWO_PI * p) + 0.25f * std::sin(ZV_W_DETUNE * p)) * 82.5f * e;
}

void zv_sfx_synthesise(int id, sound_sample* sample) {
    if (id < 0 || id >= ZV_SFX_COUNT || sample == nullptr)
        return;
    uint32_t n = zv_synth_lengths[id];
    uint8_t* data = (uint8_t*)malloc(n);
    if (data == nullptr)
        return;
    float phase = 0.0f, y = 0.0f;
    for (uint32_t i = 0; i < n; i++) {
        float t = (float)i / 22050.0f;
        float v = 0.0f;
        switch (id) {
        case ZV_SFX_WHISTLE:
        case ZV_SFX_WHISTLE_LONG:
            v = zv_synth_whistle((int)i, t, id == ZV_SFX_WHISTLE_LONG);
            break;
        case ZV_SFX_KICK: {
            // Pitch falls from 227 Hz towards 42 Hz.
            phase += (185.0f * std::exp(-24.0f * t) + 42.0f) * ZV_TWO_PI / 22050.0f;
            float noise = zv_synth_noise();
            v = (0.45f * noise * std::exp(-70.0f * t) + std::exp(-28.0f * t) * std::sin(phase)) * 104.5f;
            break;
        }
        case ZV_SFX_POST:
            if (i > 0)
                v = std::exp(-9.5f * t) * 93.5f *
                    (0.55f * std::sin(ZV_W520 * t) + 0.35f * std::sin(ZV_W890 * t) + 0.2f * std::sin(ZV_W1410 * t));
            break;
        case ZV_SFX_CHEER: {
            y = 0.14f * zv_synth_noise() + 0.86f * y;
            float e = zv_synth_plateau(i, t, 3970, 0.18f, 24255, 1.65f, 0.55f);
            v = y * 159.5f * e;
            break;
        }
        case ZV_SFX_GASP: {
            float e = i < 1764 ? t * 12.5f : std::exp(6.5f * (0.08f - t));
            y = 0.22f * zv_synth_noise() + 0.78f * y;
            float s = i > 0 ? std::sin(ZV_TWO_PI * t * (340.0f - 140.0f * t)) : 0.0f;
            v = (0.18f * s + 0.85f * y) * 126.5f * e;
            break;
        }
        case ZV_SFX_BOO: {
            y = 0.08f * zv_synth_noise() + 0.92f * y;
            float e = zv_synth_plateau(i, t, 2646, 0.12f, 14333, 0.95f, 0.3f);
            float tones = 0.0f;
            if (i > 0)
                tones = 0.22f * std::sin(ZV_W145 * t) + 0.16f * std::sin(ZV_W158 * t) + 0.12f * std::sin(ZV_W212 * t);
            v = (0.95f * y + tones) * 121.0f * e;
            break;
        }
        case ZV_SFX_TICK:
            if (i > 0)
                v = std::exp(-95.0f * t) * 71.5f * (0.7f * std::sin(ZV_W920 * t) + 0.3f * std::sin(ZV_W1840 * t));
            break;
        default: break;
        }
        data[i] = zv_synth_byte(v);
    }
    wav_init_header(sample, n);
    sample->data = data;
    sample->length = n;
}
