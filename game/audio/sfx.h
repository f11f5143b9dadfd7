// sfx.h -- the game's sound bank: loading and releasing it, the eight match and menu
// effects (synthesised when their files are missing) and the effects volume.
#pragma once

enum {
    ZV_SFX_WHISTLE = 0,      // short referee whistle
    ZV_SFX_WHISTLE_LONG = 1, // long referee whistle
    ZV_SFX_KICK = 2,
    ZV_SFX_POST = 3,
    ZV_SFX_CHEER = 4,
    ZV_SFX_GASP = 5,
    ZV_SFX_BOO = 6,
    ZV_SFX_TICK = 7,         // interface tick
    ZV_SFX_COUNT = 8
};

// Loads or synthesises the effects, loads the chants, resets music and chant state. Does
// nothing when the bank is already loaded.
void zv_audio_load();
// Stops every voice (with the sound device up) and frees every effect, chant and track.
void zv_audio_unload();
// Plays effect `id` (0..7) at `gain` times the effects volume; rotates over mixer voices 0..6.
void zv_sfx_play(int id, float gain);
// The menus' tick: a cursor moved or a value stepped.
void zv_sfx_tick();
// Effects volume, limited to 0..1; not-a-number gives 0.
void zv_audio_set_sfx_volume(float volume);
