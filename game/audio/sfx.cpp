// sfx.cpp -- the game's sound bank: loading effects and chants, releasing them, playing
// effects by id on voices 0..6, and the bank's noise generator.
#include "game/audio/sfx.h"

#include <cstdio>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/sound/mixer.h"
#include "game/audio/bank.h"

// The one bank that zv_audio_bank hands out. It holds the effects, the chants, both music buffers,
// and the music, chant and noise state that the other audio files read and write.
static zv_sound_bank zv_bank;

// Indexed by the ZV_SFX_ ids in enum order; zv_sfx_load_range looks each name up by id.
static const char* const zv_sfx_files[ZV_SFX_COUNT] = {
    "ZV_WHIST.WAV", "ZV_WHSTL.WAV", "ZV_KICK.WAV", "ZV_POST.WAV",
    "ZV_CHEER.WAV", "ZV_GASP.WAV",  "ZV_BOO.WAV",  "ZV_TICK.WAV",
};

zv_sound_bank* zv_audio_bank() { return &zv_bank; }

// A linear congruential step: multiply by 1664525, add 1013904223, wrapping modulo 2^32. Every
// caller advances the same state, so the order of the calls decides which values each caller gets.
uint32_t zv_audio_noise_step() {
    zv_bank.noise_state = zv_bank.noise_state * 1664525u + 1013904223u;
    return zv_bank.noise_state;
}

// Audio counts as live only when the bank is loaded and the engine's sound is up, so callers make
// no mixer calls before loading or without a device.
int zv_audio_live() { return zv_bank.audio_loaded && engine_sound_up; }

// Tries the sound folder under the working directory first, then the one a level up; the result of
// the second wav_load is returned as it stands.
int zv_audio_load_named(const char* name, sound_sample* sample) {
    char path[128];
    snprintf(path, sizeof path, "ASSTS\\SOUND\\%s", name);
    if (wav_load(path, sample))
        return 1;
    snprintf(path, sizeof path, "..\\ASSTS\\SOUND\\%s", name);
    return wav_load(path, sample);
}

// The range is inclusive. Each slot is zeroed before loading and again after a failed load, so
// synthesis starts from an empty sample.
static void zv_sfx_load_range(int first, int last) {
    for (int id = first; id <= last; id++) {
        memset(&zv_bank.sfx[id], 0, sizeof zv_bank.sfx[id]);
        if (!zv_audio_load_named(zv_sfx_files[id], &zv_bank.sfx[id])) {
            memset(&zv_bank.sfx[id], 0, sizeof zv_bank.sfx[id]);
            zv_sfx_synthesise(id, &zv_bank.sfx[id]);
        }
    }
}

void zv_audio_load() {
    if (zv_bank.audio_loaded)
        return;
    engine_report_progress(75, "Loading Match SFX", "ASSTS\\SOUND\\ZV_WHIST.WAV / ZV_KICK.WAV");
    zv_sfx_load_range(0, 3);
    engine_report_progress(79, "Loading Crowd SFX", "ASSTS\\SOUND\\ZV_CHEER.WAV / ZV_BOO.WAV");
    zv_sfx_load_range(4, 7);
    memset(zv_bank.chants, 0, sizeof zv_bank.chants);
    for (int i = 0; i < ZV_CHANTS; i++) {
        char detail[64], name[32];
        snprintf(detail, sizeof detail, "ASSTS\\SOUND\\ZV_CH%d.WAV (%d/%d)", i, i + 1, ZV_CHANTS);
        // Progress runs 75 and 79 for the effects, then 82, 83 and onward, one step per chant.
        engine_report_progress(82 + i, "Loading Stadium Chants", detail);
        snprintf(name, sizeof name, "ZV_CH%d.WAV", i);
        zv_audio_load_named(name, &zv_bank.chants[i]);
    }
    memset(zv_bank.music, 0, sizeof zv_bank.music);
    memset(zv_bank.mood_cursor, 0, sizeof zv_bank.mood_cursor);
    zv_bank.music_buf = 0;
    zv_bank.music_mood = -1;
    zv_bank.music_track = -1;
    zv_bank.music_muted = 0;
    zv_bank.chant_timer = 0.4f;
    zv_bank.last_chant = -1;
    zv_bank.chant_active = 0;
    zv_bank.audio_loaded = 1;
}

void zv_audio_unload() {
    if (!zv_bank.audio_loaded)
        return;
    // Stops the voices before freeing, so no voice reads a sample as it is released.
    if (engine_sound_up)
        voice_stop_all();
    for (int i = 0; i < ZV_SFX_COUNT; i++)
        wav_free(&zv_bank.sfx[i]);
    for (int i = 0; i < ZV_CHANTS; i++)
        wav_free(&zv_bank.chants[i]);
    wav_free(&zv_bank.music[0]);
    wav_free(&zv_bank.music[1]);
    zv_bank.music_track = -1;
    zv_bank.music_mood = -1;
    zv_bank.audio_loaded = 0;
}

void zv_sfx_play(int id, float gain) {
    // An effects volume at or below 0.001, or one that is not a number, fails the test and plays
    // nothing.
    if (!zv_audio_live() || !(zv_bank.sfx_volume > 0.001f) || id < 0 || id >= ZV_SFX_COUNT)
        return;
    const sound_sample* s = &zv_bank.sfx[id];
    if (s->data == nullptr || s->length == 0)
        return;
    float v = zv_bank.sfx_volume * gain;
    if (!(v > 0.0f)) // also a gain that is not a number
        v = 0.0f;
    if (v > 1.0f)
        v = 1.0f;
    int voice = zv_bank.sfx_voice;
    // The voice index cycles 0..6 because the modulus is the music voice, 7, which is never taken.
    // From 6 it wraps to 0, and the oldest voice is reused whether or not it is still sounding.
    zv_bank.sfx_voice = (zv_bank.sfx_voice + 1) % ZV_MUSIC_VOICE;
    const vec4 emitter = {0, 0, 0, 65536};
    // Volume is passed in 16.16 fixed point: v = 0.5 gives 32768.
    voice_play(voice, s, &emitter, (int32_t)(v * 65536.0f), 10 * 65536, 100 * 65536, 0);
    voice_set_positional(voice, 0);
}

void zv_sfx_tick() { zv_sfx_play(ZV_SFX_TICK, 0.35f); }

void zv_audio_set_sfx_volume(float volume) {
    // A volume that is not a number fails the first test and becomes 0.
    zv_bank.sfx_volume = volume > 0.0f ? (volume < 1.0f ? volume : 1.0f) : 0.0f;
}
