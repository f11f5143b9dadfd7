// music.cpp -- menu music on voice 7: per-mood playlists, track loading into the spare of
// two buffers so the outgoing track can fade from the other, mute and skip.
#include "game/audio/music.h"

#include <cstdio>

#include "engine/sound/mixer.h"
#include "game/audio/bank.h"

static const char* const zv_music_titles[ZV_MUSIC_TRACKS] = {
    "CANDLE GROOVE", "CRIMSON CHORDS", "GOLDEN NECKLINE", "GUITAR AFTERGLOW", "MOONLIGHT PICKINGS",
    "SAPPHIRE TOUCH", "SILKY NIGHTS", "VELVET FRETS", "WHISPERS & WOOD",
};

struct zv_playlist {
    int tracks[3];
    int count;
};

static const zv_playlist zv_music_playlists[ZV_MOODS] = {
    {{0, 2, 5}, 3}, {{1, 3, 0}, 2}, {{4, 7, 8}, 3}, {{6, 5, 0}, 2}, {{2, 8, 0}, 2}, {{3, 7, 0}, 2},
};

static int32_t zv_music_voice_volume(const zv_sound_bank* bank) {
    return (int32_t)(bank->music_volume * 55705.6f); // 0.85 of full scale at volume 1.0
}

// Empties the spare buffer. The tail of voice 7 may still be fading out of it, so that
// tail ends first: a tail must never read a buffer that is freed or refilled under it.
static void zv_music_free_spare(zv_sound_bank* bank) {
    sound_sample* spare = &bank->music[1 - bank->music_buf];
    const sound_sample* tail = nullptr;
    if (voice_tail_left(ZV_MUSIC_VOICE, &tail) > 0 && tail == spare)
        voice_end_tail(ZV_MUSIC_VOICE);
    wav_free(spare);
}

// Loads the track into the spare buffer and switches voice 7 to it; a track that fails to
// load leaves whatever plays playing.
static void zv_music_load_and_play(zv_sound_bank* bank, int track) {
    zv_music_free_spare(bank);
    int spare = 1 - bank->music_buf;
    char name[32];
    snprintf(name, sizeof name, "ZV_BGM%d.WAV", track);
    if (!zv_audio_load_named(name, &bank->music[spare]))
        return;
    bank->music_buf = spare;
    bank->music_track = track;
    const vec4 emitter = {0, 0, 0, 65536};
    voice_play(ZV_MUSIC_VOICE, &bank->music[spare], &emitter, zv_music_voice_volume(bank), 10 * 65536,
               100 * 65536, 1);
    voice_set_positional(ZV_MUSIC_VOICE, 0);
}

void zv_music_play_track(int track) {
    zv_sound_bank* bank = zv_audio_bank();
    if (!zv_audio_live() || bank->music_muted || track < 0 || track >= ZV_MUSIC_TRACKS)
        return;
    const sound_sample* current = &bank->music[bank->music_buf];
    if (track == bank->music_track && current->data != nullptr && voice_get(ZV_MUSIC_VOICE)->active)
        return;
    zv_music_load_and_play(bank, track);
}

static int zv_music_mood_valid(int mood) { return (unsigned)mood < (unsigned)ZV_MOODS; }

void zv_music_set_mood(int mood) {
    zv_sound_bank* bank = zv_audio_bank();
    if (!zv_audio_live()) {
        bank->music_mood = mood;
        return;
    }
    if (mood == bank->music_mood)
        return;
    bank->music_mood = mood;
    if (!zv_music_mood_valid(mood)) {
        voice_stop(ZV_MUSIC_VOICE);
        zv_music_free_spare(bank);
        bank->music_track = -1;
        return;
    }
    const zv_playlist* list = &zv_music_playlists[mood];
    int track = list->tracks[bank->mood_cursor[mood] % list->count];
    bank->mood_cursor[mood]++;
    if (!bank->music_muted)
        zv_music_play_track(track);
}

void zv_music_next_track() {
    zv_sound_bank* bank = zv_audio_bank();
    if (!zv_audio_live() || bank->music_mood < 0)
        return;
    bank->music_muted = 0;
    int next = bank->music_track >= 0 ? (bank->music_track + 1) % ZV_MUSIC_TRACKS : 0;
    zv_music_load_and_play(bank, next);
}

void zv_music_set_enabled(int enable) {
    zv_sound_bank* bank = zv_audio_bank();
    int muted = enable ? 0 : 1;
    if (bank->music_muted == muted)
        return;
    bank->music_muted = muted;
    if (!zv_audio_live())
        return;
    if (muted) {
        voice_stop(ZV_MUSIC_VOICE);
    } else if (zv_music_mood_valid(bank->music_mood)) {
        int track = bank->music_track >= 0 ? bank->music_track : 0;
        bank->music_track = -1; // forces a reload: the track restarts from its beginning
        zv_music_play_track(track);
    }
}

int zv_music_toggle() {
    zv_music_set_enabled(zv_audio_bank()->music_muted);
    return zv_audio_bank()->music_muted;
}

void zv_audio_set_music_volume(float volume) {
    zv_sound_bank* bank = zv_audio_bank();
    bank->music_volume = volume > 0.0f ? (volume < 1.0f ? volume : 1.0f) : 0.0f;
    if (zv_audio_live() && !bank->music_muted && voice_get(ZV_MUSIC_VOICE)->active)
        voice_set_params(ZV_MUSIC_VOICE, zv_music_voice_volume(bank), 10 * 65536, 100 * 65536, 1);
}

const char* zv_music_now_playing() {
    const zv_sound_bank* bank = zv_audio_bank();
    if (bank->music_muted)
        return "MUTED";
    // The title only while voice 7 really plays that track's buffer: a skip whose track
    // failed to load after a mute leaves the number set and nothing sounding.
    const mixer_voice* v = voice_get(ZV_MUSIC_VOICE);
    if (bank->music_track >= 0 && bank->music_track < ZV_MUSIC_TRACKS && zv_audio_live() && v->active &&
        v->sample == &bank->music[bank->music_buf])
        return zv_music_titles[bank->music_track];
    return "OFF";
}
