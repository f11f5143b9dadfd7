// The crowd director: chant choice and loudness from the match record, ducking by state,
// the repeat rule, and silence when the effects volume is 0.
#include "engine/core/engine.h"
#include "engine/sound/mixer.h"
#include "game/audio/bank.h"
#include "game/audio/chant.h"
#include "game/sim/match.h"

#include "tests/engine/sound/wav_files.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include <set>

// Each test starts from a freshly loaded bank with the device flag raised, effects volume 1 and
// all ZV_CHANTS chants present, and a match in open play at minute 30 of period 1 with the home
// side rated 75.
class Crowd : public ::testing::Test {
protected:
    scratch_folder dir; // no chant files: the tests place chants in the bank themselves
    // The match record lives on the heap and is reused across the steps of one test.
    std::unique_ptr<zv_match> m = std::make_unique<zv_match>();
    void SetUp() override {
        zv_audio_unload();
        voice_stop_all();
        // The flag is raised before zv_audio_load, and TearDown lowers it again only after
        // unloading.
        engine_sound_up = 1;
        zv_audio_load();
        zv_audio_set_sfx_volume(1.0f);
        for (int c = 0; c < ZV_CHANTS; c++)
            give_chant(c);
        m->state = ZV_STATE_PLAY;
        m->period = 1;
        m->clock = 30.0f;
        m->ball_y = 582.0f;
        m->teams[0].rating = 75;
        m->teams[0].club = 1;
    }
    void TearDown() override {
        zv_audio_unload();
        engine_sound_up = 0;
    }
    // Frees whatever chant c held, then gives it 5000 bytes of value 160 with a matching header,
    // so repeated calls don't leak and a freed chant can be restored.
    static void give_chant(int c) {
        sound_sample* s = &zv_audio_bank()->chants[c];
        wav_free(s);
        s->data = (uint8_t*)malloc(5000);
        memset(s->data, 160, 5000);
        s->length = 5000;
        wav_init_header(s, 5000);
    }
    // Returns the chant voice 7 is playing, identified by the sample's address in the bank, or -1
    // when voice 7 is idle or playing something that isn't a chant.
    static int chant_on_voice() {
        const mixer_voice* v = voice_get(7);
        for (int c = 0; c < ZV_CHANTS; c++)
            if (v->active && v->sample == &zv_audio_bank()->chants[c])
                return c;
        return -1;
    }
    // Lets the chant gap run out so the next update starts a chant.
    static void ready() {
        // Stopping every voice also frees voice 7, so the chant the next update starts is the one
        // inspected.
        voice_stop_all();
        zv_audio_bank()->chant_active = 0;
        zv_audio_bank()->chant_timer = 0.0f;
    }
};

TEST_F(Crowd, OpenPlayVolumeFollowsExcitementAttendanceAndRating) {
    // Goalless at minute 80, ball in a penalty area, 80 % attendance, home rating 75.
    m->clock = 80.0f;
    m->ball_y = 200.0f;
    m->attendance_pct = 80;
    ready();
    zv_crowd_update(m.get(), 0.02f);
    ASSERT_NE(chant_on_voice(), -1);
    EXPECT_EQ(voice_get(7)->volume, 39097);
    EXPECT_NEAR(zv_audio_bank()->chant_timer, 0.95f - 0.7f * 0.828f, 1e-5);

    // The running chant follows the excitement as it changes.
    m->ball_y = 582.0f;
    zv_crowd_update(m.get(), 0.02f);
    // The tolerance of 2 allows for the voice volume being a whole number.
    EXPECT_NEAR(voice_get(7)->volume, 1.008 * (0.36 + 0.28 * 0.628) * 65536.0, 2.0);
}

TEST_F(Crowd, TrailingHomeSideAtHighExcitementGetsOnlyFourSevenFive) {
    m->teams[1].goals = 1;
    m->period = 3; // extra time: excitement 0.4 + 0.35 >= 0.72
    // The set must come out exactly as {4, 5, 7}: each of those drawn at least once in 60 tries,
    // no other chant, and no -1, so every update started a chant.
    std::set<int> seen;
    for (int i = 0; i < 60; i++) {
        ready();
        zv_crowd_update(m.get(), 0.02f);
        seen.insert(chant_on_voice());
    }
    EXPECT_EQ(seen, (std::set<int>{4, 5, 7}));
}

TEST_F(Crowd, LastChantIsDrawnAgainAtMostFiveTimes) {
    m->period = 3;
    int repeats = 0;
    for (int i = 0; i < 300; i++) {
        ready();
        zv_audio_bank()->last_chant = 4;
        zv_crowd_update(m.get(), 0.02f);
        // last_chant is forced back to 4 before each draw, so every try tests the repeat rule
        // afresh.
        repeats += chant_on_voice() == 4;
    }
    // One in three draws gives 4; all six only about once in 729 tries.
    EXPECT_LE(repeats, 3);
}

// With chant 5 freed, a stoppage with call_kind 3 keeps the running chant and drops voice 7 to
// 0.22; once chant 5 is back, the next update starts it at 0.56 and the one after that lowers it
// to 0.22.
TEST_F(Crowd, RedCardDucksTheRunningChantWhenChantFiveIsMissing) {
    ready();
    zv_crowd_update(m.get(), 0.02f);
    int running = chant_on_voice();
    ASSERT_NE(running, -1);
    wav_free(&zv_audio_bank()->chants[5]);
    m->state = ZV_STATE_STOPPAGE;
    m->call_kind = 3;
    zv_crowd_update(m.get(), 0.02f);
    EXPECT_EQ(chant_on_voice(), running) << "no new chant";
    // Volumes compare as the fraction times 65536, cut to int32_t: 0.22 gives 14417.
    EXPECT_EQ(voice_get(7)->volume, (int32_t)(0.22f * 65536.0f));

    give_chant(5);
    zv_crowd_update(m.get(), 0.02f);
    EXPECT_EQ(chant_on_voice(), 5);
    EXPECT_EQ(voice_get(7)->volume, (int32_t)(0.56f * 65536.0f));
    zv_crowd_update(m.get(), 0.02f);
    EXPECT_EQ(voice_get(7)->volume, (int32_t)(0.22f * 65536.0f)) << "held low from its second frame";
}

// With the effects volume at 0, a one-second update in each of four states must leave voice 7
// active with the same chant and the same volume.
TEST_F(Crowd, ZeroEffectsVolumeSilencesTheDirectorCompletely) {
    ready();
    zv_crowd_update(m.get(), 0.02f);
    int running = chant_on_voice();
    int32_t volume = voice_get(7)->volume;
    zv_audio_set_sfx_volume(0.0f);
    for (int state : {ZV_STATE_OVER, ZV_STATE_GOAL, ZV_STATE_WALKOUT, ZV_STATE_PLAY}) {
        m->state = state;
        zv_crowd_update(m.get(), 1.0f);
        EXPECT_EQ(chant_on_voice(), running) << state;
        EXPECT_EQ(voice_get(7)->volume, volume) << state;
        EXPECT_EQ(voice_get(7)->active, 1) << state;
    }
}

TEST_F(Crowd, CelebrationNeedsMoreThanAPlainWin) {
    // No ready() is called between the two updates: level 1 starts nothing, and raising the level
    // to 2 starts chant 6 at 0.66 on the very next update.
    m->state = ZV_STATE_CELEBRATION;
    m->celebration_level = 1;
    ready();
    zv_crowd_update(m.get(), 0.02f);
    EXPECT_EQ(chant_on_voice(), -1);
    m->celebration_level = 2;
    zv_crowd_update(m.get(), 0.02f);
    EXPECT_EQ(chant_on_voice(), 6);
    EXPECT_EQ(voice_get(7)->volume, (int32_t)(0.66f * 65536.0f));
}

TEST_F(Crowd, WalkOutChantByRegionAndCompetition) {
    // Each case holds the home confederation, the competition level, a chant to free before the
    // update (-1 for none), and the chant and volume expected; the last case frees the chant the
    // fourth case gets, and chant 0 plays instead.
    struct {
        int confed, level, missing, chant;
        float volume;
    } cases[] = {
        {1, 0, -1, 2, 0.46f}, {3, 3, -1, 2, 0.58f}, {0, 1, -1, 1, 0.46f},
        {0, 2, -1, 7, 0.58f}, {0, 2, 7, 0, 0.58f},
    };
    m->state = ZV_STATE_WALKOUT;
    for (auto& c : cases) {
        // Every chant is restored at the start of each case, since an earlier case may have freed
        // one.
        for (int i = 0; i < ZV_CHANTS; i++)
            give_chant(i);
        if (c.missing >= 0)
            wav_free(&zv_audio_bank()->chants[c.missing]);
        m->teams[0].confed = (uint8_t)c.confed;
        m->competition_level = c.level;
        ready();
        zv_crowd_update(m.get(), 0.02f);
        EXPECT_EQ(chant_on_voice(), c.chant) << c.confed << "/" << c.level;
        EXPECT_EQ(voice_get(7)->volume, (int32_t)(c.volume * 65536.0f));
    }
}

TEST_F(Crowd, MatchOverAndLeavingTheScreenFadeTheChant) {
    ready();
    zv_crowd_update(m.get(), 0.02f);
    ASSERT_EQ(voice_get(7)->active, 1);
    // Stopping by call and entering ZV_STATE_OVER by an update must both clear chant_active and
    // set the gap to 0.35.
    zv_crowd_chant_stop();
    EXPECT_EQ(zv_audio_bank()->chant_active, 0);
    EXPECT_FLOAT_EQ(zv_audio_bank()->chant_timer, 0.35f);

    ready();
    zv_crowd_update(m.get(), 0.02f);
    m->state = ZV_STATE_OVER;
    zv_crowd_update(m.get(), 0.02f);
    EXPECT_EQ(zv_audio_bank()->chant_active, 0);
    EXPECT_FLOAT_EQ(zv_audio_bank()->chant_timer, 0.35f);
}
