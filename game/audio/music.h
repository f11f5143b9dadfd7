// music.h -- menu music: nine looping tracks on mixer voice 7, picked from a small playlist
// per screen mood, with mute, skip, volume and the now-playing title.
#pragma once

constexpr int ZV_MUSIC_TRACKS = 9;

// The current screen's mood, 0..5, or -1 for none (fades the music out). Called every frame.
void zv_music_set_mood(int mood);
// F10: the next track in number order, unmuting the music.
void zv_music_next_track();
void zv_music_set_enabled(int enable);
// F9: flips muting; returns the new state (1 muted, 0 playing).
int zv_music_toggle();
void zv_audio_set_music_volume(float volume);
// "MUTED", the playing track's title, or "OFF".
const char* zv_music_now_playing();
// Plays track 0..8 from its file unless it is already playing.
void zv_music_play_track(int track);
