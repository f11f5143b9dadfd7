// The engine life cycle: start-up and shutdown order (against a golden log), the failure
// paths and what they give back, configuration derivations and the per-frame update.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "engine/assets/assets.h"
#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/sound/mixer.h"
#include "engine/video/camera.h"
#include "engine/video/vga.h"
#include "platform/dos/dpmi.h"
#include "platform/pc/clock.h"
#include "platform/pc/dsp.h"
#include "platform/pc/pc.h"
#include "platform/pc/vga.h"

namespace {

// Sound settings for every start-up: port 0x220, IRQ 5, DMA 1 and a 22050 Hz rate, as the golden
// log reports them.
sb_config engine_test_sound = {0x220, 5, 1, 22050};

// Builds the configuration each engine test starts from. Flags default to 0x87, the start-up the
// golden log records, and tests vary flags, video_param and fps_cap from here.
engine_config game_config(uint8_t flags = 0x87)
{
    engine_config c{};
    c.title = "Tessaron - ZARN VELLO (486 Mode X)";
    c.palette_path = "ASSTS\\PAL\\DERIDO.PAL";   // tests run from the repo root
    c.mouse_mode = 0;
    c.sound = &engine_test_sound;
    c.flags = flags;
    c.video_param = 1;
    // A cap of 0 gives the default of 60 frames, as the configuration test shows.
    c.fps_cap = 0;
    return c;
}

struct Engine : ::testing::Test {
    // Each test starts from reset PC, DPMI and clock state, with the PCDSP_405 model and a stepped
    // clock.
    void SetUp() override
    {
        pc_reset();
        dpmi_reset();
        pcdsp_set_model(PCDSP_405);
        clock_reset();
        clock_set_stepped(1, 1193);
    }
    // Restores the model and turns stepping off, so a test that switched to PCDSP_NONE or stepped
    // the clock leaves nothing for the next one.
    void TearDown() override
    {
        pcdsp_set_model(PCDSP_405);
        clock_set_stepped(0, 0);
    }
    // The lines of the console ring, oldest first.
    static std::string log_text()
    {
        const console_ring* r = console_get();
        std::string s;
        // This uses the same oldest-first order the console overlay uses, with "|" after each line
        // so tests can match sequences.
        int first = r->line_count < CONSOLE_LINES ? 0 : r->write_index;
        for (int i = 0; i < r->line_count; i++)
            s += std::string(r->lines[(first + i) % CONSOLE_LINES]) + "|";
        return s;
    }
};

// The exact standard output of a start-up, three frames and a shutdown. A doubled newline marks a
// message that carries its own line feed, and the closing banner ends its lines with CR LF.
const char engine_golden[] =
    "[CONSOLE] Tessaron - ZARN VELLO (486 Mode X)\n"
    "[CONSOLE] Fixed-point tables initialized\n"
    "[CONSOLE] Initializing texture manager...\n\n"
    "[CONSOLE] Texture manager initialized.\n\n"
    "[CONSOLE] Initializing material manager...\n\n"
    "[CONSOLE] MAT: auto-seeded 0 materials from textures\n"
    "[CONSOLE] Material manager initialized.\n\n"
    "[CONSOLE] Initializing I\\O manager...\n\n"
    "[CONSOLE] I\\O manager initialized.\n\n"
    "[CONSOLE] Initializing game systems...\n\n"
    "[CONSOLE] Game systems initialized.\n\n"
    "[CONSOLE] Initializing Sound Blaster...\n\n"
    "[CONSOLE] Sound Blaster found at 0x220 IRQ 5 DMA 1\n"
    "[CONSOLE] Spatial mixer started at 22050 Hz\n"
    "[CONSOLE] Sound Blaster initialized...\n\n"
    "===============================================================================\r\n"
    "                    Engine have been shut down successfully                    \r\n"
    "                          TESSARON is going bye bye!                           \r\n"
    "                      Thank you for using TESSARON v1.8.0                      \r\n"
    "===============================================================================\r\n";

TEST_F(Engine, StartupAndShutdownLogMatchesTheGolden)
{
    engine_config c = game_config();
    engine_camera cam{};
    testing::internal::CaptureStdout();
    // engine_init gives 1 on success and 0 on failure.
    ASSERT_EQ(engine_init(&c), 1);
    for (int i = 0; i < 3; i++) {
        engine_update(&cam);
        vga_flip(vga_back_buffer());
    }
    engine_shutdown();
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, engine_golden);
    // Every thank-you line is exactly 79 characters.
    const char* thanks = strstr(engine_golden, "                      Thank");
    EXPECT_EQ(strcspn(thanks, "\r"), 79u);
}

TEST_F(Engine, StartupLeavesModeXUpAndShutdownGivesEverythingBack)
{
    // Vectors 9 and 13 are captured before start-up to prove that shutdown puts back exactly the
    // handlers it found.
    dpmi_handler kbd_before = dpmi_get_pm_vector(9);
    dpmi_handler sb_before = dpmi_get_pm_vector(13);
    engine_config c = game_config();
    testing::internal::CaptureStdout();
    ASSERT_EQ(engine_init(&c), 1);
    // After start-up, Mode X is up as unchained mode 0x13 with start address 0. The option is 1
    // from video_param 1, the cap is 60 from fps_cap 0, and one DOS memory block is held.
    EXPECT_EQ(engine_sound_up, 1);
    EXPECT_EQ(pcvga_bios_mode(), 0x13);
    EXPECT_EQ(pcvga_is_chain4(), 0);
    EXPECT_EQ(vga_get_option(), 1);
    EXPECT_EQ(engine_get_fps_cap(), 60);
    EXPECT_EQ(engine_nojit(), 0);
    EXPECT_EQ(pcvga_start_address(), 0u);
    EXPECT_EQ(dpmi_dos_blocks_in_use(), 1);
    engine_shutdown();
    testing::internal::GetCapturedStdout();
    // The card is given back, yet the flag stays as start-up found it.
    EXPECT_EQ(engine_sound_up, 1);
    EXPECT_EQ(pcvga_bios_mode(), 0x03);
    EXPECT_EQ(vga_back_buffer(), nullptr);
    EXPECT_EQ(dpmi_dos_blocks_in_use(), 0);
    EXPECT_EQ(dpmi_get_pm_vector(9), kbd_before);
    EXPECT_EQ(dpmi_get_pm_vector(13), sb_before);
}

TEST_F(Engine, MissingPaletteFailsAfterRestoringTextModeAndReleasingDevices)
{
    dpmi_handler kbd_before = dpmi_get_pm_vector(9);
    dpmi_handler sb_before = dpmi_get_pm_vector(13);
    engine_config c = game_config();
    c.palette_path = "ASSTS\\PAL\\NOSUCH.PAL";
    testing::internal::CaptureStdout();
    // The palette fails after sound is already up, and the failure path still restores text mode
    // 0x03. It also frees the back buffer and the DOS block and reinstalls both vectors, while
    // engine_sound_up stays 1.
    EXPECT_EQ(engine_init(&c), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[CONSOLE] Sound Blaster initialized...\n\n[CONSOLE] Error loading palette.\n\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(pcvga_bios_mode(), 0x03);
    EXPECT_EQ(vga_back_buffer(), nullptr);
    EXPECT_EQ(engine_sound_up, 1);
    EXPECT_EQ(dpmi_dos_blocks_in_use(), 0);
    EXPECT_EQ(dpmi_get_pm_vector(9), kbd_before);
    EXPECT_EQ(dpmi_get_pm_vector(13), sb_before);
}

TEST_F(Engine, WithoutASoundBlasterStartupGoesOnOnlyWhenSoundIsOptional)
{
    pcdsp_set_model(PCDSP_NONE);
    engine_config c = game_config(0x87);
    engine_camera cam{};
    testing::internal::CaptureStdout();
    ASSERT_EQ(engine_init(&c), 1);
    EXPECT_NE(log_text().find("Error initializing Sound Blaster.\n|No Sound Blaster detected|"
                              "Sound Blaster initialized...\n|"),
              std::string::npos)
        << log_text();
    EXPECT_EQ(engine_sound_up, 0);
    for (int i = 0; i < 5; i++)
        engine_update(&cam);
    // With sound down, five frames must send no mixer blocks.
    EXPECT_EQ(mixer_blocks_sent(), 0u);
    engine_shutdown();

    dpmi_handler kbd_before = dpmi_get_pm_vector(9);
    c = game_config(0x83);
    EXPECT_EQ(engine_init(&c), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(pcvga_bios_mode(), 0x03);       // no mode was ever set by this start-up
    EXPECT_EQ(dpmi_get_pm_vector(9), kbd_before);
    EXPECT_NE(log_text().find("Error initializing Sound Blaster.\n|"), std::string::npos);
    EXPECT_EQ(log_text().find("No Sound Blaster detected"), std::string::npos);
}

TEST_F(Engine, ConfigurationDecidesModeCapOptionAndCodeGeneration)
{
    // Each row gives the input flags, video_param and fps_cap, then the expected Mode 13h flag,
    // option, cap, no-JIT flag and stored parameter. From the rows: clearing 0x80 gives Mode 13h,
    // 0x40 sets no-JIT, 0x10 forces the option on unless 0x20 is also set, video_param 2 turns it
    // off by default, and fps_cap -1 removes the cap.
    struct {
        uint8_t flags;
        int32_t video_param, fps_cap;
        int mode13, option, cap, nojit;
        int32_t stored_param;
    } cases[] = {
        {0x87, 1, 0, 0, 1, 60, 0, 1},
        {0x87, 1, -1, 0, 1, 0, 0, 1},
        {0x87, 1, 30, 0, 1, 30, 0, 1},
        {0x87, 0, 0, 0, 1, 60, 0, 1},     // parameter 0 counts as 1
        {0xB7, 1, 0, 0, 0, 60, 0, 1},     // 0x10 and 0x20 together: off
        {0x97, 2, 0, 0, 1, 60, 0, 2},     // forced on
        {0x87, 2, 0, 0, 0, 60, 0, 2},
        {0xC7, 1, 0, 0, 1, 60, 1, 1},
        {0x07, 1, 0, 1, 1, 60, 0, 1},     // Mode 13h
    };
    testing::internal::CaptureStdout();
    // Every case runs a full init and shutdown, so nothing one case sets may carry into the next.
    for (auto& k : cases) {
        engine_config c = game_config(k.flags);
        c.video_param = k.video_param;
        c.fps_cap = k.fps_cap;
        ASSERT_EQ(engine_init(&c), 1);
        EXPECT_EQ(vga_is_mode13h(), k.mode13) << std::hex << (int)k.flags;
        EXPECT_EQ(vga_get_option(), k.option) << std::hex << (int)k.flags << " " << k.video_param;
        EXPECT_EQ(engine_get_fps_cap(), k.cap) << k.fps_cap;
        EXPECT_EQ(engine_nojit(), k.nojit);
        EXPECT_EQ(engine_get_video_param(), k.stored_param);
        engine_shutdown();
    }
    testing::internal::GetCapturedStdout();
}

// The failing start-up runs in a child process: it must end with code 1, show the message,
// and have given back the keyboard and sound vectors and the sound DMA memory first. The
// check runs at exit, before standard output (sent to standard error here) is flushed.
static dpmi_handler nearptr_kbd_vector, nearptr_sb_vector;

// Runs at exit in the child and reports on standard error whether the DOS blocks and both vectors
// were released.
static void nearptr_check_release()
{
    int released = dpmi_dos_blocks_in_use() == 0 && dpmi_get_pm_vector(9) == nearptr_kbd_vector &&
                   dpmi_get_pm_vector(13) == nearptr_sb_vector;
    fprintf(stderr, released ? "all released\n" : "still held\n");
}

TEST_F(Engine, NearPointerFailureEndsTheProgramAfterReleasingWhatStartupHeld)
{
    // The threadsafe style starts the death statement in a fresh child, so the fixture setup runs
    // again there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement must end the process: if engine_init returned, the death test would fail. The
    // pattern needs "all released" before the exit message.
    EXPECT_EXIT(
        {
            fflush(stdout);
            dup2(2, 1);
            nearptr_kbd_vector = dpmi_get_pm_vector(9);
            nearptr_sb_vector = dpmi_get_pm_vector(13);
            atexit(nearptr_check_release);
            dpmi_set_nearptr_fails(1);
            engine_config c = game_config();
            engine_init(&c);
            fprintf(stderr, "engine_init returned\n");
        },
        ::testing::ExitedWithCode(1), "all released(.|\n)*Nearptr failed \\(0\\)\\. Exiting\xE2\x80\xA6");
}

// These record the last call the probe received.
static int progress_calls;
static int progress_percent;
static std::string progress_text;

static void progress_probe(int percent, const char* label, const char* detail)
{
    progress_calls++;
    progress_percent = percent;
    // An empty detail still gives the separator, as in "Allocating World Database/".
    progress_text = std::string(label) + "/" + detail;
}

TEST_F(Engine, ProgressReportsReachOnlyAnInstalledCallback)
{
    // With no callback installed, a report goes nowhere and the probe's count stays 0.
    engine_set_progress_callback(nullptr);
    engine_report_progress(50, "x", "y");
    EXPECT_EQ(progress_calls, 0);
    engine_set_progress_callback(progress_probe);
    engine_report_progress(20, "Allocating World Database", "");
    EXPECT_EQ(progress_calls, 1);
    EXPECT_EQ(progress_percent, 20);
    EXPECT_EQ(progress_text, "Allocating World Database/");
    engine_set_progress_callback(nullptr);
}

TEST_F(Engine, PausedFramesAdvanceModulesByZeroButTheRunningTimeKeepsGrowing)
{
    engine_config c = game_config();
    engine_camera cam{};
    testing::internal::CaptureStdout();
    ASSERT_EQ(engine_init(&c), 1);
    // The first update only sets the starting point; the second yields a full capped frame.
    engine_update(&cam);
    int32_t t0 = engine_running_time();
    engine_update(&cam);
    EXPECT_GE(engine_timer()->dt, 1090);   // about 1/60 s at the 60 frames cap
    EXPECT_LE(engine_timer()->dt, 1093);
    // A paused frame gives modules a dt of 0, yet the running time still grows by more than 1000
    // units.
    engine_paused = 1;
    engine_update(&cam);
    EXPECT_EQ(engine_timer()->dt, 0);
    EXPECT_GT(engine_running_time(), t0 + 1000);
    engine_paused = 0;
    engine_shutdown();
    testing::internal::GetCapturedStdout();
}

TEST_F(Engine, AfterShutdownTheWorldReleaseStillSilencesTheVoices)
{
    engine_config c = game_config();
    testing::internal::CaptureStdout();
    ASSERT_EQ(engine_init(&c), 1);
    engine_shutdown();
    testing::internal::GetCapturedStdout();
    // The sound flag outlives the card, so a world release after shutdown stops a voice
    // before its world sound is freed.
    scene_block* s = scene_get();
    memset(s, 0, sizeof *s);
    // One loaded world sound, with its own allocated data, is playing on voice 0.
    s->sound_count = 1;
    s->sounds[0].loaded = 1;
    s->sounds[0].sample.data = (uint8_t*)malloc(256);
    s->sounds[0].sample.length = 256;
    // voice_play must succeed so that world_unload has an active voice to stop.
    ASSERT_EQ(voice_play(0, &s->sounds[0].sample, nullptr, 65536, 65536, 65536 * 10, 1), 1);
    world_unload();
    EXPECT_EQ(voice_get(0)->active, 0);
    EXPECT_EQ(s->sounds[0].sample.data, nullptr);
    // Clearing the scene again leaves no pointer to freed memory for later tests.
    memset(s, 0, sizeof *s);
}

TEST_F(Engine, RunningTimeWrapsAfterNineHoursInsteadOfOverflowing)
{
    pcdsp_set_model(PCDSP_NONE);   // nothing to mix over the long run
    engine_config c = game_config();
    c.fps_cap = -1;
    engine_camera cam{};
    testing::internal::CaptureStdout();
    ASSERT_EQ(engine_init(&c), 1);
    engine_update(&cam);
    uint32_t expected = (uint32_t)engine_running_time();
    int wrapped = 0;
    // A frame counts for at most 0.1 s: 2^31 / 6553 frames reach the largest time.
    for (int i = 0; i < 330000; i++) {
        int32_t before = engine_running_time();
        // Advancing by twice the largest frame makes every frame clamp to exactly 6553.
        clock_advance(2 * TIMER_MAX_FRAME);
        engine_update(&cam);
        ASSERT_EQ(engine_timer()->dt, 6553);
        expected += 6553u;
        // A drop in the signed time marks the wrap. 330000 × 6553 = 2,162,490,000 is above 2^31 =
        // 2,147,483,648, so the time ends negative while the unsigned sum still matches.
        wrapped |= engine_running_time() < before;
    }
    EXPECT_EQ(wrapped, 1);
    EXPECT_EQ((uint32_t)engine_running_time(), expected);
    EXPECT_LT(engine_running_time(), 0);
    engine_shutdown();
    testing::internal::GetCapturedStdout();
}

TEST_F(Engine, ProfilingMeasuresTheStepsAndNeverWaitsForTheCap)
{
    engine_config c = game_config();
    engine_camera cam{};
    testing::internal::CaptureStdout();
    ASSERT_EQ(engine_init(&c), 1);
    engine_update(&cam);
    // While profiling, updates must not move the stepped clock, which shows the frame limiter is
    // skipped.
    engine_profiling = 1;
    int64_t before = clock_ticks();
    for (int i = 0; i < 5; i++)
        engine_update(&cam);
    EXPECT_EQ(clock_ticks(), before);   // the stepped clock moves only while the limiter waits
    engine_profiling = 0;
    engine_update(&cam);
    EXPECT_GT(clock_ticks(), before);
    // Every step's tick count is non-negative, and the index one past the last step reads 0.
    for (int step = 0; step < ENGINE_PROF_STEPS; step++)
        EXPECT_GE(engine_profile_ticks(step), 0);
    EXPECT_EQ(engine_profile_ticks(ENGINE_PROF_STEPS), 0);
    engine_shutdown();
    testing::internal::GetCapturedStdout();
}

TEST_F(Engine, WorldUnloadFreesLoadedMeshesAndOwnedSounds)
{
    scene_block* s = scene_get();
    memset(s, 0, sizeof *s);
    s->mesh_count = 2;
    s->meshes[0].loaded = 1;
    s->meshes[0].mesh.vertex_count = 3;
    s->meshes[0].mesh.vertices = (vec4*)malloc(3 * sizeof(vec4));
    // Only entries marked loaded are freed. This unloaded mesh and the sound pointing at static
    // memory must come through unchanged.
    s->meshes[1].mesh.vertex_count = 5;   // not loaded: left alone
    static uint8_t shared[16];
    s->sound_count = 2;
    s->sounds[0].loaded = 1;
    s->sounds[0].sample.data = (uint8_t*)malloc(64);
    s->sounds[1].sample.data = shared;
    world_unload();
    EXPECT_EQ(s->meshes[0].mesh.vertices, nullptr);
    EXPECT_EQ(s->meshes[0].mesh.vertex_count, 0);
    EXPECT_EQ(s->meshes[1].mesh.vertex_count, 5);
    EXPECT_EQ(s->sounds[0].sample.data, nullptr);
    EXPECT_EQ(s->sounds[1].sample.data, shared);
    EXPECT_EQ(s->mesh_count, 2);          // counts stay as they were
    s->mesh_count = 100000;               // a count beyond the table is cut to it
    // A negative sound count, like the oversized mesh count, must still let the call return.
    s->sound_count = -3;
    world_unload();
    // Zeroing the scene keeps the forced counts from reaching later tests.
    memset(s, 0, sizeof *s);
}

} // namespace
