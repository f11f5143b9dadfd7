// The mixer: output conversion, flat and positional gains, ramps, retrigger tails, stop
// fades, sample-rate stepping, and blocks reaching the card.
#include "engine/sound/mixer.h"
#include "engine/sound/sb.h"
#include "engine/video/camera.h"
#include "platform/host/host.h"
#include "platform/pc/clock.h"
#include "platform/pc/dsp.h"
#include "platform/pc/pc.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <unistd.h>
#include <vector>

static const sb_config config = {0x220, 5, 1, 22050};
// 16.16 fixed point: ONE is 1.0 for volumes, pitches and distances, so 10 * ONE is ten units and
// ONE / 10 is a tenth.
static const int32_t ONE = 65536;

// A sample whose every byte is `level`, at the given rate.
struct test_sample {
    std::vector<uint8_t> bytes;
    sound_sample s;
    // The sample rate goes little-endian into header bytes 24 to 26, where a WAV header keeps it.
    // s.data points into this object's own vector, so a test_sample must outlive any voice playing
    // it, and a copy would still point at the original's bytes.
    test_sample(uint8_t level, uint32_t n, uint32_t rate = 22050) : bytes(n, level) {
        wav_init_header(&s, n);
        s.header[24] = (uint8_t)rate;
        s.header[25] = (uint8_t)(rate >> 8);
        s.header[26] = (uint8_t)(rate >> 16);
        s.data = bytes.data();
        s.length = n;
    }
};

class Mixer : public ::testing::Test {
protected:
    engine_camera listener = {};
    // Shuts the card down first so a test can call start again to switch DSP model mid-test.
    // PCDSP_405 gives interleaved stereo output (left at 2 * i, right at 2 * i + 1) and PCDSP_302
    // gives mono. The listener sits at the origin facing +z, with +x to the right and +y up.
    void start(int model) {
        sb_shutdown();
        pcdsp_set_model(model);
        pc_reset();
        clock_set_stepped(1, 100);
        ASSERT_EQ(sb_init(&config), 1);
        ASSERT_EQ(mixer_start(22050), 1);
        listener.position = {0, 0, 0, ONE};
        listener.forward = {0, 0, ONE};
        listener.right = {ONE, 0, 0};
        listener.up = {0, ONE, 0};
    }
    void SetUp() override { start(PCDSP_302); }
    // Leaves the model at PCDSP_405 and the PC reset, whatever model the test switched to.
    void TearDown() override {
        mixer_stop();
        sb_shutdown();
        pcdsp_set_model(PCDSP_405);
        pc_reset();
    }
    // Turning positional off after voice_play leaves the gain to the volume alone, so the
    // distances passed here do not change what is heard.
    static void flat(int slot, const sound_sample* s, int32_t volume, int loop) {
        voice_play(slot, s, nullptr, volume, 10 * ONE, 100 * ONE, loop);
        voice_set_positional(slot, 0);
    }
    // Reads the block from the last mixer_render or pump. In stereo the index is a sample index,
    // not a frame index.
    uint8_t at(int frame) const { return mixer_output_block()[frame]; }
};

// Quiet values map linearly, acc / 256 + 128: 24576 gives 96 + 128 = 224 and 128 gives 129. Past
// that the curve bends, so 32767 gives 239 instead of 255 and 100000 still fits at 252.
TEST(MixerConvert, CompressesLoudValuesInsteadOfWrapping) {
    struct {
        int32_t acc;
        uint8_t byte;
    } cases[] = {{0, 128},     {127, 128},      {128, 129},     {-128, 127},  {24576, 224},
                 {32767, 239}, {100000, 252},  {-32768, 17},   {-24576, 32}};
    for (auto& c : cases)
        EXPECT_EQ(mixer_convert(c.acc), c.byte) << c.acc;
    int last = 0;
    // The int64 counter lets the sweep reach the top of the int32 range without overflowing. Every
    // output must also stay in 1..255, so 0 is never produced.
    for (int64_t a = INT32_MIN; a <= INT32_MAX; a += 65537) {
        int b = mixer_convert((int32_t)a);
        ASSERT_GE(b, last) << "monotonic at " << a;
        ASSERT_TRUE(b >= 1 && b <= 255);
        last = b;
    }
}

TEST_F(Mixer, FlatVoiceIsFullInMonoAndHalfEachSideInStereo) {
    test_sample loud(192, 4096); // +16384 on the 16-bit scale
    flat(0, &loud.s, ONE, 1);
    mixer_render(&listener, 2048);
    // Worked number: 16384 x 1 / 64 = 256, one step above 128.
    EXPECT_EQ(at(0), 129) << "first step of the 64-sample fade-in";
    EXPECT_EQ(at(100), 192);

    start(PCDSP_405);
    flat(0, &loud.s, ONE, 1);
    mixer_render(&listener, 2048);
    // Half of 16384 on each side is 8192, which is 32 steps, so 160.
    EXPECT_EQ(at(2 * 100), 160);
    EXPECT_EQ(at(2 * 100 + 1), 160);
}

TEST_F(Mixer, RetriggerFadesOldSoundOver128WhileNewFadesInOver64) {
    test_sample up(192, 8192), down(64, 8192);
    flat(3, &up.s, ONE, 1);
    mixer_render(&listener, 2048);
    flat(3, &down.s, ONE, 1);
    // Retriggering a sounding slot keeps the old sound as a 128-sample tail. The tail is used up
    // within the next block, as the check at the end shows.
    EXPECT_EQ(voice_tail_left(3, nullptr), 128);
    mixer_render(&listener, 2048);
    // Tail 16384 x (128 - i) / 128 plus the new sound -16384 x min(i + 1, 64) / 64.
    EXPECT_EQ(at(0), 191);
    EXPECT_EQ(at(64), 95);
    EXPECT_EQ(at(127), 64);
    EXPECT_EQ(at(128), 63);
    EXPECT_EQ(voice_tail_left(3, nullptr), 0);
}

TEST_F(Mixer, StopFadesAnAudibleVoiceAndEndsASilentOneAtOnce) {
    test_sample loud(192, 8192);
    flat(1, &loud.s, ONE, 1);
    mixer_render(&listener, 2048);
    voice_stop(1);
    // A stopped voice that is audible stays active until its fade ends.
    EXPECT_EQ(voice_get(1)->active, 1);
    mixer_render(&listener, 2048);
    // 16384 x 64 / 128 = 8192, which is 32 steps above 128.
    EXPECT_EQ(at(63), 160) << "half way down the 128-sample fade";
    EXPECT_EQ(at(130), 128);
    EXPECT_EQ(voice_get(1)->active, 0);

    // Positional and beyond its maximum distance: its gains never left 0.
    vec4 far = {0, 0, 150 * ONE, ONE};
    // At 150 units with a maximum of 100, the gain is 0, so voice_stop makes the voice inactive at
    // once with no fade.
    voice_play(2, &loud.s, &far, ONE, 10 * ONE, 100 * ONE, 1);
    mixer_render(&listener, 2048);
    voice_stop(2);
    EXPECT_EQ(voice_get(2)->active, 0);
}

TEST_F(Mixer, PositionalGainFollowsDirectionAndDistance) {
    test_sample loud(192, 8192);
    struct {
        vec4 at;
        uint8_t mono;
    } cases[] = {
        {{0, 0, 50 * ONE, ONE}, 192},  // ahead: front 1.0
        {{50 * ONE, 0, 0, ONE}, 176},  // side: 0.75
        {{0, 0, -50 * ONE, ONE}, 160}, // behind: 0.5
        {{25 * ONE, 0, 0, ONE}, 184},  // half way inside the minimum distance: 0.875
        {{0, 0, 0, ONE}, 192},         // at the listener
        {{0, 0, 75 * ONE, ONE}, 160},  // half way from minimum to maximum distance
    };
    // voice_stop_all between cases clears the previous voice so each sample reads one voice alone.
    // Frame 500 is well past the 64-sample fade-in.
    for (auto& c : cases) {
        voice_stop_all();
        voice_play(4, &loud.s, &c.at, ONE, 50 * ONE, 100 * ONE, 1);
        mixer_render(&listener, 2048);
        EXPECT_EQ(at(500), c.mono) << c.at.x << "," << c.at.z;
    }
    start(PCDSP_405);
    vec4 right = {50 * ONE, 0, 0, ONE};
    voice_play(4, &loud.s, &right, ONE, 50 * ONE, 100 * ONE, 1);
    mixer_render(&listener, 2048);
    // A source on the +x axis sends its gain to the right channel only: 0.75 x 64 = 48, so 176.
    EXPECT_EQ(at(1000), 128) << "nothing on the left";
    EXPECT_EQ(at(1001), 176) << "all of the side gain on the right";
}

TEST_F(Mixer, VoiceBeyondTheMaximumDistanceIsSilentHoweverFar) {
    test_sample loud(192, 8192);
    struct {
        vec4 at;
        int32_t max_dist;
        uint8_t mono;
    } cases[] = {
        {{0, 0, 190 * ONE, ONE}, 100 * ONE, 128},
        {{0, 0, 200 * ONE, ONE}, 100 * ONE, 128},
        {{150 * ONE, 0, 150 * ONE, ONE}, 100 * ONE, 128},
        {{0, 0, 5000 * ONE, ONE}, 100 * ONE, 128},
        {{-3000 * ONE, 2000 * ONE, -4000 * ONE, ONE}, 100 * ONE, 128},
        {{0, 0, 2500 * ONE, ONE}, 5000 * ONE, 160}, // half way to a far maximum: still heard
        {{0, 0, 6000 * ONE, ONE}, 5000 * ONE, 128},
    };
    for (auto& c : cases) {
        voice_stop_all();
        // The minimum distance is 0, so only the maximum decides these cases. The very large
        // coordinates check that being far beyond the maximum gives silence and not wrapped
        // loudness.
        voice_play(4, &loud.s, &c.at, ONE, 0, c.max_dist, 1);
        mixer_render(&listener, 2048);
        EXPECT_EQ(at(500), c.mono) << c.at.x / ONE << "," << c.at.y / ONE << "," << c.at.z / ONE;
    }
}

// An 11025 Hz sample at 22050 output advances half a byte per frame. After 2048 frames the
// position is exactly 1024 with no fraction.
TEST_F(Mixer, HalfRateSampleAdvancesHalfASamplePerOutputSample) {
    test_sample slow(128, 4000, 11025);
    for (uint32_t i = 0; i < 4000; i++)
        slow.bytes[i] = (i % 2) ? 192 : 128;
    flat(5, &slow.s, ONE, 0);
    mixer_render(&listener, 2048);
    EXPECT_EQ(voice_get(5)->pos, 1024u);
    EXPECT_EQ(voice_get(5)->pos_frac, 0);
    EXPECT_EQ(at(200), 128);
    // Frame 201 reads position 100.5, halfway between byte 100 (128) and byte 101 (192).
    EXPECT_EQ(at(201), 160) << "between 128 and 192";
    EXPECT_EQ(at(202), 192);
}

TEST_F(Mixer, NonLoopingVoiceEndsAndLoopingOneWraps) {
    test_sample shortie(192, 100);
    flat(6, &shortie.s, ONE, 0);
    flat(7, &shortie.s, ONE, 1);
    mixer_render(&listener, 2048);
    EXPECT_EQ(voice_get(6)->active, 0);
    EXPECT_EQ(voice_get(7)->active, 1);
    // The looping voice has gone round 20 times: 2048 mod 100 = 48.
    EXPECT_EQ(voice_get(7)->pos, 2048u % 100);
}

TEST_F(Mixer, LoopingPlaybackFollowsTheSampleAcrossItsWrap) {
    // Rising bytes 128..227 looped at the sample's own rate and at half of it; every frame
    // after the fade-in is the sample read at its position, the half steps interpolated
    // towards the next byte and, at the wrap, towards the first.
    for (uint32_t rate : {22050u, 11025u}) {
        test_sample ramp(0, 100, rate);
        for (int i = 0; i < 100; i++)
            ramp.bytes[i] = (uint8_t)(128 + i);
        voice_stop_all();
        flat(2, &ramp.s, ONE, 1);
        // The position is counted in half samples so both rates are whole numbers: 2 per frame at
        // 22050 and 1 at 11025.
        uint32_t step = rate == 22050 ? 2 : 1; // half samples per output frame
        for (int block = 0; block < 2; block++) {
            mixer_render(&listener, 2048);
            // Block 0 skips its first 64 frames, which are still fading in. Block 1 checks every
            // frame, so the loop's wrap across blocks is covered.
            for (int j = block ? 0 : 64; j < 2048; j++) {
                uint32_t half = (uint32_t)(block * 2048 + j) * step;
                int k = (int)(half / 2 % 100);
                int s0 = ramp.bytes[k], s1 = ramp.bytes[(k + 1) % 100];
                // Worked number at 11025 Hz, frame 199: half is 199 and k is 99. s0 is 227 and s1
                // wraps to byte 0, which is 128, giving 99 x 256 + (128 - 227) x 128 = 12672.
                int x = (s0 - 128) * 256 + (half % 2 ? ((s1 - s0) * 128) : 0);
                ASSERT_EQ(at(j), mixer_convert(x)) << rate << " Hz, frame " << block * 2048 + j;
            }
        }
    }
}

TEST_F(Mixer, VoiceWhoseSampleEmptiedIsSkipped) {
    test_sample loud(192, 4096);
    flat(0, &loud.s, ONE, 1);
    mixer_render(&listener, 2048);
    // The sample is emptied while the voice is still active. The next render must not read it and
    // outputs silence (128).
    loud.s.data = nullptr;
    loud.s.length = 0;
    mixer_render(&listener, 2048);
    EXPECT_EQ(at(10), 128);
}

TEST_F(Mixer, SettersClampAndIgnoreBadSlots) {
    test_sample loud(192, 16);
    // Slot 8 and slot -1 are refused, and so is a null sample. Slot 7 plays elsewhere, so the
    // slots run 0 to 7.
    EXPECT_EQ(voice_play(8, &loud.s, nullptr, ONE, 0, ONE, 0), 0);
    EXPECT_EQ(voice_play(-1, &loud.s, nullptr, ONE, 0, ONE, 0), 0);
    EXPECT_EQ(voice_play(0, nullptr, nullptr, ONE, 0, ONE, 0), 0);
    voice_set_pitch(0, 10 * ONE);
    EXPECT_EQ(voice_get(0)->pitch, 4 * ONE);
    voice_set_pitch(0, ONE / 10);
    // The pitch is clamped to 0.2 x ONE at the bottom (13107) and 4 x ONE at the top.
    EXPECT_EQ(voice_get(0)->pitch, 13107);
    EXPECT_EQ(voice_get(8), nullptr);
}

TEST_F(Mixer, PumpSendsMixedBlocksToTheCard) {
    start(PCDSP_405);
    test_sample loud(192, 8192);
    flat(0, &loud.s, ONE, 1);
    host_audio_reset();
    // Sixty steps of CLOCK_HZ / 60 make one second. At 22050 / 2048 blocks per second that is
    // about 10.8 blocks, hence the bounds of 10 and 11.
    for (int frame = 0; frame < 60; frame++) {
        mixer_pump(&listener);
        clock_advance(CLOCK_HZ / 60);
        pc_service_interrupts();
    }
    // One second: the first block is due one block's time after the start, then every
    // 2048 frames.
    EXPECT_GE(mixer_blocks_sent(), 10u);
    EXPECT_LE(mixer_blocks_sent(), 11u);
    std::vector<uint8_t> played(host_audio_queued());
    host_audio_pop(played.data(), (uint32_t)played.size());
    ASSERT_GT(played.size(), 4096u);
    EXPECT_EQ(played[2 * 1000], 160);
    // 4096 bytes is one stereo block of 2048 frames, so this reads frame 1000 of the second block
    // on the right channel.
    EXPECT_EQ(played[4096 + 2 * 1000 + 1], 160);
}

TEST_F(Mixer, HeadlessHostCapturesWhatTheCardPlayedAsAWavFile) {
    start(PCDSP_405);
    test_sample loud(192, 8192);
    flat(0, &loud.s, ONE, 1);
    headless_capture_audio(1);
    for (int frame = 0; frame < 30; frame++) {
        mixer_pump(&listener);
        clock_advance(CLOCK_HZ / 60);
        pc_input_poll();
    }
    // mkstemp makes a unique file. It is closed at once so headless_write_audio_wav can write to
    // it by path.
    char path[] = "/tmp/zv_capture_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_EQ(headless_write_audio_wav(path, 22050), 1);
    headless_capture_audio(0);
    FILE* f = fopen(path, "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> wav(100000);
    wav.resize(fread(wav.data(), 1, wav.size(), f));
    fclose(f);
    unlink(path);
    ASSERT_GT(wav.size(), 44u + 4096u);
    // Byte 22 of the standard 44-byte WAV header holds the channel count and bytes 24 and 25 the
    // low part of the rate. The samples start at byte 44.
    EXPECT_EQ(wav[22], 2) << "stereo";
    EXPECT_EQ(wav[24] | wav[25] << 8, 22050);
    EXPECT_EQ(wav[44], 129) << "the first step of the fade-in";
    EXPECT_EQ(wav[44 + 2 * 1000], 160);
    EXPECT_EQ(wav[44 + 2 * 1000 + 1], 160);
}
