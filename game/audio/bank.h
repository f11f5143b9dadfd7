// bank.h -- the game audio's one sound bank, shared by the effects, music and chant modules
// of game/audio and nothing else.
#pragma once
#include <cstdint>

#include "engine/sound/wav.h"
#include "game/audio/sfx.h"

constexpr int ZV_CHANTS = 8;
constexpr int ZV_MOODS = 6;
constexpr int ZV_MUSIC_VOICE = 7; // music and chants; effects use voices 0..6

struct zv_sound_bank {
    sound_sample sfx[ZV_SFX_COUNT];
    sound_sample chants[ZV_CHANTS];
    sound_sample music[2];     // the playing track and the spare the next one loads into
    int music_buf;             // index of the playing buffer
    int mood_cursor[ZV_MOODS]; // times each mood has been entered
    int music_track = -1;      // 0..8, or -1
    int music_mood = -1;       // 0..5, anything else is none
    int music_muted;
    int chant_active;
    float chant_timer = 0.4f;  // seconds to wait before the next chant
    int last_chant = -1;
    int audio_loaded;
    float sfx_volume = 1.0f;
    float music_volume = 0.5f;
    int sfx_voice;             // next effect voice, 0..6
    uint32_t noise_state = 0x13579BDFu;
};

zv_sound_bank* zv_audio_bank();
// Steps the bank's generator and returns its new state.
uint32_t zv_audio_noise_step();
// Loads "ZV_...WAV" from ASSTS\SOUND, else from ..\ASSTS\SOUND; 1 when either loaded.
int zv_audio_load_named(const char* name, sound_sample* sample);
// Builds effect id into sample from the bank's noise; the sample stays empty when memory
// runs out.
void zv_sfx_synthesise(int id, sound_sample* sample);
// 1 when the bank is loaded and the sound device is up.
int zv_audio_live();
