// Menu music: playlists by mood, skipping, muting, volume, the now-playing text, and the
// two buffers never leaving voice 7 reading one that is being freed.
#include "engine/core/engine.h"
#include "engine/sound/mixer.h"
#include "engine/video/camera.h"
#include "game/audio/bank.h"
#include "game/audio/music.h"

#include "tests/engine/sound/wav_files.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>

class Music : public ::testing::Test {
protected:
    scratch_folder dir;
    engine_camera listener = {};
    void SetUp() override {
        ASSERT_FALSE(dir.root.empty());
        // Track n is 300 samples of the byte 10 + n, so the loaded buffer names its track.
        for (int n = 0; n < ZV_MUSIC_TRACKS; n++) {
            char name[32];
            snprintf(name, sizeof name, "ZV_BGM%d.WAV", n);
            dir.put(name, wav_bytes(std::vector<uint8_t>(300, (uint8_t)(10 + n))));
        }
        zv_audio_unload();
        voice_stop_all();
        engine_sound_up = 1;
        zv_audio_load();
        zv_audio_set_music_volume(0.5f);
    }
    void TearDown() override {
        zv_audio_unload();
        engine_sound_up = 0;
    }
    // The track voice 7 plays, from its data; -1 when it is idle.
    static int playing() {
        const mixer_voice* v = voice_get(7);
        if (!v->active || !v->sample || !v->sample->data)
            return -1;
        return v->sample->data[0] - 10;
    }
    void mix(int frames) { mixer_render(&listener, frames); }
};

TEST_F(Music, EachMoodWalksItsOwnPlaylist) {
    const int visits[][2] = {{0, 0}, {1, 1}, {0, 2}, {2, 4}, {0, 5}, {3, 6}, {0, 0}, {1, 3}, {1, 1}};
    for (auto& v : visits) {
        zv_music_set_mood(v[0]);
        EXPECT_EQ(zv_audio_bank()->music_track, v[1]) << "mood " << v[0];
        EXPECT_EQ(playing(), v[1]) << "mood " << v[0];
        zv_music_set_mood(-1);
    }
}

TEST_F(Music, SameTrackFromAnotherMoodKeepsPlayingWithoutRestart) {
    zv_music_set_mood(0); // track 0
    zv_music_set_mood(1);
    zv_music_set_mood(0); // track 2
    mix(100);
    uint32_t pos = voice_get(7)->pos;
    ASSERT_GT(pos, 0u);
    zv_music_set_mood(4); // first entry is track 2 as well
    EXPECT_EQ(playing(), 2);
    EXPECT_EQ(voice_get(7)->pos, pos) << "not restarted";
    EXPECT_EQ(zv_audio_bank()->mood_cursor[4], 1);
}

TEST_F(Music, NextTrackUnmutesAndWraps) {
    zv_music_set_enabled(0);
    zv_music_set_mood(2);
    EXPECT_EQ(playing(), -1);
    zv_music_next_track();
    EXPECT_EQ(zv_audio_bank()->music_muted, 0);
    EXPECT_EQ(playing(), 0) << "nothing was playing: track 0";
    for (int i = 0; i < 8; i++)
        zv_music_next_track();
    EXPECT_EQ(playing(), 8);
    zv_music_next_track();
    EXPECT_EQ(playing(), 0);

    zv_music_set_mood(-1);
    int before = zv_audio_bank()->music_track;
    zv_music_next_track();
    EXPECT_EQ(zv_audio_bank()->music_track, before) << "no mood: F10 does nothing";
}

TEST_F(Music, ToggleTwiceRestartsTheTrackFromItsBeginning) {
    zv_music_set_mood(5); // track 3
    mix(150);
    EXPECT_EQ(zv_music_toggle(), 1);
    EXPECT_EQ(zv_music_now_playing(), std::string("MUTED"));
    EXPECT_EQ(zv_music_toggle(), 0);
    EXPECT_EQ(playing(), 3);
    EXPECT_EQ(voice_get(7)->pos, 0u);
    EXPECT_EQ(zv_music_now_playing(), std::string("GUITAR AFTERGLOW"));
}

TEST_F(Music, NowPlayingTexts) {
    EXPECT_EQ(zv_music_now_playing(), std::string("OFF"));
    const char* titles[] = {"CANDLE GROOVE",    "CRIMSON CHORDS", "GOLDEN NECKLINE", "GUITAR AFTERGLOW",
                            "MOONLIGHT PICKINGS", "SAPPHIRE TOUCH", "SILKY NIGHTS",    "VELVET FRETS",
                            "WHISPERS & WOOD"};
    zv_music_set_mood(0);
    for (int n = 0; n < ZV_MUSIC_TRACKS; n++) {
        EXPECT_EQ(zv_music_now_playing(), std::string(titles[n]));
        zv_music_next_track();
    }
    zv_music_set_mood(-1);
    EXPECT_EQ(zv_music_now_playing(), std::string("OFF"));
}

TEST_F(Music, MoodNoneFadesOut) {
    zv_music_set_mood(0);
    mix(200);
    zv_music_set_mood(-1);
    EXPECT_EQ(zv_audio_bank()->music_track, -1);
    mix(200);
    EXPECT_EQ(voice_get(7)->active, 0);
}

TEST_F(Music, MissingTrackKeepsTheMusicPlaying) {
    dir.remove("ZV_BGM2.WAV");
    zv_music_set_mood(0); // track 0
    zv_music_set_mood(1);
    zv_music_set_mood(0); // track 2, missing
    EXPECT_EQ(zv_audio_bank()->music_track, 1);
    EXPECT_EQ(playing(), 1);
}

TEST_F(Music, SwitchNeverLeavesATailOnTheBufferItFrees) {
    zv_music_set_mood(0); // track 0 in one buffer
    mix(200);
    zv_music_set_mood(1); // track 1 in the other; track 0 fades as the tail
    const sound_sample* tail = nullptr;
    ASSERT_EQ(voice_tail_left(7, &tail), 128);
    EXPECT_EQ(tail->data[0], 10);
    mix(20);
    // The next switch frees track 0's buffer; with its file gone the load fails, and the
    // tail that still had 108 samples to read from that buffer must be over.
    dir.remove("ZV_BGM4.WAV");
    zv_music_set_mood(2);
    EXPECT_EQ(voice_tail_left(7, nullptr), 0);
    EXPECT_EQ(playing(), 1);
    mix(2048);
    EXPECT_EQ(playing(), 1);
}

TEST_F(Music, VolumeAppliesAtOnceAndIsLimited) {
    zv_music_set_mood(0);
    struct {
        float volume;
        int32_t voice;
    } cases[] = {{1.0f, 55705}, {0.5f, 27852}, {3.0f, 55705}, {-1.0f, 0}, {NAN, 0}};
    for (auto& c : cases) {
        zv_audio_set_music_volume(c.volume);
        EXPECT_EQ(voice_get(7)->volume, c.voice) << c.volume;
    }
}

TEST_F(Music, WithoutDeviceOnlyTheMoodIsKept) {
    engine_sound_up = 0;
    zv_music_set_mood(3);
    EXPECT_EQ(zv_audio_bank()->music_mood, 3);
    EXPECT_EQ(zv_audio_bank()->music_track, -1);
    EXPECT_EQ(voice_get(7)->active, 0);
}

TEST_F(Music, NowPlayingNamesOnlyWhatSounds) {
    dir.remove("ZV_BGM3.WAV");
    zv_music_set_mood(0); // track 0
    zv_music_next_track();
    zv_music_next_track(); // track 2
    ASSERT_EQ(playing(), 2);
    EXPECT_EQ(zv_music_toggle(), 1); // F9 stops the voice
    zv_music_next_track();           // F10: track 3 fails to load
    EXPECT_EQ(zv_audio_bank()->music_muted, 0);
    EXPECT_EQ(playing(), -1);
    EXPECT_EQ(zv_music_now_playing(), std::string("OFF"));
    dir.put("ZV_BGM3.WAV", wav_bytes(std::vector<uint8_t>(300, 13)));
    zv_music_next_track(); // now track 3 loads and plays
    EXPECT_EQ(playing(), 3);
    EXPECT_EQ(zv_music_now_playing(), std::string("GUITAR AFTERGLOW"));
}
