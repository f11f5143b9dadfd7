// The sound bank and effects: loading with synthesised stand-ins, their lengths and first
// bytes, progress reports, files taking precedence, and playing effects on voices 0..6.
#include "engine/core/engine.h"
#include "engine/sound/mixer.h"
#include "game/audio/bank.h"
#include "game/audio/sfx.h"

#include "tests/engine/sound/wav_files.h"
#include "tests/support/shell_step.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// Holds one string per progress report, percent, label and detail joined by single spaces, for
// exact comparison.
static std::vector<std::string> progress;
static void note_progress(int percent, const char* label, const char* detail) {
    progress.push_back(std::to_string(percent) + " " + label + " " + detail);
}

class Sfx : public ::testing::Test {
protected:
    scratch_folder dir;
    void SetUp() override {
        ASSERT_FALSE(dir.root.empty());
        zv_audio_unload();
        voice_stop_all();
        // A fixed noise seed makes the synthesised bytes the same on every run, so their exact
        // values can be checked.
        zv_audio_bank()->noise_state = 0x13579BDF;
        zv_audio_set_sfx_volume(1.0f);
        // Starting the effect rotation at voice 0 makes the first effect played land on voice 0.
        zv_audio_bank()->sfx_voice = 0;
        engine_sound_up = 1;
    }
    void TearDown() override {
        zv_audio_unload();
        engine_sound_up = 0;
        // The callback is cleared so later tests don't keep appending to progress.
        engine_set_progress_callback(nullptr);
    }
};

// The scratch folder holds no sound files here, so every effect is synthesised; the table is
// indexed by effect id and gives each one's length and first four bytes.
TEST_F(Sfx, MissingFilesAreSynthesisedWithTheirLengthsAndFirstBytes) {
    zv_audio_load();
    struct {
        uint32_t length;
        std::vector<uint8_t> first;
    } cases[] = {
        {4851, {128, 128, 128, 128}},  {11466, {128, 128, 128, 128}}, {2866, {121, 156, 137, 126}},
        {7938, {128, 151, 172, 190}},  {36382, {128, 128, 128, 128}}, {9261, {128, 128, 128, 128}},
        {20947, {128, 128, 128, 128}}, {705, {128, 151, 171, 184}},
    };
    for (int id = 0; id < ZV_SFX_COUNT; id++) {
        const sound_sample* s = &zv_audio_bank()->sfx[id];
        ASSERT_EQ(s->length, cases[id].length) << id;
        EXPECT_EQ(std::vector<uint8_t>(s->data, s->data + 4), cases[id].first) << id;
        EXPECT_EQ(wav_sample_rate(s), 22050u);
    }
    // The short whistle's level rises over its first 441 samples.
    const uint8_t* w = zv_audio_bank()->sfx[0].data;
    // Returns the largest distance from 128, the midpoint of unsigned 8-bit samples, over the
    // samples from from up to but not including to.
    auto peak = [&](int from, int to) {
        int p = 0;
        for (int i = from; i < to; i++)
            p = std::max(p, std::abs(w[i] - 128));
        return p;
    };
    // The peaks must rise strictly across all four windows, not just from the first to the last.
    EXPECT_LT(peak(0, 50), peak(50, 110));
    EXPECT_LT(peak(50, 110), peak(110, 441));
    EXPECT_LT(peak(110, 441), peak(441, 1500));
    // The noisy effects share the bank's generator: the crowd's noise follows the kick's.
    EXPECT_EQ(zv_audio_bank()->sfx[4].data[1000], 117);
}

// Only the kick and chant 3 have files here; the kick must load byte for byte from its file
// instead of being synthesised.
TEST_F(Sfx, LoadingReportsProgressAndPrefersFiles) {
    std::vector<uint8_t> kick = {1, 2, 3, 4, 5};
    dir.put("ZV_KICK.WAV", wav_bytes(kick));
    dir.put("ZV_CH3.WAV", wav_bytes({9, 9}));
    progress.clear();
    engine_set_progress_callback(note_progress);
    zv_audio_load();
    const zv_sound_bank* bank = zv_audio_bank();
    EXPECT_EQ(std::vector<uint8_t>(bank->sfx[2].data, bank->sfx[2].data + bank->sfx[2].length), kick);
    EXPECT_EQ(bank->chants[3].length, 2u);
    EXPECT_EQ(bank->chants[2].data, nullptr) << "a missing chant stays empty";
    // Ten reports: the match effects, the crowd effects, then one for each of the eight chants,
    // from 82 up to 89 percent.
    ASSERT_EQ(progress.size(), 10u);
    EXPECT_EQ(progress[0], "75 Loading Match SFX ASSTS\\SOUND\\ZV_WHIST.WAV / ZV_KICK.WAV");
    EXPECT_EQ(progress[1], "79 Loading Crowd SFX ASSTS\\SOUND\\ZV_CHEER.WAV / ZV_BOO.WAV");
    EXPECT_EQ(progress[2], "82 Loading Stadium Chants ASSTS\\SOUND\\ZV_CH0.WAV (1/8)");
    EXPECT_EQ(progress[9], "89 Loading Stadium Chants ASSTS\\SOUND\\ZV_CH7.WAV (8/8)");
    // Loading also resets the music and chant state: no track, no mood, no last chant, and a chant
    // gap of 0.4.
    EXPECT_EQ(bank->music_track, -1);
    EXPECT_EQ(bank->music_mood, -1);
    EXPECT_EQ(bank->last_chant, -1);
    EXPECT_FLOAT_EQ(bank->chant_timer, 0.4f);
}

// Each effect, chant and track is looked for in the game folder's ASSTS\SOUND first and in
// ..\ASSTS\SOUND when that one does not load; an effect in neither is synthesised.
TEST_F(Sfx, FilesOneFolderUpStandInForMissingOrRefusedOnes) {
    // Files written by put_here sit in the game folder's own sound folder; after the chdir below,
    // the copies dir.put writes are the ones found one folder up.
    const std::string here = dir.root + "/game/ASSTS/SOUND/";
    ASSERT_EQ(system(("mkdir -p " + here).c_str()), 0);
    // The destructor changes back to the scratch root and removes the game tree even when an
    // ASSERT ends the test early, so later tests don't run from inside a deleted folder.
    struct game_folder {
        std::string root;
        ~game_folder() {
            EXPECT_EQ(chdir(root.c_str()), 0) << root;
            EXPECT_TRUE(test_remove_tree(root + "/game"));
        }
    } cleanup{dir.root};
    ASSERT_EQ(chdir((dir.root + "/game").c_str()), 0);
    auto put_here = [&](const char* name, const std::vector<uint8_t>& bytes) {
        FILE* f = fopen((here + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    };
    put_here("ZV_KICK.WAV", wav_bytes({1, 1}));
    dir.put("ZV_KICK.WAV", wav_bytes({2, 2, 2}));
    dir.put("ZV_POST.WAV", wav_bytes({3, 3, 3, 3}));
    // This bytes-only file is refused as a WAV, so the copy above must be used instead, and the
    // refusal is reported on stderr.
    put_here("ZV_GASP.WAV", {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v'});
    dir.put("ZV_GASP.WAV", wav_bytes({5}));
    dir.put("ZV_CH6.WAV", wav_bytes({6, 6, 6, 6, 6, 6}));
    dir.put("ZV_BGM4.WAV", wav_bytes({4, 4, 4, 4, 4}));
    // Capture covers both loads, so the "not used" message from the refused gasp file can be
    // searched for afterwards.
    testing::internal::CaptureStderr();
    zv_audio_load();
    sound_sample track = {};
    // A music track goes through the same two-folder search and reports 1 when it loads.
    EXPECT_EQ(zv_audio_load_named("ZV_BGM4.WAV", &track), 1);
    std::string said = testing::internal::GetCapturedStderr();
    const zv_sound_bank* bank = zv_audio_bank();
    struct {
        const char* what;
        const sound_sample* sample;
        uint32_t length;
        int first;
    } cases[] = {
        {"kick: the game folder's", &bank->sfx[ZV_SFX_KICK], 2, 1},
        {"post: only above", &bank->sfx[ZV_SFX_POST], 4, 3},
        {"gasp: refused here, loaded above", &bank->sfx[ZV_SFX_GASP], 1, 5},
        {"cheer: in neither, synthesised", &bank->sfx[ZV_SFX_CHEER], 36382, 128},
        {"chant 6: only above", &bank->chants[6], 6, 6},
        {"track 4: only above", &track, 5, 4},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.sample->length, c.length) << c.what;
        EXPECT_EQ(c.sample->data[0], c.first) << c.what;
    }
    // Chants are not synthesised: one found in neither folder keeps a null buffer.
    EXPECT_EQ(bank->chants[5].data, nullptr) << "a chant in neither stays empty";
    EXPECT_NE(said.find("ASSTS\\SOUND\\ZV_GASP.WAV: not used"), std::string::npos) << said;
    wav_free(&track);
}

// Seven plays fill voices 0 to 6 in order; voice 7 stays idle, and an eighth play wraps round to
// voice 0.
TEST_F(Sfx, EffectsRotateOverVoicesZeroToSixAndLeaveSevenAlone) {
    zv_audio_load();
    for (int i = 0; i < 7; i++)
        zv_sfx_play(i, 1.0f);
    for (int v = 0; v < 7; v++) {
        EXPECT_EQ(voice_get(v)->active, 1) << v;
        EXPECT_EQ(voice_get(v)->sample, &zv_audio_bank()->sfx[v]) << v;
    }
    EXPECT_EQ(voice_get(7)->active, 0);
    zv_sfx_play(ZV_SFX_TICK, 1.0f);
    EXPECT_EQ(voice_get(0)->sample, &zv_audio_bank()->sfx[ZV_SFX_TICK]) << "the eighth restarts voice 0";
}

// The effects volume is limited to 0..1 before it is multiplied by the gain, and the product is
// limited again: 7.0 becomes 1, times 0.25 gives 16384, while 0.5 × 3 = 1.5 becomes 1, giving
// 65536; a negative or NaN gain gives 0.
TEST_F(Sfx, VolumeIsEffectsVolumeTimesGainLimitedToOne) {
    zv_audio_load();
    struct {
        float sfx_volume, gain;
        int32_t volume;
    } cases[] = {{0.5f, 3.0f, 65536}, {0.5f, 1.0f, 32768}, {1.0f, -1.0f, 0}, {1.0f, NAN, 0}, {7.0f, 0.25f, 16384}};
    for (auto& c : cases) {
        zv_audio_set_sfx_volume(c.sfx_volume);
        // Resetting the rotation each case keeps voice 0 as the voice being checked.
        zv_audio_bank()->sfx_voice = 0;
        zv_sfx_play(ZV_SFX_KICK, c.gain);
        EXPECT_EQ(voice_get(0)->volume, c.volume) << c.sfx_volume << " x " << c.gain;
    }
}

TEST_F(Sfx, NothingPlaysWhenSilencedOrWithoutDevice) {
    zv_audio_load();
    // An effects volume of 0.001 counts as silenced, as does a lowered device flag below.
    zv_audio_set_sfx_volume(0.001f);
    zv_sfx_play(ZV_SFX_KICK, 1.0f);
    EXPECT_EQ(voice_get(0)->active, 0);
    zv_audio_set_sfx_volume(1.0f);
    engine_sound_up = 0;
    zv_sfx_play(ZV_SFX_KICK, 1.0f);
    EXPECT_EQ(voice_get(0)->active, 0);
    engine_sound_up = 1;
    // Ids 8 and -1 are out of range and start nothing.
    zv_sfx_play(8, 1.0f);
    zv_sfx_play(-1, 1.0f);
    EXPECT_EQ(voice_get(0)->active, 0);
    zv_sfx_play(ZV_SFX_KICK, 1.0f);
    EXPECT_EQ(voice_get(0)->active, 1);
}

// Unloading must stop the playing voice, free the sample data and clear audio_loaded, and a play
// after that must start nothing.
TEST_F(Sfx, UnloadStopsVoicesAndFreesTheBank) {
    zv_audio_load();
    zv_sfx_play(ZV_SFX_CHEER, 1.0f);
    zv_audio_unload();
    EXPECT_EQ(voice_get(0)->active, 0);
    EXPECT_EQ(zv_audio_bank()->sfx[4].data, nullptr);
    EXPECT_EQ(zv_audio_bank()->audio_loaded, 0);
    zv_sfx_play(ZV_SFX_CHEER, 1.0f);
    EXPECT_EQ(voice_get(0)->active, 0);
}
