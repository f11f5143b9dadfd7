// A whole computer-against-computer match, played twice in fresh processes, must leave the
// same match record and replay ring byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/sim/match.h"
#include "game/sim/replay.h"
#include "game/sim/setup.h"
#include "game/sim/update.h"
#include "game/world/world.h"
#include "tests/support/fresh_process.h"

namespace {

const float FRAME_DT = 1092.0f / 65536.0f;     // the engine's 60 Hz frame time in 16.16
const int FRAME_LIMIT = 60 * 60 * 8;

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
    std::vector<uint8_t> runs[2];
    ASSERT_TRUE(fresh_process_run_twice("ZV_DETERMINISM_OUT", "DeterminismChild.*", runs));
    size_t want = sizeof(int) + sizeof(zv_match) + ZV_REPLAY_FRAMES * sizeof(zv_replay_frame);
    ASSERT_EQ(runs[0].size(), want);
    ASSERT_EQ(runs[1].size(), want);
    int frames;
    memcpy(&frames, runs[0].data(), sizeof(frames));
    EXPECT_GT(frames, 1000);
    size_t first_diff = fresh_process_first_difference(runs[0], runs[1]);
    EXPECT_EQ(first_diff, want) << "runs differ at byte " << first_diff;
}
