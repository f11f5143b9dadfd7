// A whole computer-against-computer match, played twice in fresh processes, must leave the
// same match record and replay ring byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "game/sim/match.h"
#include "game/sim/replay.h"
#include "game/sim/setup.h"
#include "game/sim/update.h"
#include "game/world/world.h"

namespace {

const float FRAME_DT = 1092.0f / 65536.0f;     // the engine's 60 Hz frame time in 16.16
const int FRAME_LIMIT = 60 * 60 * 8;

std::vector<unsigned char> read_all(const std::string& path)
{
    std::vector<unsigned char> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    unsigned char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
        bytes.insert(bytes.end(), buf, buf + n);
    fclose(f);
    return bytes;
}

} // namespace

// Runs only when the parent test below starts this program again with an output path.
TEST(DeterminismChild, PlaysOneMatchAndWritesItsRecord)
{
    const char* out = getenv("ZV_DETERMINISM_OUT");
    if (!out)
        GTEST_SKIP() << "runs as a child of MatchDeterminism";
    static zv_world w;
    ASSERT_TRUE(zv_world_alloc(&w));
    zv_world_load_fallback(&w);
    static zv_match m;
    zv_sim_init(&m, &w, 0, 1, 0, 1, 2, 2, 2, 1);
    zv_sim_set_conditions(&m, 1, 20, 30);
    int frames = 0;
    while (m.state != ZV_STATE_OVER && frames < FRAME_LIMIT) {
        zv_sim_update(&m, nullptr, nullptr, FRAME_DT);
        frames++;
    }
    FILE* f = fopen(out, "wb");
    ASSERT_NE(f, nullptr);
    fwrite(&frames, sizeof(frames), 1, f);
    fwrite(&m, sizeof(m), 1, f);
    for (unsigned k = 0; k < ZV_REPLAY_FRAMES; k++)
        fwrite(zv_replay_frame_at(k), sizeof(zv_replay_frame), 1, f);
    fclose(f);
    zv_world_free(&w);
}

TEST(MatchDeterminism, TwoFreshRunsGiveIdenticalRecords)
{
    char self[4096];
    ssize_t len = readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(len, 0);
    self[len] = 0;
    std::string base = testing::TempDir() + "zv_determinism_" + std::to_string(getpid());
    std::vector<unsigned char> runs[2];
    for (int k = 0; k < 2; k++) {
        std::string path = base + "_" + std::to_string(k) + ".bin";
        std::string cmd = "ZV_DETERMINISM_OUT='" + path + "' '" + self +
                          "' --gtest_filter=DeterminismChild.* > /dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        runs[k] = read_all(path);
        remove(path.c_str());
    }
    size_t want = sizeof(int) + sizeof(zv_match) + ZV_REPLAY_FRAMES * sizeof(zv_replay_frame);
    ASSERT_EQ(runs[0].size(), want);
    ASSERT_EQ(runs[1].size(), want);
    int frames;
    memcpy(&frames, runs[0].data(), sizeof(frames));
    EXPECT_GT(frames, 1000);
    size_t first_diff = want;
    for (size_t i = 0; i < want; i++)
        if (runs[0][i] != runs[1][i]) {
            first_diff = i;
            break;
        }
    EXPECT_EQ(first_diff, want) << "runs differ at byte " << first_diff;
}
