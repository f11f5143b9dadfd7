// The whole match frame pinned by checksum for every weather and kick-off hour, over every
// mowing pattern and stadium tier, with each lighting path and table: the renderer is tuned
// for speed often, and a faster frame must still be the same frame. When a change is meant to
// alter the picture, the failure message prints the new table to paste in.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/engine.h"
#include "game/present/frame.h"
#include "game/present/light_internal.h"
#include "game/present/lighting.h"
#include "game/present/stadium.h"
#include "game/sim/setup.h"
#include "game/sim/walkout.h"
#include "tests/game/present/present_fixture.h"
#include "tests/support/frame_hash.h"

namespace {

constexpr int FIRST_HOUR = 12;
constexpr int HOURS = 11;   // kick-off hours 12..22

// A home club index for each mowing pattern, found through the stadium set-up itself.
void clubs_by_mow(zv_match* m, int club_for_mow[6])
{
    for (int i = 0; i < 6; i++)
        club_for_mow[i] = -1;
    for (int club = 0; club < 400; club++) {
        m->teams[0].club = club;
        int mow = zv_stadium_setup(m)->mow;
        if (club_for_mow[mow] < 0)
            club_for_mow[mow] = club;
    }
    for (int i = 0; i < 6; i++)
        ASSERT_GE(club_for_mow[i], 0) << "no club mows pattern " << i;
}

// Every mowing pattern, each in a stadium tier that changes with the hour, seen from three
// camera places (middle, near the top goal with its stand, bottom right corner).
uint32_t frames_hash(zv_match* m, const int club_for_mow[6], int weather, int hour)
{
    static const uint8_t tier_rating[4] = {60, 72, 78, 88};
    static const float cameras[3][3] = {{234, 462, 0.5f}, {120, 40, 1.0f}, {380, 930, 1.25f}};
    zv_sim_set_conditions(m, weather, hour, 0);
    present_frame frame;
    uint32_t h = TEST_FNV_BASIS;
    for (int mow = 0; mow < 6; mow++) {
        m->teams[0].club = club_for_mow[mow];
        m->teams[0].rating = tier_rating[(hour + mow) & 3];
        for (const auto& c : cameras) {
            m->camera_x = c[0];
            m->camera_y = c[1];
            zv_rndr_match(frame.b(), m, 0, c[2]);
            h = test_fnv1a(frame.b(), 320 * 240, h);
        }
    }
    return h;
}

// Drawn once with the plain code before any speed work; a lighting path or table that draws
// differently shows as a mismatch of its own.
const uint32_t expected[4][HOURS] = {
    {309328692u, 536436104u, 81089950u, 1462356402u, 2670310092u, 3695745306u, 3031498428u, 472859688u, 2970117496u, 813024543u, 4127506503u},
    {3925448869u, 436210549u, 4243273960u, 2727470642u, 878287826u, 4283630691u, 4166500071u, 24119100u, 2673246233u, 3698425080u, 3270848013u},
    {919539758u, 3178522160u, 1025319568u, 3084612465u, 3132819135u, 254396953u, 3998365677u, 1155103559u, 1986126413u, 3757986680u, 3303760627u},
    {1823502199u, 1764585057u, 4225836478u, 3459407106u, 2514612347u, 2196294494u, 1331597780u, 1431285083u, 1377052525u, 3022325764u, 1519542575u},
};

TEST(FrameChecksum, EveryWeatherAndHourDrawsThePinnedFrames)
{
    present_tables_once();
    zv_match* m = present_match();
    zv_sim_kickoff(m);
    m->state = ZV_STATE_PLAY;
    int club_for_mow[6];
    clubs_by_mow(m, club_for_mow);
    uint32_t got[4][HOURS];
    for (int lowmem = 0; lowmem < 2; lowmem++) {
        zv_light_shutdown();
        zv_light_set_lowmem(lowmem);
        zv_light_init();
        for (int generated = 0; generated < 2; generated++) {
            if (generated && !zv_light_selftest_passed())
                continue;
            engine_set_nojit(!generated);
            for (int w = 0; w < 4; w++)
                for (int k = 0; k < HOURS; k++) {
                    got[w][k] = frames_hash(m, club_for_mow, w, FIRST_HOUR + k);
                    EXPECT_EQ(got[w][k], expected[w][k])
                        << "weather " << w << " at " << FIRST_HOUR + k << ":00, "
                        << (lowmem ? "4 KB rows" : "pair table") << ", "
                        << (generated ? "generated loop" : "table path");
                }
        }
    }
    engine_set_nojit(0);
    zv_light_shutdown();
    zv_light_set_lowmem(0);
    if (::testing::Test::HasFailure()) {
        printf("the frames drawn now (last path):\n");
        for (int w = 0; w < 4; w++) {
            printf("    {");
            for (int k = 0; k < HOURS; k++)
                printf("%uu%s", got[w][k], k + 1 < HOURS ? ", " : "},\n");
        }
    }
}

}  // namespace
