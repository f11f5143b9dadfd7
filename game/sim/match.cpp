// match.cpp -- the simulation's two random sources: the decision table with its cursor and the
// jitter generator. Neither is ever reseeded, so a run replays exactly from program start.
#include "game/sim/match.h"

static uint8_t decision_table[256];
static int decision_table_built;
static uint32_t decision_cursor;        // 0..255, advanced before each draw
static uint32_t jitter_state = 610839777u;

void zv_sim_decision_table_build(void)
{
    if (decision_table_built)
        return;
    uint32_t x = 2654435769u;
    for (int i = 0; i < 256; i++) {
        x = zv_sim_lcg_step(x);
        decision_table[i] = (uint8_t)((x >> 16) & 255u);
    }
    decision_table_built = 1;
}

int zv_sim_draw_decision(uint32_t salt)
{
    // A draw before the first set-up still reads the proper table.
    zv_sim_decision_table_build();
    decision_cursor = (decision_cursor + 1u) & 255u;
    return decision_table[(decision_cursor ^ salt) & 255u];
}

float zv_sim_draw_jitter(void)
{
    jitter_state = zv_sim_lcg_step(jitter_state);
    return (float)(jitter_state >> 8) * 5.9603224e-08f;
}

const zv_goal* zv_sim_latest_goal(const zv_match* m)
{
    if (!m || m->goal_count <= 0 || m->goal_count > ZV_MAX_GOALS)
        return nullptr;
    if (m->goal_count != m->teams[0].goals + m->teams[1].goals)
        return nullptr;
    return &m->goals[m->goal_count - 1];
}
