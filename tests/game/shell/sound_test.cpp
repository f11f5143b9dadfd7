// The shipped music and chants heard through the whole game headless: the main menu plays
// and names the first track of its mood, and a match that reaches a goal puts a chant into
// the stream the sound card plays. What the card played is taken from the headless host's
// audio capture and matched against the shipped file it should contain.
#include "tests/game/shell/shell_fixture.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/sound/mixer.h"
#include "game/audio/bank.h"
#include "game/audio/chant.h"
#include "game/audio/music.h"
#include "game/audio/sfx.h"
#include "game/sim/goals.h"
#include "game/sim/match.h"
#include "game/sim/setup.h"
#include "game/sim/update.h"
#include "game/world/world.h"
#include "tests/support/file_bytes.h"

namespace {

const uint8_t K_ENTER = 0x1C;
const float FRAME_DT = 1092.0f / 65536.0f; // the engine's 60 Hz frame time in 16.16

struct Sound : ShellTree {
    std::string capture_path;
    int channels = 1; // of the captured stream

    void SetUp() override
    {
        ShellTree::SetUp();
        capture_path = root + "/capture.wav";
    }
    void TearDown() override
    {
        headless_capture_audio(0);
        ShellTree::TearDown();
    }

    void add_sounds(const std::vector<std::string>& names)
    {
        ASSERT_TRUE(make_dirs(game + "/ASSTS/SOUND"));
        for (const std::string& name : names) {
            std::string cmd = "cp " ZV_SOURCE_DIR "/ASSTS/SOUND/" + name + " " + game + "/ASSTS/SOUND/";
            ASSERT_EQ(system(cmd.c_str()), 0) << cmd;
        }
    }

    // What the card played, one value per sample frame, channels averaged, about 0.
    std::vector<float> captured()
    {
        std::vector<float> out;
        if (!headless_write_audio_wav(capture_path.c_str(), 22050))
            return out;
        std::vector<uint8_t> wav = test_file_bytes(capture_path.c_str());
        if (wav.size() < 44 || wav[34] != 8)
            return out;
        channels = wav[22] == 2 ? 2 : 1;
        for (size_t i = 44; i + channels <= wav.size(); i += channels) {
            float v = 0;
            for (int c = 0; c < channels; c++)
                v += (float)wav[i + c] - 128.0f;
            out.push_back(v / channels);
        }
        return out;
    }

    static std::vector<float> shipped(const std::string& name)
    {
        std::vector<uint8_t> wav = test_file_bytes((std::string(ZV_SOURCE_DIR "/ASSTS/SOUND/") + name).c_str());
        std::vector<float> out;
        for (size_t i = 44; i < wav.size(); i++)
            out.push_back((float)wav[i] - 128.0f);
        return out;
    }

    static float rms(const std::vector<float>& x, size_t from, size_t count)
    {
        double s = 0;
        size_t n = 0;
        for (size_t i = from; i < from + count && i < x.size(); i++, n++)
            s += (double)x[i] * x[i];
        return n ? (float)std::sqrt(s / n) : 0.0f;
    }

    // The best normalised correlation of one second of `source` (from `source_at`) with the
    // capture, searched over where in [from, to) of the capture it may have started.
    static float best_match(const std::vector<float>& source, size_t source_at, const std::vector<float>& cap,
                            size_t from, size_t to)
    {
        const size_t len = 22050;
        if (source_at + len > source.size())
            return 0;
        double ss = 0;
        for (size_t i = 0; i < len; i++)
            ss += (double)source[source_at + i] * source[source_at + i];
        float best = 0;
        for (size_t at = from; at < to && at + len <= cap.size(); at += 1) {
            double sc = 0, cc = 0;
            for (size_t i = 0; i < len; i += 4) {
                sc += (double)source[source_at + i] * cap[at + i];
                cc += (double)cap[at + i] * cap[at + i];
            }
            double r = sc / std::sqrt((ss / 4) * cc + 1e-9);
            if (r > best)
                best = (float)r;
        }
        return best;
    }
};

// Each way into a match set-up or a new referee career blows one whistle at 0.45, in the
// frame of the confirm: the effect voices the frame used are counted.
TEST_F(Sound, EachSetUpOpensWithOneWhistle)
{
    const uint8_t K_DOWN = 0x50;
    struct Case {
        const char* name;
        std::vector<uint8_t> keys;  // from the main menu, the last one the confirm
        int screen;
    } cases[] = {
        {"friendly", {K_ENTER}, ZV_SCR_FRIENDLY_SETUP},
        {"quick referee match", {K_DOWN, K_DOWN, K_ENTER, K_ENTER}, ZV_SCR_REF_SETUP},
        {"new referee career", {K_DOWN, K_DOWN, K_ENTER, K_DOWN, K_ENTER}, ZV_SCR_REF_NEW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        to_menu();
        zv_sound_bank* bank = zv_audio_bank();
        for (size_t i = 0; i + 1 < c.keys.size(); i++)
            press(c.keys[i]);
        int first = bank->sfx_voice;
        press(c.keys.back());
        ASSERT_EQ(zv_shell_get()->screen, c.screen);
        int whistles = 0;
        for (int v = first; v != bank->sfx_voice; v = (v + 1) % ZV_MUSIC_VOICE) {
            const mixer_voice* voice = voice_get(v);
            if (voice->active && voice->sample == &bank->sfx[ZV_SFX_WHISTLE]) {
                whistles++;
                EXPECT_EQ(voice->volume, (int32_t)(bank->sfx_volume * 0.45f * 65536.0f));
            }
        }
        EXPECT_EQ(whistles, 1);
        zv_shell_shutdown();
        booted = 0;
        TearDown();
        SetUp();
        frames_run = 0;
    }
}

TEST_F(Sound, MainMenuPlaysAndNamesTheFirstTrackOfItsMood)
{
    add_sounds({"ZV_BGM0.WAV", "ZV_BGM2.WAV", "ZV_BGM5.WAV"});
    boot();
    headless_capture_audio(1);
    tap(0, K_ENTER);
    run(2);
    ASSERT_EQ(zv_shell_get()->screen, ZV_SCR_MAIN_MENU);
    uint32_t menu_start = headless_captured_audio_bytes();
    for (int i = 0; i < 2000 && headless_captured_audio_bytes() < menu_start + 4 * 22050 * 2; i++)
        run(1);
    EXPECT_STREQ(zv_music_now_playing(), "CANDLE GROOVE");
    EXPECT_EQ(zv_audio_bank()->music_track, 0);
    std::vector<float> cap = captured();
    ASSERT_GT(cap.size(), 3u * 22050);
    EXPECT_GT(rms(cap, cap.size() - 2 * 22050, 2 * 22050), 1.5f); // not silence: a silent stream stays below 0.5
    // The stream carries the first track from its beginning.
    std::vector<float> track = shipped("ZV_BGM0.WAV");
    size_t one_second_in = menu_start / channels + 22050;
    EXPECT_GT(best_match(track, 22050, cap, one_second_in - 4096, one_second_in + 16384), 0.9f);
}

TEST_F(Sound, WithoutTheTrackFilesTheMenuIsSilentAndSaysOff)
{
    boot();
    headless_capture_audio(1);
    tap(0, K_ENTER);
    run(300);
    ASSERT_EQ(zv_shell_get()->screen, ZV_SCR_MAIN_MENU);
    EXPECT_STREQ(zv_music_now_playing(), "OFF");
    EXPECT_EQ(zv_audio_bank()->music_muted, 0);
    std::vector<float> cap = captured();
    EXPECT_LT(rms(cap, 0, cap.size()), 0.5f);
}

TEST_F(Sound, AMatchWithAGoalPutsAChantIntoTheStream)
{
    std::vector<std::string> chants;
    for (int c = 0; c < ZV_CHANTS; c++)
        chants.push_back("ZV_CH" + std::to_string(c) + ".WAV");
    add_sounds(chants);
    boot();
    // What the match screen does each frame: the music gives voice 7 to the chants, the
    // simulation steps and the crowd director follows it.
    zv_music_set_mood(-1);
    static zv_world w;
    ASSERT_TRUE(zv_world_alloc(&w));
    zv_world_load_fallback(&w);
    static zv_match m;
    zv_sim_init(&m, &w, 0, 1, 0, 1, 2, 2, 2, 1);
    zv_sim_set_conditions(&m, 1, 20, 30);
    headless_capture_audio(1);
    int goal_frame = -1, chant = -1;
    uint32_t chant_byte = 0;
    const sound_sample* on_voice = nullptr;
    for (int frame = 0; frame < 60 * 60 * 8 && m.state != ZV_STATE_OVER; frame++) {
        engine_update(&camera);
        zv_sim_update(&m, nullptr, nullptr, FRAME_DT);
        zv_crowd_update(&m, FRAME_DT);
        // Ten seconds into open play the home side scores, booked the way the game books it.
        if (goal_frame < 0 && frame >= 600 && m.state == ZV_STATE_PLAY)
            zv_sim_goal_scored(&m, 0);
        if (goal_frame < 0 && m.teams[0].goals + m.teams[1].goals > 0)
            goal_frame = frame;
        const mixer_voice* v = voice_get(ZV_MUSIC_VOICE);
        const sound_sample* now = v->active ? v->sample : nullptr;
        if (goal_frame >= 0 && chant < 0 && now != on_voice)
            for (int c = 0; c < ZV_CHANTS; c++)
                if (now == &zv_audio_bank()->chants[c]) {
                    chant = c;
                    chant_byte = headless_captured_audio_bytes();
                }
        on_voice = now;
        if (chant >= 0 && headless_captured_audio_bytes() > chant_byte + 3 * 22050 * 2)
            break;
    }
    ASSERT_GE(goal_frame, 0) << "no goal in the match";
    ASSERT_GE(chant, 0) << "no chant after the goal";
    std::vector<float> cap = captured();
    ASSERT_FALSE(cap.empty());
    size_t start = chant_byte / channels;
    // Half a second into the chant, it is in the stream within a block or two of its start.
    std::vector<float> sung = shipped("ZV_CH" + std::to_string(chant) + ".WAV");
    EXPECT_GT(best_match(sung, 11025, cap, start, start + 11025 + 8192), 0.8f) << "chant " << chant;
    EXPECT_GT(rms(cap, start + 11025, 22050), 1.5f);
    zv_world_free(&w);
}

} // namespace
