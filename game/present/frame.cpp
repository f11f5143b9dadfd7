// frame.cpp -- the match view's frame: hands replays to the replay view, then draws the pitch
// pass, the far goal, the walk-out marker, the depth-sorted people and ball, the near goal,
// lighting, weather and the broadcast graphics of the state, timing each stage when profiling.
#include "game/present/frame.h"

#include "game/present/actors.h"
#include "game/present/hud.h"
#include "game/present/lighting.h"
#include "game/present/pitch.h"
#include "game/present/projection.h"
#include "game/present/props.h"
#include "game/present/replay_view.h"
#include "game/present/stadium.h"
#include "game/present/toolkit.h"
#include "game/present/weather.h"
#include "game/sim/match.h"
#include "platform/pc/clock.h"

// Renders one match frame in a fixed order: pitch, the goal with flag 1, the walk-out marker, the
// depth-sorted people and ball, the goal with flag 0, lighting and glare, weather, then the
// broadcast graphics for the state. Replay and VAR states hand the whole frame to the replay view
// instead. The file-static profile is reached through zv_rndr_profile. While its enabled flag is
// set, clock ticks read between stages accumulate into its per-stage counters.
static zv_render_profile frame_profile;

zv_render_profile* zv_rndr_profile()
{
    return &frame_profile;
}

static int frame_in_window(float x, float y, float cx, float cy)
{
    // The window reaches 85 units left and 405 right of camera_x, and 95 above and 365 below
    // camera_y.
    return x >= cx - 85.0f && x <= cx + 405.0f && y >= cy - 95.0f && y <= cy + 365.0f;
}

// Fills list with kind 0 players, 1 referee, 2 assistants and 3 ball, sorted by depth, and returns
// the count. The list must have room for every entry added.
int zv_rndr_actor_list(const zv_match* m, zv_actor* list)
{
    float cx = m->camera_x, cy = m->camera_y;
    int n = 0;
    for (int team = 0; team < 2; team++) {
        for (int slot = 0; slot < ZV_TEAM_PLAYERS; slot++) {
            const zv_match_player* p = &m->teams[team].players[slot];
            if (!zv_rndr_player_visible(m, p, team))
                continue;
            // During the walk-out, players with x below 56.5 are left out.
            if (m->state == ZV_STATE_WALKOUT && p->x < 56.5f)
                continue;
            if (frame_in_window(p->x, p->y, cx, cy))
                list[n++] = {0, team, slot, p->y};
        }
    }
    if (frame_in_window(m->ref_x, m->ref_y, cx, cy))
        list[n++] = {1, 0, 0, m->ref_y};
    for (int a = 0; a < 2; a++)
        if (frame_in_window(m->ar_x[a], m->ar_y[a], cx, cy))
            list[n++] = {2, a, 0, m->ar_y[a]};
    // The ball is always added, whatever the window. Its depth is ball_y + 1, so it sorts after a
    // person at the same y and is drawn over them.
    list[n++] = {3, 0, 0, m->ball_y + 1.0f};
    // Insertion sort that moves an entry only past strictly deeper ones, so equal depths keep
    // the order of entry.
    for (int i = 1; i < n; i++) {
        zv_actor a = list[i];
        int j = i - 1;
        while (j >= 0 && list[j].depth > a.depth) {
            list[j + 1] = list[j];
            j--;
        }
        list[j + 1] = a;
    }
    return n;
}

static void frame_walkout_marker(uint8_t* buffer, const zv_match* m, const zv_stadium* s)
{
    // The marker appears only in walk-out phases 0 and 1.
    if (m->state != ZV_STATE_WALKOUT || (m->walkout_phase != 0 && m->walkout_phase != 1))
        return;
    int sx = zv_project_x(394, 582, m->camera_x, m->camera_y);
    int sy = zv_project_y(582, 0, m->camera_y);
    const zv_match_light* light = zv_light_get();
    // Uses the lighting's shadow remap table when lighting is enabled and the table exists.
    // Otherwise it fills a colour-34 ellipse offset by (2, 1).
    if (light->enabled && light->shadow_table)
        gfx_ellipse_remap(buffer, sx + light->shadow_off_x, sy + light->shadow_off_y, 7, 3,
                          light->shadow_table);
    else
        gfx_fill_ellipse(buffer, sx + 2, sy + 1, 7, 3, 34);
    gfx_fill_rect(buffer, sx - 5, sy - 3, sx + 5, sy + 1, s->tv.colours[0]);
    gfx_draw_frame(buffer, sx - 5, sy - 3, sx + 5, sy + 1, s->tv.colours[2]);
    gfx_fill_rect(buffer, sx - 3, sy - 5, sx + 3, sy - 3, 255);
}

static void frame_actors(uint8_t* buffer, const zv_match* m, const zv_actor* list, int n,
                         float ui_time)
{
    for (int i = 0; i < n; i++) {
        const zv_actor* a = &list[i];
        switch (a->kind) {
        case 0: {
            // Bad team or slot indices skip the entry before teams[] is indexed.
            if (a->first < 0 || a->first > 1 || a->second < 0 || a->second >= ZV_TEAM_PLAYERS)
                break;
            const zv_team* t = &m->teams[a->first];
            // Only the human team's active slot is highlighted, and never during the walk-out or
            // in referee mode.
            int highlighted = m->state != ZV_STATE_WALKOUT && !m->referee_mode &&
                              t->control == 0 && a->second == t->active_slot;
            zv_rndr_player(buffer, m, t, &t->players[a->second], highlighted, a->first, ui_time);
            break;
        }
        case 1: zv_rndr_referee(buffer, m, ui_time); break;
        case 2: zv_rndr_assistant_referee(buffer, m, a->first, ui_time); break;
        // Kind 3, and any other unmatched kind, draws the ball.
        default: zv_rndr_ball(buffer, m); break;
        }
    }
}

static void frame_broadcast(uint8_t* buffer, const zv_match* m, const zv_stadium* s, int paused,
                            float ui_time)
{
    const zv_tv_network* tv = &s->tv;
    int state = m->state;
    switch (state) {
    case ZV_STATE_WALKOUT: zv_hud_prematch(buffer, m, tv, ui_time); break;
    case ZV_STATE_THROW_IN:
    case ZV_STATE_CORNER:
    case ZV_STATE_GOAL_KICK: zv_hud_restart_aim(buffer, m, ui_time); break;
    case ZV_STATE_FREE_KICK:
    case ZV_STATE_OFFSIDE_FK: zv_hud_free_kick_aim(buffer, m, ui_time); break;
    case ZV_STATE_PENALTY:
    case ZV_STATE_SHOOTOUT: zv_hud_penalty(buffer, m, ui_time); break;
    case ZV_STATE_CELEBRATION: zv_hud_postmatch(buffer, m, tv, ui_time); break;
    case ZV_STATE_SUB_PAUSE: zv_hud_sub_board(buffer, m, ui_time); break;
    case ZV_STATE_STOPPAGE: zv_hud_call_banner(buffer, m, ui_time); break;
    default: break;
    }
    // The score bug is drawn in every state that reaches this routine.
    zv_hud_score_bug(buffer, m, tv, ui_time);
    if (state == ZV_STATE_WHISTLE) {
        zv_hud_referee_decision(buffer, m, ui_time);
    } else if (state != ZV_STATE_WALKOUT) {
        if (m->referee_mode) {
            zv_hud_ref_strip(buffer, m, ui_time);
            zv_hud_officials_panel(buffer, m, ui_time);
        } else {
            zv_hud_player_card(buffer, m, ui_time);
            if (state == ZV_STATE_PLAY)
                zv_hud_sub_queue(buffer, m, ui_time);
        }
        if (m->opt_radar)
            zv_hud_radar(buffer, m, ui_time);
        int human = m->teams[0].control == 0 || m->teams[1].control == 0;
        // Relies on enum order: every state from throw-in through offside free kick, plus the
        // shootout. When a human team plays one of these outside referee mode, the event banner is
        // left out.
        int set_piece = (state >= ZV_STATE_THROW_IN && state <= ZV_STATE_OFFSIDE_FK) ||
                        state == ZV_STATE_SHOOTOUT;
        if (state != ZV_STATE_CELEBRATION && state != ZV_STATE_SUB_PAUSE &&
            !(set_piece && !m->referee_mode && human))
            zv_hud_event_banner(buffer, m, tv, ui_time);
    }
    if (paused)
        zv_hud_pause_panel(buffer, m, ui_time);
}

void zv_rndr_match(uint8_t* buffer, const zv_match* match, int paused, float ui_time)
{
    if (!buffer || !match)
        return;
    if (match->state == ZV_STATE_REPLAY || match->state == ZV_STATE_VAR) {
        zv_replay_view(buffer, match, ui_time);
        return;
    }
    zv_render_profile* prof = &frame_profile;
    int profiling = prof->enabled != 0;
    const zv_stadium* s = zv_stadium_setup(match);
    if (profiling) {
        prof->stadium_tier = s->tier;
        prof->mow_pattern = s->mow;
    }
    // Ticks are read only while profiling; otherwise the stamps stay 0 and go unused.
    int64_t t0 = profiling ? clock_ticks() : 0;
    zv_rndr_pitch(buffer, match, s, ui_time);
    int64_t t1 = profiling ? clock_ticks() : 0;
    zv_rndr_goal(buffer, match, s, 1);
    int64_t t2 = profiling ? clock_ticks() : 0;
    frame_walkout_marker(buffer, match, s);
    zv_actor list[ZV_MAX_ACTORS];
    int n = zv_rndr_actor_list(match, list);
    frame_actors(buffer, match, list, n, ui_time);
    int64_t t3 = profiling ? clock_ticks() : 0;
    zv_rndr_goal(buffer, match, s, 0);
    int64_t t4 = profiling ? clock_ticks() : 0;
    // Runs after both goals and all actors so they are lit, and before weather and the broadcast
    // graphics, which are drawn over the lit image.
    zv_light_apply(buffer, match->camera_x, match->camera_y, zv_row_world_dy, zv_row_scale,
                   zv_row_inv_scale_fx);
    zv_light_floodlight_glare(buffer, match, s->tier, ui_time);
    int64_t t5 = profiling ? clock_ticks() : 0;
    zv_rndr_weather(buffer, match->weather, match->kickoff_hour, ui_time);
    int64_t t6 = profiling ? clock_ticks() : 0;
    frame_broadcast(buffer, match, s, paused, ui_time);
    if (!profiling)
        return;
    int64_t t7 = clock_ticks();
    prof->ticks_pitch += (uint64_t)(t1 - t0);
    // The goals counter sums both goal draws. The actors span t3 - t2 also includes the walk-out
    // marker and building the list.
    prof->ticks_goals += (uint64_t)((t2 - t1) + (t4 - t3));
    prof->ticks_actors += (uint64_t)(t3 - t2);
    prof->ticks_lighting += (uint64_t)(t5 - t4);
    prof->ticks_weather += (uint64_t)(t6 - t5);
    prof->ticks_hud += (uint64_t)(t7 - t6);
    // The count includes the ball, which is always listed.
    prof->visible_actors += n;
}
