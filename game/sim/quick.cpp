// quick.cpp -- quick results: twelve chances a side drawn from a seeded generator.
#include "game/sim/quick.h"

#include "game/sim/match.h"
#include "game/world/world.h"

void zv_sim_quick_result(const zv_club* home_club, const zv_club* away_club, uint32_t seed,
                         int32_t out[5])
{
    if (!out)
        return;
    // Home gets a 3-point rating bonus. Missing clubs default to 78 and 75, which keeps the same
    // 3-point gap.
    int h = home_club ? (int)home_club->rating + 3 : 78;
    int a = away_club ? (int)away_club->rating : 75;
    float d = (float)(h - a);
    // The per-chance goal probability is linear in the rating gap, capped at 0.52 home and 0.48
    // away, and dropped to a small floor once the gap is lopsided. Example: gap 3 gives 0.1616
    // home and 0.1014 away.
    float p_home = d < -17.36111f ? 0.015f : (0.14f + 0.0072f * d < 0.52f ? 0.14f + 0.0072f * d
                                                                          : 0.52f);
    float p_away = d > 17.741936f ? 0.01f : (0.12f - 0.0062f * d < 0.48f ? 0.12f - 0.0062f * d
                                                                         : 0.48f);
    uint32_t x = seed ^ 2654435769u;
    int goals[2] = {0, 0};
    // Each side starts on 6 shots, and each goal adds 2.
    int shots[2] = {6, 6};
    for (int turn = 0; turn < 12; turn++) {
        for (int side = 0; side < 2; side++) {
            x = zv_sim_lcg_step(x);
            // Sixteen bits of generator state give r in [0, 1). A missed chance still counts as a
            // shot when those bits fall under 40% of the range for home or 36% for away.
            uint32_t u = (x >> 8) & 65535u;
            float r = (float)u / 65536.0f;
            float p = side == 0 ? p_home : p_away;
            float shot_cut = side == 0 ? 26214.4f : 23592.96f;
            if (p > r) {
                goals[side]++;
                shots[side] += 2;
            } else if ((float)u < shot_cut) {
                shots[side]++;
            }
        }
    }
    int possession;
    // Home possession is 50 plus 0.85 per rating point, capped at 74 and floored at 26. Example:
    // gap 3 gives 52.
    if (d < -28.235292f) {
        possession = 26;
    } else {
        float v = 50.0f + 0.85f * d;
        possession = (int)(v < 74.0f ? v : 74.0f);
    }
    out[0] = goals[0];
    out[1] = goals[1];
    out[2] = shots[0];
    out[3] = shots[1];
    out[4] = possession;
}
