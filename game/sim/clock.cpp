// clock.cpp -- the match clock: 90 match minutes in length_minutes real minutes, held at the
// end of a period while play is stopped, half time, extra time and the shoot-out.
#include "game/sim/clock.h"

#include <cstdio>

#include "game/audio/sfx.h"
#include "game/sim/fulltime.h"
#include "game/sim/match.h"
#include "game/sim/penalty.h"
#include "game/sim/walkout.h"

// Converts the match length into match minutes per real second: 90 match minutes over length*60
// real seconds is 1.5/length, so a 6-minute match runs at 0.25 per second. A length below 1 counts
// as 5.
float zv_sim_clock_rate(const zv_match* m)
{
    int len = m->length_minutes < 1 ? 5 : m->length_minutes;
    return 1.5f / (float)len;
}

float zv_sim_period_end_minute(const zv_match* m)
{
    // Periods 3 and 4 are the extra-time halves. Any other value outside 1..3, including 0, maps
    // to 120.
    switch (m->period) {
    case 1:
        return 45.0f;
    case 2:
        return 90.0f;
    case 3:
        return 105.0f;
    default:
        return 120.0f;
    }
}

int zv_sim_period_added(const zv_match* m)
{
    return m->period == 1 || m->period == 2 ? m->added_minutes : 0;
}

static float period_hold(const zv_match* m)
{
    // With period 1 and one added minute this gives 45 + 1 - 0.05 = 45.95. That is just under the
    // 46 that zv_sim_period_end_check needs, so a held clock can never end the period itself.
    if (m->period < 1 || m->period > 4)
        return 120.0f;
    return zv_sim_period_end_minute(m) + (float)zv_sim_period_added(m) - 0.05f;
}

void zv_sim_clock_advance(zv_match* m, float dt, int held)
{
    float c = m->clock + zv_sim_clock_rate(m) * dt;
    if (held) {
        float h = period_hold(m);
        // If the clock already passed the hold point while it was not held, it is kept where it is
        // rather than pulled back.
        if (c > h)
            c = m->clock > h ? m->clock : h;
    }
    m->clock = c;
}

static void set_banner(zv_match* m, const char* banner, const char* hint, float timer)
{
    snprintf(m->banner, sizeof(m->banner), "%.47s", banner);
    snprintf(m->hint, sizeof(m->hint), "%.47s", hint);
    m->banner_timer = timer;
}

static void start_break(zv_match* m, float length)
{
    m->state = ZV_STATE_BREAK;
    m->state_timer = length;
}

int zv_sim_period_end_check(zv_match* m)
{
    float a = (float)zv_sim_period_added(m);
    int level = m->teams[0].goals == m->teams[1].goals;
    switch (m->period) {
    case 1:
        // A half ends at 45 plus added time, but the clock is written back to 45 so that the break
        // and the second half start from the nominal minute.
        if (m->clock < 45.0f + a)
            return 0;
        m->clock = 45.0f;
        start_break(m, 2.6f);
        set_banner(m, "HALF TIME", "", 2.5f);
        zv_sfx_play(1, 0.85f);
        return 1;
    case 2:
        if (m->clock < 90.0f + a)
            return 0;
        m->clock = 90.0f;
        // Only a cup tie that is level at 90 goes on to extra time. Every other match ends here.
        if (!m->cup_tie || !level) {
            zv_sim_full_time(m, "FULL TIME");
            return 1;
        }
        start_break(m, 2.4f);
        set_banner(m, "EXTRA TIME!", "DRAW AT 90'", 2.3f);
        zv_sfx_play(1, 0.85f);
        return 1;
    case 3:
        // Extra-time halves have no added time, because zv_sim_period_added returns 0 for periods
        // 3 and 4.
        if (m->clock < 105.0f)
            return 0;
        m->clock = 105.0f;
        start_break(m, 1.8f);
        set_banner(m, "ET HALF TIME", "", 1.7f);
        zv_sfx_play(0, 0.8f);
        return 1;
    default:
        if (m->clock < 120.0f)
            return 0;
        m->clock = 120.0f;
        if (!level) {
            zv_sim_full_time(m, "FULL TIME (AET)");
            return 1;
        }
        // The round counter is reset before the shoot-out is set up.
        m->shootout_round = 0;
        zv_sim_setup_penalty(m, 1, 0);
        return 1;
    }
}

void zv_sim_referee_time_up(zv_match* m)
{
    float e = zv_sim_period_end_minute(m);
    float a = (float)zv_sim_period_added(m);
    // time_up climbs 0, 1, 2 within a period. In period 2 with one added minute, clock 90.5 gives
    // 1 and clock 91 gives 2. advice_timer resets only on each rise.
    if (m->clock < e + a) {
        if (m->clock < e) {
            m->time_up = 0;
        } else if (m->time_up < 1) {
            m->time_up = 1;
            m->advice_timer = 0.0f;
        }
    } else if (m->time_up < 2) {
        m->time_up = 2;
        m->advice_timer = 0.0f;
    }
}

void zv_sim_break_update(zv_match* m, float dt)
{
    m->state_timer -= dt;
    if (m->state_timer > 0.0f)
        return;
    // The teams change ends at every break and the period counter moves on.
    m->teams[0].direction = -m->teams[0].direction;
    m->teams[1].direction = -m->teams[1].direction;
    m->period++;
    // The new added time matters only for period 2, since later periods ignore it.
    m->added_minutes = m->length_minutes > 3 ? 1 : 0;
    // Players recover more condition at half time (0.14) than before or during extra time (0.08).
    // Each value is clamped to 0..1.
    float gain = m->period == 2 ? 0.14f : 0.08f;
    for (int t = 0; t < 2; t++) {
        for (int i = 0; i < ZV_TEAM_PLAYERS; i++) {
            zv_match_player* p = &m->teams[t].players[i];
            if (p->off_pitch)
                continue;
            float c = p->condition + gain;
            p->condition = c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
        }
    }
    float s = m->ref_stamina + 0.22f;
    m->ref_stamina = s < 0.05f ? 0.05f : (s > 1.0f ? 1.0f : s);
    m->time_up = 0;
    // The kickoff argument is 1 in the even periods 2 and 4 and 0 in period 3.
    zv_sim_kickoff_reset(m, m->period % 2 == 0 ? 1 : 0);
    // In referee mode the period waits for the user's whistle and plays no sound here.
    if (m->referee_mode) {
        set_banner(m, m->period == 2 ? "2ND HALF" : "EXTRA TIME", "BLOW WHISTLE TO KICK OFF",
                   1.5f);
    } else {
        set_banner(m, m->period == 2 ? "2ND HALF" : "EXTRA TIME", "", 1.5f);
        zv_sfx_play(0, 0.8f);
    }
}
