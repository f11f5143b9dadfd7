// replay_view.cpp -- the instant replay, the incident replays and the referee's VAR monitor:
// the two ring frames around the playhead are blended into a private copy of the match
// record, the scene is drawn from that copy with the live view's drawers, and the replay's or
// the monitor's broadcast graphics go on top. The live record is only read.
#include "game/present/replay_view.h"

#include <cstdio>

#include "game/present/actors.h"
#include "game/present/lighting.h"
#include "game/present/pitch.h"
#include "game/present/props.h"
#include "game/present/projection.h"
#include "game/present/stadium.h"
#include "game/present/toolkit.h"
#include "game/present/weather.h"
#include "game/sim/match.h"
#include "game/sim/replay.h"

// Identifies the match state that replay_copy was taken from. When any field differs, the record
// is copied again.
struct replay_key {
    int taken;
    int window_start, window_len, state, home_club, away_club, home_goals, away_goals;
};

struct replay_entry {
    int kind;       // 0 player, 1 referee, 3 ball
    int team;
    int slot;
    float depth;
};

// A whole-record copy that the drawers receive. Camera, ball, referee, net and player fields are
// overwritten each prepared frame; every other field keeps its value from when the copy was taken.
static zv_match replay_copy;
static replay_key replay_taken;
static replay_entry replay_list[24];
static int replay_list_len;
static int replay_frame_i;      // window index of frame A of the last prepared frame

static float replay_lerp(float a, float b, float t) { return a + (b - a) * t; }

// The box is camera-relative: 85 left to 405 right of camera_x, and 95 above to 365 below
// camera_y.
static int replay_in_view(const zv_match* c, float x, float y)
{
    return x >= c->camera_x - 85.0f && x <= c->camera_x + 405.0f && y >= c->camera_y - 95.0f &&
           y <= c->camera_y + 365.0f;
}

static void replay_take_copy(const zv_match* m)
{
    replay_key k{1,
                 m->replay_window_start,
                 m->replay_window_len,
                 m->state,
                 m->teams[0].club,
                 m->teams[1].club,
                 m->teams[0].goals,
                 m->teams[1].goals};
    // Because of this check, live changes to other fields are not seen mid-replay. They appear
    // only once the window, state, clubs or score change.
    if (replay_taken.taken && k.window_start == replay_taken.window_start &&
        k.window_len == replay_taken.window_len && k.state == replay_taken.state &&
        k.home_club == replay_taken.home_club && k.away_club == replay_taken.away_club &&
        k.home_goals == replay_taken.home_goals && k.away_goals == replay_taken.away_goals)
        return;
    replay_copy = *m;
    replay_taken = k;
}

// One player blended between his actor records in frames A and B.
static void replay_actor(zv_match_player* p, const zv_replay_actor* a, const zv_replay_actor* b,
                         float t)
{
    // The actor record holds packed integers, and each factor converts them back. Height is
    // halved, lean is divided by 100 (25 becomes 0.25), speeds are doubled and the stride blend is
    // divided by 255.
    p->z = replay_lerp((float)a->height, (float)b->height, t) * 0.5f;
    p->face_x = replay_lerp(a->face_x, b->face_x, t);
    p->face_y = replay_lerp(a->face_y, b->face_y, t);
    p->stride_phase = replay_lerp(a->stride_phase, b->stride_phase, t);
    p->vx = (b->x - a->x) * 20.0f;   // a frame is 0.05 s
    p->vy = (b->y - a->y) * 20.0f;
    p->lean_x = replay_lerp((float)a->lean_x, (float)b->lean_x, t) * 0.01f;
    p->lean_y = replay_lerp((float)a->lean_y, (float)b->lean_y, t) * 0.01f;
    p->speed_forward = replay_lerp((float)a->speed_forward, (float)b->speed_forward, t) * 2.0f;
    p->speed_side = replay_lerp((float)a->speed_side, (float)b->speed_side, t) * 2.0f;
    p->stride_blend = replay_lerp((float)a->stride_blend, (float)b->stride_blend, t) / 255.0f;
    // Pose, dive kind and the flag bits come from frame A alone and are not blended. A set bit
    // gives its timer a fixed nonzero value, otherwise zero.
    p->pose = a->pose;
    p->fall_forward = (uint8_t)(a->flags >> 6);
    p->dive_kind = a->dive_kind;
    p->lunge_timer = (a->flags & 0x02) ? 0.2f : 0.0f;
    p->dive_timer = (a->flags & 0x04) ? 0.2f : 0.0f;
    p->kick_timer = (a->flags & 0x08) ? 0.1f : 0.0f;
    p->dive_side = (a->flags & 0x20) ? 1.0f : -1.0f;
    p->stagger_timer = a->pose == ZV_POSE_STAGGER ? 0.5f : 0.0f;
    // While down, recovery blends toward 255 if frame B has already left the down pose. For
    // example, recovery 51 gives d 0.2 and down_timer 0.8 out of 1.0. From d 0.99 up the timer is
    // held at 0.01 so it stays positive.
    if (a->pose == ZV_POSE_DOWN) {
        float rb = b->pose == ZV_POSE_DOWN ? (float)b->recovery : 255.0f;
        float d = replay_lerp((float)a->recovery, rb, t) / 255.0f;
        p->down_timer = d >= 0.99f ? 0.01f : 1.0f - d;
        p->down_total = 1.0f;
        p->landing_jolt = 0.0f;
    } else {
        p->down_timer = 0.0f;
        p->down_total = 0.42f;
        p->landing_jolt = replay_lerp((float)a->recovery, (float)b->recovery, t) / 255.0f;
    }
    p->knocked_timer = 0.0f;
    p->fall_timer = 0.0f;
}

const zv_match* zv_replay_prepare(const zv_match* match)
{
    if (!match)
        return nullptr;
    int n = match->replay_window_len;
    int s = match->replay_window_start;
    if (n < 1)   // an empty window has no frame to show
        return nullptr;
    float p = match->replay_playhead;
    // p == p is false only for NaN. NaN and huge values reset to 0, which keeps the int cast in
    // range.
    if (!(p == p) || p < -1.0e6f || p > 1.0e6f)
        p = 0.0f;
    int whole = (int)p;
    // Both frames are clamped into the window. With n 10 and playhead 3.4, i is 3, j is 4 and t is
    // 0.4. At 9.7, i and j are both 9, so the blend shows frame 9 whatever t is.
    int i = whole < 0 ? 0 : whole > n - 1 ? n - 1 : whole;
    int j = whole + 1 < 0 ? 0 : whole + 1 > n - 1 ? n - 1 : whole + 1;
    float t = p - (float)whole;
    // Frames live in a 96-entry ring, addressed from the window start. A negative start yields no
    // frame.
    const zv_replay_frame* fa = s < 0 ? nullptr : zv_replay_frame_at((unsigned)((s + i) % 96));
    const zv_replay_frame* fb = s < 0 ? nullptr : zv_replay_frame_at((unsigned)((s + j) % 96));
    if (!fa || !fb)
        return nullptr;
    // The copy has to be refreshed before its fields are overwritten below.
    replay_take_copy(match);
    zv_match* c = &replay_copy;
    c->camera_x = replay_lerp(fa->camera_x, fb->camera_x, t);
    c->camera_y = replay_lerp(fa->camera_y, fb->camera_y, t);
    c->ball_x = replay_lerp(fa->ball_x, fb->ball_x, t);
    c->ball_y = replay_lerp(fa->ball_y, fb->ball_y, t);
    c->ball_z = replay_lerp(fa->ball_z, fb->ball_z, t);
    c->ball_roll = replay_lerp(fa->ball_roll, fb->ball_roll, t);
    c->ref_x = replay_lerp(fa->ref_x, fb->ref_x, t);
    c->ref_y = replay_lerp(fa->ref_y, fb->ref_y, t);
    c->net_ripple_top = replay_lerp(fa->net_ripple_top, fb->net_ripple_top, t);
    c->net_ripple_bottom = replay_lerp(fa->net_ripple_bottom, fb->net_ripple_bottom, t);
    c->ref_face_x = fa->ref_face_x;
    c->ref_face_y = fa->ref_face_y;

    // The draw list is rebuilt on every call. Players outside the view keep their blended position
    // but get no pose and no list entry.
    replay_list_len = 0;
    for (int team = 0; team < 2; team++)
        for (int slot = 0; slot < ZV_TEAM_PLAYERS; slot++) {
            const zv_replay_actor* a = &fa->actors[team * ZV_TEAM_PLAYERS + slot];
            const zv_replay_actor* b = &fb->actors[team * ZV_TEAM_PLAYERS + slot];
            zv_match_player* pl = &c->teams[team].players[slot];
            if (a->flags & 0x10) {
                pl->off_pitch = 1;
                continue;
            }
            pl->off_pitch = 0;
            pl->x = replay_lerp(a->x, b->x, t);
            pl->y = replay_lerp(a->y, b->y, t);
            if (!replay_in_view(c, pl->x, pl->y))
                continue;
            replay_actor(pl, a, b, t);
            replay_list[replay_list_len++] = replay_entry{0, team, slot, pl->y};
        }
    if (replay_in_view(c, c->ref_x, c->ref_y))
        replay_list[replay_list_len++] = replay_entry{1, 0, 0, c->ref_y};
    // The ball is always listed. Its depth is one unit deeper, so it sorts after anything at the
    // same y; for example, ball y 500 (depth 501) draws after a player at 500.5.
    replay_list[replay_list_len++] = replay_entry{3, 0, 0, c->ball_y + 1.0f};
    // Insertion sort: equal depths keep their order.
    for (int k = 1; k < replay_list_len; k++) {
        replay_entry e = replay_list[k];
        int m = k - 1;
        while (m >= 0 && replay_list[m].depth > e.depth) {
            replay_list[m + 1] = replay_list[m];
            m--;
        }
        replay_list[m + 1] = e;
    }
    // zv_replay_view reads this after calling prepare, for the trail and the overlay timing.
    replay_frame_i = i;
    return c;
}

// The ball's path over the last 14 window frames, brightest at the newest end.
static void replay_ball_trail(uint8_t* b, const zv_match* m, const zv_match* c, int i)
{
    int n = m->replay_window_len, s = m->replay_window_start;
    int have = 0, px = 0, py = 0;
    // Only frames inside the window are used. A missing frame is bridged, because the previous
    // point carries over to the next one found.
    for (int k = i - 14; k <= i; k++) {
        if (k < 0 || k >= n)
            continue;
        const zv_replay_frame* f = zv_replay_frame_at((unsigned)((s + k) % 96));
        if (!f)
            continue;
        int x = zv_project_x(f->ball_x, f->ball_y, c->camera_x, c->camera_y);
        // The trail uses the current blended camera, with the ball lifted by 2 units.
        int y = zv_project_y(f->ball_y, f->ball_z + 2.0f, c->camera_y);
        if (have) {
            int e = i - k;
            // e is the segment's age in frames: under 4 frames old it takes the brightest colour,
            // up to 8 the middle one, and older the dimmest. The 6 newest segments also get a
            // second line one row up.
            gfx_line(b, px, py, x, y, e > 8 ? 148 : e >= 4 ? 121 : 255);
            if (e <= 5)
                gfx_line(b, px, py - 1, x, y - 1, 117);
        }
        have = 1;
        px = x;
        py = y;
    }
}

static void replay_focus_box(uint8_t* b, const zv_match* c, float wx, float wy, int colour)
{
    int sx = zv_project_x(wx, wy, c->camera_x, c->camera_y);
    int sy = zv_project_y(wy, 4.0f, c->camera_y);
    // The outer frame is black and the inner one takes the colour. The four corner pixels are
    // drawn only when they are on the screen.
    gfx_draw_frame(b, sx - 16, sy - 14, sx + 16, sy + 10, 0);
    gfx_draw_frame(b, sx - 15, sy - 13, sx + 15, sy + 9, colour);
    const int corners[4][2] = {{-17, -15}, {17, -15}, {-17, 11}, {17, 11}};
    for (auto& k : corners) {
        int x = sx + k[0], y = sy + k[1];
        if (x >= 0 && x <= 319 && y >= 0 && y <= 239)
            gfx_fill_rect(b, x, y, x, y, 255);
    }
}

static void replay_overlay(uint8_t* b, const zv_match* m, const zv_match* c,
                           const zv_tv_network* tv, int i, float ui_time)
{
    int b6 = (int)(6.0f * ui_time) & 1;
    int k = m->replay_kind, w = m->replay_key_frame;
    if (k != 0) {
        // An offside replay (kind 2) shows the offside line while frozen, or from 2 frames before
        // to 18 after the key frame. Kinds 1 and 3 instead show the focus box within 14 frames of
        // the key frame, on either side.
        if (k == 2 && (m->replay_freeze_timer > 0.0f || (i >= w - 2 && i <= w + 18))) {
            zv_replay_offside_line(b, 1, 0, m->replay_focus[2], m->replay_focus[3], c->camera_x,
                                   c->camera_y, ui_time);
        } else if (i >= w - 14 && i <= w + 14) {
            int colour = k == 1 ? (b6 ? 121 : 143) : k == 3 ? (b6 ? 143 : 121) : 88;
            replay_focus_box(b, c, m->replay_focus[0], m->replay_focus[1], colour);
        }
    }
    int border = k == 1 || k == 3 ? 143 : k == 2 ? 88 : 117;
    gfx_fill_rect(b, 0, 0, 319, 16, 0);
    gfx_fill_rect(b, 0, 17, 319, 17, border);
    gfx_fill_rect(b, 0, 218, 319, 239, 0);
    gfx_fill_rect(b, 0, 217, 319, 217, border);
    gfx_fill_rect(b, 8, 5, 13, 10, b6 ? 143 : 134);

    char text[96], title[41];
    if (k == 0) {
        gfx_text5(b, 18, 5, "INSTANT REPLAY  0.55X", 121);
    } else {
        snprintf(title, sizeof title, "%.39s", m->replay_title);
        const char* t = title[0] ? title : "INCIDENT REPLAY";
        float v = m->replay_speed;
        // A freeze outranks the speed readout. Speeds below 0.4 are labelled slow motion and
        // blink.
        if (m->replay_freeze_timer > 0.0f) {
            snprintf(text, sizeof text, "%s  [FREEZE]", t);
            gfx_text5(b, 18, 5, text, b6 ? 93 : 121);
        } else if (v >= 0.4f) {
            snprintf(text, sizeof text, "%s  %.2fX", t, (double)v);
            gfx_text5(b, 18, 5, text, 255);
        } else {
            snprintf(text, sizeof text, "%s  %.2fX SLO-MO", t, (double)v);
            gfx_text5(b, 18, 5, text, b6 ? 148 : 121);
        }
    }
    if (tv) {
        gfx_fill_rect(b, 232, 3, 314, 14, tv->colours[0]);
        gfx_draw_frame(b, 232, 3, 314, 14, tv->colours[2]);
        gfx_fill_rect(b, 233, 4, 236, 13, tv->colours[1]);
        if (tv->code && tv->code[0])
            gfx_text5(b, 240, 6, tv->code, tv->colours[3]);
        if (tv->badge && tv->badge[0]) {
            gfx_fill_rect(b, 294, 4, 312, 13, tv->colours[1]);
            gfx_text5(b, 297, 6, tv->badge, tv->colours[2]);
        }
    }
    // Goal details appear only for the instant replay (kind 0), and only when the latest goal has
    // team 0 or 1. The precision limits keep each line inside the 96-byte buffer.
    const zv_goal* g = k == 0 ? zv_sim_latest_goal(m) : nullptr;
    if (g && g->team >= 0 && g->team <= 1) {
        const zv_team* team = &m->teams[g->team];
        char code[4];
        snprintf(code, sizeof code, "%.3s", team->code);
        zv_ui_draw_crest(b, 6, 222, team->club, team->kit[0], team->kit[1], team->kit[2]);
        if (g->assist[0])
            snprintf(text, sizeof text, "%d' %.12s (%s)  AST:%.10s", g->minute, g->scorer, code,
                     g->assist);
        else if (g->deflected_goal)
            snprintf(text, sizeof text, "%d' %.13s (%s) [DEFLECTED]", g->minute, g->scorer, code);
        else
            snprintf(text, sizeof text, "%d' %.14s (%s)  %d-%d", g->minute, g->scorer, code,
                     m->teams[0].goals, m->teams[1].goals);
        gfx_text5(b, 24, 226, text, 255);
    } else {
        gfx_fill_rect(b, 6, 223, 11, 233, k == 1 ? 143 : k == 2 ? 88 : 121);
        char caption[49];
        snprintf(caption, sizeof caption, "%.47s", m->replay_caption);
        if (caption[0])
            snprintf(text, sizeof text, "%s", caption);
        else
            snprintf(text, sizeof text, "%.16s REPLAY", tv && tv->long_name ? tv->long_name : "");
        gfx_text5(b, 16, 226, text, 255);
    }
    gfx_text5(b, 256, 226, "FIRE:SKIP", 121);
}

static void replay_var_monitor(uint8_t* b, const zv_match* m, const zv_match* c, int i,
                               float ui_time)
{
    int b6 = (int)(6.0f * ui_time) & 1;
    int n = m->replay_window_len, w = m->replay_key_frame;
    float p = m->replay_playhead;
    static const char* const speeds[3] = {"0.25X", "0.50X", "1.00X"};
    // Normalises negative indices: -1 gives ((-1 % 3) + 3) % 3 = 2, which is 1.00X.
    int sp = ((m->review_speed_index % 3) + 3) % 3;
    const char* speed = m->review_paused ? "FREEZE" : speeds[sp];
    int q = 0;
    if (n > 1) {
        // Maps the playhead onto the 196-pixel scrub bar. With n 21 and playhead 10, q is 10 / 20
        // * 196 = 98.
        q = (int)(p / (float)(n - 1) * 196.0f);
        q = q > 196 ? 196 : q < 0 ? 0 : q;
    }
    const zv_incident* inc = &m->incident;
    if (inc->active) {
        int sub = m->goal_check_kind;
        // Counts as offside both offside-type incidents and goal checks whose sub-kind is offside.
        int offside = inc->kind == ZV_INC_OFFSIDE || inc->kind == ZV_INC_TIGHT_ONSIDE ||
                      (inc->kind == ZV_INC_GOAL &&
                       (sub == ZV_INC_OFFSIDE || sub == ZV_INC_TIGHT_ONSIDE));
        float fx = inc->x, fy = inc->y;
        if (offside) {
            zv_replay_offside_line(b, 0, m->offside_evidence_tight, m->offside_evidence_line,
                                   m->offside_evidence_y, c->camera_x, c->camera_y, ui_time);
            // Within 8 frames of the key frame, and only when offside_evidence_x exceeds 1, the
            // box moves to the evidence point.
            if (m->offside_evidence_x > 1.0f && i >= w - 8 && i <= w + 8) {
                fx = m->offside_evidence_x;
                fy = m->offside_evidence_y;
            }
        }
        int sx = zv_project_x(fx, fy, c->camera_x, c->camera_y);
        int sy = zv_project_y(fy, 4.0f, c->camera_y);
        gfx_draw_frame(b, sx - 14, sy - 12, sx + 14, sy + 8, b6 ? 121 : 88);
        gfx_draw_frame(b, sx - 13, sy - 11, sx + 13, sy + 7, 0);
    }
    gfx_fill_rect(b, 0, 0, 319, 18, 71);
    gfx_fill_rect(b, 0, 19, 319, 19, 88);
    gfx_fill_rect(b, 6, 4, 34, 14, b6 ? 81 : 88);
    gfx_draw_frame(b, 6, 4, 34, 14, 255);
    gfx_text5(b, 11, 7, "VAR", 121);
    gfx_text5(b, 40, 7, "PITCHSIDE MONITOR", 255);
    char text[64];
    snprintf(text, sizeof text, "[%s]", speed);
    gfx_text5(b, 260, 7, text, m->review_paused ? 148 : 50);

    gfx_fill_rect(b, 0, 186, 319, 239, 0);
    gfx_fill_rect(b, 0, 185, 319, 185, 88);
    gfx_text5(b, 8, 190, "SCRUB:", 88);
    gfx_fill_rect(b, 48, 191, 244, 196, 227);
    gfx_draw_frame(b, 48, 191, 244, 196, 247);
    gfx_fill_rect(b, 49, 192, q + 49, 195, 88);
    if (n > 1 && w > 0 && w < n) {
        // The key-frame tick uses integer division: with w 5 and n 21, it lands at 48 + 980 / 20 =
        // 97.
        int tick = 48 + w * 196 / (n - 1);
        gfx_fill_rect(b, tick, 189, tick, 198, 117);
    }
    // The playhead marker is 3 px wide, centred on pixel q + 48.
    gfx_fill_rect(b, q + 47, 190, q + 49, 197, 121);
    snprintf(text, sizeof text, "%02d/%02d", i + 1, n);
    gfx_text5(b, 254, 190, text, 121);
    char line[48];
    snprintf(line, sizeof line, "%.35s", m->ar_line);
    gfx_text5(b, 8, 202, line[0] ? line : "AR: MONITORING", 148);
    snprintf(line, sizeof line, "%.35s", m->fourth_line);
    gfx_text5(b, 8, 211, line[0] ? line : "4TH: READY", 125);
    snprintf(line, sizeof line, "%.39s", m->var_line);
    gfx_text5(b, 8, 220, line[0] ? line : "VAR: REVIEWING", 50);
    gfx_text5(b, 8, 231, "L/R:SCRUB  SPC:FREEZE  U/D:SPD  ENTER/V:DECIDE", 121);
}

void zv_replay_view(uint8_t* buffer, const zv_match* match, float ui_time)
{
    if (!buffer || !match)
        return;
    // prepare must run first, since it fills replay_frame_i and the sorted draw list used below.
    const zv_match* c = zv_replay_prepare(match);
    if (!c)
        return;
    int i = replay_frame_i;
    const zv_stadium* stadium = zv_stadium_setup(c);
    // Scene animation runs at 0.55 of UI time, the speed shown in the instant replay title. The
    // overlays keep unscaled time, so their blink rate stays the same.
    zv_rndr_pitch(buffer, c, stadium, ui_time * 0.55f);
    // The top goal is drawn before the actors and the bottom goal after them, so the nearer goal
    // covers players behind it.
    zv_rndr_goal(buffer, c, stadium, 1);
    replay_ball_trail(buffer, match, c, i);
    for (int k = 0; k < replay_list_len; k++) {
        const replay_entry& e = replay_list[k];
        if (e.kind == 0)
            zv_rndr_player(buffer, c, &c->teams[e.team], &c->teams[e.team].players[e.slot], 0,
                           e.team, ui_time);
        else if (e.kind == 1)
            zv_rndr_referee(buffer, c, ui_time);
        else
            zv_rndr_ball(buffer, c);
    }
    zv_rndr_goal(buffer, c, stadium, 0);
    zv_light_apply(buffer, c->camera_x, c->camera_y, zv_row_world_dy, zv_row_scale,
                   zv_row_inv_scale_fx);
    zv_light_floodlight_glare(buffer, c, stadium->tier, ui_time * 0.55f);
    zv_rndr_weather(buffer, c->weather, c->kickoff_hour, ui_time * 0.55f);
    // The scene comes from the copy, while both overlays read the live record for the replay
    // metadata. The VAR state chooses the monitor graphics.
    if (match->state == ZV_STATE_VAR)
        replay_var_monitor(buffer, match, c, i, ui_time);
    else
        replay_overlay(buffer, match, c, &stadium->tv, i, ui_time);
}
