// The music and chant generator, run as built beside this test: it passes its own listener's
// checks, writes every file the sound bank loads in the format the loader takes, and gives
// the same bytes as the files the repository ships (so a run on any machine reproduces them).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/sound/wav.h"
#include "platform/dos/dosfile.h"
#include "tests/support/file_bytes.h"
#include "tests/support/fresh_process.h"
#include "tests/support/shell_step.h"

namespace {

struct Generated {
    std::string name;
    double min_seconds, max_seconds;
};

std::vector<Generated> every_file()
{
    std::vector<Generated> files;
    for (int t = 0; t < 9; t++)
        files.push_back({"ZV_BGM" + std::to_string(t) + ".WAV", 45, 90});
    for (int c = 0; c < 8; c++)
        files.push_back({"ZV_CH" + std::to_string(c) + ".WAV", 3, 10});
    return files;
}

} // namespace

TEST(Musicgen, PassesItsChecksAndReproducesTheShippedFilesInTheLoadersFormat)
{
    std::string program = fresh_process_beside("musicgen");
    ASSERT_EQ(access(program.c_str(), X_OK), 0) << "build the musicgen target: " << program;
    std::string root;
    ASSERT_TRUE(test_make_scratch("zvmusic", &root));
    ASSERT_EQ(system(("mkdir -p " + root + "/ASSTS/SOUND").c_str()), 0);
    std::string log = root + "/log.txt";
    int status = system(("cd " + root + " && '" + program + "' > " + log + " 2>&1").c_str());
    std::vector<uint8_t> text = test_file_bytes(log.c_str());
    std::string out(text.begin(), text.end());
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("musicgen: all checks pass"), std::string::npos) << out;

    ASSERT_EQ(chdir(root.c_str()), 0);
    ASSERT_TRUE(dos_set_tree(root.c_str()));
    for (const Generated& g : every_file()) {
        std::string dos = "ASSTS\\SOUND\\" + g.name;
        sound_sample s = {};
        ASSERT_TRUE(wav_load(dos.c_str(), &s)) << g.name;
        EXPECT_EQ(wav_sample_rate(&s), 22050u) << g.name;
        double seconds = s.length / 22050.0;
        EXPECT_GE(seconds, g.min_seconds) << g.name;
        EXPECT_LE(seconds, g.max_seconds) << g.name;
        // The canonical header: nothing between the format and the data.
        EXPECT_EQ(s.header[16], 16) << g.name;
        EXPECT_EQ(memcmp(s.header + 36, "data", 4), 0) << g.name;
        wav_free(&s);
        std::vector<uint8_t> fresh = test_file_bytes((root + "/ASSTS/SOUND/" + g.name).c_str());
        std::vector<uint8_t> shipped = test_file_bytes((std::string(ZV_SOURCE_DIR "/ASSTS/SOUND/") + g.name).c_str());
        EXPECT_EQ(fresh.size(), shipped.size()) << g.name;
        EXPECT_TRUE(fresh == shipped) << g.name << " differs from the shipped file: run ./build/musicgen";
    }
    test_leave_scratch(root);
}

TEST(Musicgen, ARefusedFolderFailsTheRun)
{
    std::string program = fresh_process_beside("musicgen");
    ASSERT_EQ(access(program.c_str(), X_OK), 0) << "build the musicgen target: " << program;
    std::string root;
    ASSERT_TRUE(test_make_scratch("zvmusic", &root));
    // no ASSTS\SOUND folder to write into
    int status = system(("cd " + root + " && '" + program + "' > /dev/null 2>&1").c_str());
    EXPECT_NE(status, 0);
    EXPECT_TRUE(test_remove_tree(root));
}
