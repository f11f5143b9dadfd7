// fulltime.cpp -- full time: winner, man of the match, the celebration and its staging.
#include "game/sim/fulltime.h"

#include <cmath>
#include <cstdio>

#include "game/audio/sfx.h"
#include "game/sim/match.h"

// Each player starts at 6.2, or 4.4 if sent off with a red. Goals, assists, saves, tackles, a win
// and a clean sheet add to this, and yellow cards subtract. The result is clamped to 5..9.9.
void zv_sim_man_of_match(zv_match* m)
{
    if (!m)
        return;
    int best_team = 0, best_slot = 0;
    float best = -1.0f;
    for (int t = 0; t < 2; t++) {
        int g_own = m->teams[t].goals, g_opp = m->teams[1 - t].goals;
        for (int i = 0; i < ZV_TEAM_PLAYERS; i++) {
            const zv_match_player* p = &m->teams[t].players[i];
            float r = p->off_pitch && p->red_kind ? 4.4f : 6.2f;
            r += 1.15f * (float)p->goals_scored + 0.75f * (float)p->assists +
                 0.32f * (float)p->saves + 0.2f * (float)p->tackles_won;
            if (g_own > g_opp)
                r += 0.45f;
            // The clean-sheet bonus goes to slot 0 and to players with role 1.
            if (g_opp == 0 && (i == 0 || p->role == 1))
                r += 0.55f;
            r += 0.03f * (float)(p->skills[4] + p->skills[6]) - 0.25f * (float)p->yellow_cards;
            r = r < 5.0f ? 5.0f : (r > 9.9f ? 9.9f : r);
            // The strict comparison keeps the first best on ties: home before away, then lower
            // slots first.
            if (r > best) {
                best = r;
                best_team = t;
                best_slot = i;
            }
        }
    }
    const zv_match_player* w = &m->teams[best_team].players[best_slot];
    m->motm_team = best_team;
    m->motm_shirt = w->shirt;
    // The rating is stored times ten and rounded, so 7.25 becomes 73.
    m->motm_rating_x10 = (int)(10.0f * best + 0.5f);
    snprintf(m->motm_name, sizeof(m->motm_name), "%.19s", w->name);
}

void zv_sim_compute_motm(zv_match* m)
{
    if (m)
        zv_sim_man_of_match(m);
}

void zv_sim_skip_celebration(zv_match* m)
{
    if (!m || m->state != ZV_STATE_CELEBRATION)
        return;
    m->state = ZV_STATE_OVER;
    m->celebration_timer = 0.0f;
    m->banner_timer = 0.0f;
}

// Every player on the pitch is stopped. With no winner nothing else moves.
static void stage_players(zv_match* m, int winner, int level)
{
    for (int t = 0; t < 2; t++) {
        for (int i = 0; i < ZV_TEAM_PLAYERS; i++) {
            zv_match_player* p = &m->teams[t].players[i];
            if (p->off_pitch)
                continue;
            p->vx = p->vy = 0.0f;
            p->lunge_timer = 0.0f;
            p->dive_timer = 0.0f;
            if (winner < 0)
                continue;
            // Winners stand on a flattened ellipse around (394, 596), 0.2856 rad apart per slot,
            // with radius 48 at level 3 and above, otherwise 38. At those levels slot 0 stands in
            // front at (394, 574).
            if (t == winner) {
                float r = level >= 3 ? 48.0f : 38.0f;
                float a = 0.2855991f * (float)i;
                p->x = 394.0f + r * cosf(a);
                p->y = 596.0f + 0.45f * r * sinf(a);
                if (level >= 3 && i == 0) {
                    p->x = 394.0f;
                    p->y = 574.0f;
                }
                p->face_x = 0.0f;
                p->face_y = 1.0f;
            } else {
                // Losers form rows of four, team 0 from x 269 and team 1 from x 519, with rows 18
                // apart, facing away from the middle.
                p->x = (t == 0 ? 269.0f : 519.0f) + 14.0f * (float)(i % 4);
                p->y = 562.0f + 18.0f * (float)(i / 4);
                p->face_x = t == 0 ? -1.0f : 1.0f;
                p->face_y = 0.0f;
            }
        }
    }
}

void zv_sim_full_time(zv_match* m, const char* text)
{
    if (!m)
        return;
    if (!text)
        text = "FULL TIME";
    // The man of the match is chosen before the referee-mode exit, so both endings have one.
    // Queued substitutions are dropped.
    zv_sim_man_of_match(m);
    m->teams[0].sub_queue_count = 0;
    m->teams[1].sub_queue_count = 0;

    const zv_team* home = &m->teams[0];
    const zv_team* away = &m->teams[1];
    // The winner is decided by goals, then by shoot-out goals. It stays -1 for a draw.
    int winner = -1;
    if (home->goals != away->goals)
        winner = home->goals > away->goals ? 0 : 1;
    else if (home->shootout_goals != away->shootout_goals)
        winner = home->shootout_goals > away->shootout_goals ? 0 : 1;

    // Referee mode skips the celebration and goes straight to the end state.
    if (m->referee_mode) {
        m->state = ZV_STATE_OVER;
        snprintf(m->banner, sizeof(m->banner), "%.47s", text);
        m->hint[0] = 0;
        m->banner_timer = 3.0f;
        return;
    }

    m->celebration_team = winner;
    m->state = ZV_STATE_CELEBRATION;
    m->holder_team = -1;
    m->holder_player = -1;
    m->ball_vx = m->ball_vy = m->ball_vz = 0.0f;

    if (winner < 0) {
        m->celebration_level = 0;
        m->celebration_timer = 2.4f;
        snprintf(m->celebration_title, sizeof(m->celebration_title), "%.39s", text);
        snprintf(m->celebration_caption, sizeof(m->celebration_caption),
                 "PLAYERS APPLAUD THE SUPPORTERS");
        zv_sfx_play(1, 0.9f);
        stage_players(m, -1, 0);
        return;
    }

    const zv_team* w = &m->teams[winner];
    const zv_team* l = &m->teams[1 - winner];
    int margin = w->goals - l->goals;
    // giant holds when the winner is rated more than 5 below the loser.
    int giant = (int)w->rating + 5 < (int)l->rating;
    int level;
    const char* title;
    const char* caption_fmt;
    // A higher competition level always outranks the score. A 1-0 win in level 0 by a side rated 6
    // lower reaches the giant branch and gets level 2, "GIANT KILLING!".
    if (m->competition_level >= 3) {
        level = 4;
        title = "GRAND CHAMPIONS!";
        caption_fmt = "%.16s LIFT THE GRAND CUP!";
    } else if (m->competition_level == 2) {
        level = 3;
        title = "CHAMPIONS!";
        caption_fmt = "%.16s HOIST THE TROPHY!";
    } else if (m->competition_level == 1 || margin > 2) {
        level = 2;
        title = giant ? "GIANT KILLING!" : (w->shootout_goals == 0 ? "EMPHATIC WIN!"
                                                                   : "SHOOTOUT HEROES!");
        caption_fmt = "%.16s CELEBRATE WITH FANS!";
    } else if (margin >= 1 && giant) {
        level = 2;
        title = "GIANT KILLING!";
        caption_fmt = "%.16s CELEBRATE WITH FANS!";
    } else if (w->shootout_goals == 0) {
        level = 1;
        title = text;
        caption_fmt = "%.16s SALUTE THE STANDS";
    } else {
        level = 2;
        title = "SHOOTOUT HEROES!";
        caption_fmt = "%.16s CELEBRATE WITH FANS!";
    }
    // Indexed by level 1..4 here. Level 0 is only used for draws, which set 2.4 directly above.
    static const float timers[5] = {2.4f, 3.2f, 4.2f, 5.6f, 6.8f};
    m->celebration_level = level;
    m->celebration_timer = timers[level];
    snprintf(m->celebration_title, sizeof(m->celebration_title), "%.39s", title);
    // The caption formats cut the team name to 16 characters.
    snprintf(m->celebration_caption, sizeof(m->celebration_caption), caption_fmt, w->name);
    zv_sfx_play(1, 0.88f);
    zv_sfx_play(4, level >= 3 ? 1.0f : 0.78f);
    stage_players(m, winner, level);
}
