// WAV loading: what is accepted, what is refused whole and named with the reason, and that a
// refused file leaves the sample as it was and nothing allocated.
#include "engine/sound/mixer.h"
#include "engine/sound/wav.h"

#include "tests/engine/sound/wav_files.h"

#include <gtest/gtest.h>

// Six 8-bit samples, with the extremes 0 and 255, so a loaded copy can be compared byte for byte.
static const std::vector<uint8_t> tone = {128, 200, 56, 128, 255, 0};

TEST(WavLoad, AcceptsOrRefusesByHeader) {
    scratch_folder dir;
    ASSERT_FALSE(dir.root.empty());
    // This file is cut to 43 bytes below, one byte short of the 44-byte header.
    const std::vector<uint8_t> plain = wav_bytes(tone);
    struct {
        const char* name;
        std::vector<uint8_t> file;
        int loads;
        const char* why;   // what standard error says after the file's name, for a refusal
    } cases[] = {
        {"PLAIN.WAV", wav_bytes(tone), 1, ""},
        {"B16.WAV", wav_bytes(tone, {.bits = 16}), 0, "not an 8-bit mono PCM WAV"},
        {"STEREO.WAV", wav_bytes(tone, {.channels = 2}), 0, "not an 8-bit mono PCM WAV"},
        {"ADPCM.WAV", wav_bytes(tone, {.format = 2}), 0, "not an 8-bit mono PCM WAV"},
        {"LONGHDR.WAV", wav_bytes(tone, {.declared = 1000}), 0,
         "its header claims 1000 bytes of samples, it holds 6"},
        {"HUGEHDR.WAV", wav_bytes(tone, {.declared = 0xFFFFFFF0}), 0,
         "its header claims 4294967280 bytes of samples, it holds 6"},
        // Another chunk where "data" belongs: the samples are still read from byte 44.
        {"LIST.WAV", wav_bytes(tone, {.data_tag = "LIST"}), 1, ""},
        {"SHORT.WAV", std::vector<uint8_t>(plain.begin(), plain.begin() + 43), 0,
         "too short for a WAV header"},
    };
    for (auto& c : cases) {
        dir.put(c.name, c.file);
        sound_sample s;
        // Filling the sample with 0xEE and keeping a copy lets a refusal be checked as leaving
        // every byte as it was.
        memset(&s, 0xEE, sizeof s);
        sound_sample before = s;
        // The name uses backslashes and is relative to the scratch folder, which is both the
        // current directory and the file tree.
        std::string path = std::string("ASSTS\\SOUND\\") + c.name;
        testing::internal::CaptureStderr();
        ASSERT_EQ(wav_load(path.c_str(), &s), c.loads) << c.name;
        std::string said = testing::internal::GetCapturedStderr();
        // A successful load prints nothing; a refusal prints the path, "not used", the reason and
        // a newline.
        EXPECT_EQ(said, c.loads ? "" : path + ": not used, " + c.why + "\n") << c.name;
        if (!c.loads) {
            EXPECT_EQ(memcmp(&s, &before, sizeof s), 0) << c.name << " left the sample untouched";
            continue;
        }
        EXPECT_EQ(s.length, tone.size()) << c.name;
        EXPECT_EQ(std::vector<uint8_t>(s.data, s.data + s.length), tone) << c.name;
        EXPECT_EQ(wav_sample_rate(&s), 22050u);
        // The loaded sample keeps the file's 44 header bytes unchanged.
        EXPECT_EQ(memcmp(s.header, c.file.data(), 44), 0);
        wav_free(&s);
        // wav_free sets data back to null.
        EXPECT_EQ(s.data, nullptr);
    }
}

TEST(WavLoad, EmptyDataLoadsAsEmptySampleTheMixerRefuses) {
    scratch_folder dir;
    dir.put("EMPTY.WAV", wav_bytes({}));
    sound_sample s = {};
    ASSERT_EQ(wav_load("ASSTS\\SOUND\\EMPTY.WAV", &s), 1);
    EXPECT_EQ(s.length, 0u);
    // The zero-length sample loads, but voice_play returns 0 for it.
    EXPECT_EQ(voice_play(0, &s, nullptr, 65536, 0, 65536, 0), 0);
    wav_free(&s);
}

TEST(WavLoad, MissingFileOrArgumentsFail) {
    scratch_folder dir;
    sound_sample s = {};
    testing::internal::CaptureStderr();
    EXPECT_EQ(wav_load("ASSTS\\SOUND\\NONE.WAV", &s), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");   // a missing file is no fault
    // A null name or a null sample returns 0 and leaves data null.
    EXPECT_EQ(wav_load(nullptr, &s), 0);
    EXPECT_EQ(wav_load("ASSTS\\SOUND\\NONE.WAV", nullptr), 0);
    EXPECT_EQ(s.data, nullptr);
}

TEST(WavLoad, BuiltHeaderCarriesMonoRateBitsAndSize) {
    sound_sample s = {};
    wav_init_header(&s, 4851);
    // The offsets follow the header layout that wav_bytes builds: channels at 22, bits at 34, and
    // the data size little-endian at 40.
    EXPECT_EQ(s.header[22], 1);
    EXPECT_EQ(wav_sample_rate(&s), 22050u);
    EXPECT_EQ(s.header[34], 8);
    EXPECT_EQ(s.header[40] | s.header[41] << 8, 4851);
    EXPECT_EQ(s.header[0], 0) << "the rest stays zero";
}
