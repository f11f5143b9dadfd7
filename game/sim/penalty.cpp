// penalty.cpp -- penalties in a match (state 7) and the shoot-out (state 11): staging the kick,
// aiming, the run-up and strike, the goalkeeper's dive, the flight, the save and the outcome.
#include "game/sim/penalty.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/math/flt.h"
#include "game/audio/sfx.h"
#include "game/present/highlight.h"
#include "game/sim/ball.h"
#include "game/sim/fulltime.h"
#include "game/sim/goals.h"
#include "game/sim/match.h"
#include "game/sim/motion.h"
#include "game/sim/replay.h"
#include "game/sim/restart_setup.h"
#include "game/sim/subs.h"
#include "game/sim/team_setup.h"

// The goal line of the current kick: the shoot-out always uses the goal at y 92.
static float pen_goal_line(const zv_match* m)
{
    // The kicking team's direction picks the goal in a match. A shoot-out ignores direction.
    if (m->state == ZV_STATE_SHOOTOUT)
        return ZV_PITCH_TOP;
    return m->teams[m->pen_team].direction < 0 ? ZV_PITCH_TOP : ZV_PITCH_BOTTOM;
}

// Staging is laid out for the goal at y 92 and mirrored about the halfway line for the other.
static float pen_y(float goal_line, float y)
{
    // A point d units above the halfway line lands d units below it for the bottom goal. Positions
    // for the top goal pass through unchanged.
    return goal_line < ZV_HALFWAY_Y ? y : 2.0f * ZV_HALFWAY_Y - y;
}

static void pen_reset_motion(zv_match_player* p)
{
    p->vx = 0.0f;
    p->vy = 0.0f;
    p->lunge_timer = 0.0f;
    p->knocked_timer = 0.0f;
    p->dive_timer = 0.0f;
    // Settles the player after zeroing every motion timer. A stride_factor under 0.5 makes
    // zv_sim_player_build rebuild the player before the run-up animates.
    zv_player_settle(p);
    if (p->stride_factor < 0.5f)
        zv_sim_player_build(p);
}

static int pen_best_taker(const zv_team* t)
{
    int best = -1, best_score = -1;
    for (int i = 1; i < ZV_TEAM_PLAYERS; i++) {
        const zv_match_player* p = &t->players[i];
        if (p->off_pitch)
            continue;
        // The score counts skills[6] twice plus skills[1] and skills[4]. Only a strictly higher
        // score replaces the best, so ties keep the lower slot.
        int score = 2 * p->skills[6] + p->skills[1] + p->skills[4];
        if (score > best_score) {
            best_score = score;
            best = i;
        }
    }
    // With every outfield player off the pitch, slot 9 is used.
    return best >= 0 ? best : 9;
}

int zv_sim_setup_penalty(zv_match* m, int shootout, int side)
{
    if (!m || side < 0 || side > 1)
        return 0;
    zv_team* kt = &m->teams[side];
    zv_team* dt = &m->teams[1 - side];
    m->state = shootout ? ZV_STATE_SHOOTOUT : ZV_STATE_PENALTY;
    // A human kicking side outside referee mode gets 8.5 s to aim before the kick is forced. Every
    // other taker kicks after 1.45 s.
    m->state_timer = (!m->referee_mode && kt->control == 0) ? 8.5f : 1.45f;
    m->pen_team = side;
    m->pen_struck = 0;
    m->pen_aim = 0.0f;
    m->pen_height = 0.28f;
    m->pen_power = 0.0f;
    m->pen_stage = 0;
    m->pen_runup_timer = 0.0f;
    m->pen_keeper_side = 0;
    m->pen_keeper_pressed = 0;
    m->pen_chip = 0;
    memset(&m->incident, 0, sizeof m->incident);
    m->restart_whistle = 0;
    m->dead_ball_timer = 0.0f;
    m->advice_timer = 0.0f;

    float g = pen_goal_line(m);
    // Everything of the ball up to the pass and trail is cleared.
    zv_ball_place(m, ZV_CENTRE_X, pen_y(g, ZV_PEN_SPOT_TOP_Y));
    // Wipes ball spin, aftertouch, touch chains, holder, offside tracking, the pending pass and
    // the trail. Nothing left over from open play can credit or flag the kick.
    m->ball_roll = m->aftertouch_timer = 0.0f;
    m->kick_team = -1;
    m->last_touch_team = m->last_touch_player = 0;
    m->chain_team = m->chain_player = -1;
    m->chain_timer = 0.0f;
    m->assist_team = m->assist_player = -1;
    m->deflected = 0;
    m->holder_team = m->holder_player = -1;
    m->offside_team = 0;
    m->offside_ball_y = m->offside_line_y = 0.0f;
    m->offside_armed = m->offside_replay_frame = m->offside_replay_total = 0;
    memset(m->offside_x, 0, sizeof m->offside_x);
    memset(m->offside_y, 0, sizeof m->offside_y);
    memset(m->offside_flag, 0, sizeof m->offside_flag);
    memset(m->offside_tight, 0, sizeof m->offside_tight);
    m->pass_team = m->pass_receiver = 0;
    m->pass_timer = m->pass_x = m->pass_y = 0.0f;
    memset(m->trail_x, 0, sizeof m->trail_x);
    memset(m->trail_y, 0, sizeof m->trail_y);
    memset(m->trail_z, 0, sizeof m->trail_z);
    m->trail_head = m->trail_count = m->trail_on = 0;

    // Outfield players of both sides line up outside the box, 20 units apart by slot, in two rows
    // 12 units apart, all facing the goal. Charges are cancelled so no one runs in.
    for (int s = 0; s < 2; s++) {
        m->teams[s].charge_time = 0.0f;
        m->teams[s].charge_active = 0;
        for (int i = 1; i < ZV_TEAM_PLAYERS; i++) {
            zv_match_player* p = &m->teams[s].players[i];
            if (p->off_pitch)
                continue;
            pen_reset_motion(p);
            p->x = 314.0f + 20.0f * (float)(i - 1);
            p->y = pen_y(g, 232.0f + 12.0f * (float)s);
            p->face_x = 0.0f;
            p->face_y = g < ZV_HALFWAY_Y ? -1.0f : 1.0f;
        }
    }
    zv_match_player* gk = &dt->players[0];
    pen_reset_motion(gk);
    gk->kick_timer = 0.0f;
    gk->hold_time = 0.0f;
    gk->dive_recovery = 0.0f;
    gk->keeper_stretch = 80;
    gk->keeper_ball_state = 0;
    gk->x = ZV_CENTRE_X;
    gk->y = pen_y(g, 99.0f);
    gk->face_x = 0.0f;
    gk->face_y = g < ZV_HALFWAY_Y ? 1.0f : -1.0f;

    zv_match_player* own = &kt->players[0];
    own->keeper_stretch = 0;
    own->vx = own->vy = 0.0f;
    // In a shoot-out the kicking side's keeper waits at fixed, unmirrored coordinates beside the
    // top goal. In a match it returns to the far end.
    if (shootout) {
        own->x = 250.0f;
        own->y = 99.0f;
        own->face_x = 0.7f;
        own->face_y = 0.7f;
    } else {
        own->x = ZV_CENTRE_X;
        own->y = pen_y(g, 1052.0f);
    }

    int taker = pen_best_taker(kt);
    if (shootout) {
        // The shoot-out taker rotates with the round: round 0 takes slot 9, round 1 slot 10, round
        // 2 slot 1, and so on in a cycle of ten. The +10 keeps a negative round in range. An
        // off-pitch slot keeps the best-skill taker instead.
        int s = ((m->shootout_round % 10 + 10 + 8) % 10) + 1;
        if (!kt->players[s].off_pitch)
            taker = s;
    }
    kt->active_slot = taker;
    zv_match_player* tp = &kt->players[taker];
    tp->x = 390.0f;
    tp->y = pen_y(g, 210.0f);
    tp->vx = tp->vy = 0.0f;
    tp->face_x = 0.0f;
    tp->face_y = g < ZV_HALFWAY_Y ? -1.0f : 1.0f;
    m->ref_x = 462.0f;
    m->ref_y = pen_y(g, ZV_PEN_SPOT_TOP_Y);

    snprintf(m->banner, sizeof m->banner, "%s", shootout ? "PENALTY SHOOTOUT" : "PENALTY KICK!");
    snprintf(m->hint, sizeof m->hint, "%s", tp->name);
    m->banner_timer = 1.5f;
    if (!m->referee_mode)
        zv_sfx_play(0, 0.85f);
    // Only a match penalty runs the substitution plan for the penalty state and returns its
    // result. A shoot-out setup returns 0.
    if (!shootout)
        return zv_sim_run_sub_plan(m, ZV_STATE_PENALTY);
    return 0;
}

void zv_sim_penalty_news(zv_match* m, int side, int scored, int shootout)
{
    // A clip needs more than seven replay frames.
    if (!m || side < 0 || side > 1 || m->replay_count <= 7)
        return;
    const zv_team* kt = &m->teams[side];
    const zv_team* gt = &m->teams[1 - side];
    char title[41], caption[49];
    if (scored) {
        if (!shootout)
            return;   // a penalty goal in a match is reported by the goal itself
        snprintf(title, sizeof title, "SHOOTOUT GOAL! (%s)", kt->code);
        snprintf(caption, sizeof caption, "PENS %s %d - %d %s", m->teams[0].code,
                 m->teams[0].shootout_goals, m->teams[1].shootout_goals, m->teams[1].code);
    } else {
        snprintf(title, sizeof title, shootout ? "SHOOTOUT SAVE! (%s)" : "PENALTY SAVED! (%s)",
                 gt->code);
        snprintf(caption, sizeof caption, "GK %.18s DENIES %s", gt->players[0].name, kt->code);
    }
    // The clip is at most 56 frames long, with the key frame 6 before its end, or frame 4 when
    // exactly 8 exist. Example: 30 frames gives key 24.
    int frames = m->replay_count < 56 ? m->replay_count : 56;
    int key = m->replay_count == 8 ? 4 : frames - 6;
    zv_hgl_capture_clip(m, scored ? 0 : 1, frames, key, m->ball_x, m->ball_y, 0.0f, 0.0f, title,
                        caption);
}

static void pen_banner(zv_match* m, const char* text, const char* hint, float t)
{
    snprintf(m->banner, sizeof m->banner, "%s", text);
    snprintf(m->hint, sizeof m->hint, "%s", hint);
    m->banner_timer = t;
}

static void pen_next_kick(zv_match* m)
{
    int side = m->pen_team;
    // The round advances only after side 1 kicks, so shootout_round counts complete pairs.
    if (side == 1)
        m->shootout_round++;
    // From the fifth complete round on, the shoot-out ends as soon as the totals differ after a
    // pair. Otherwise the other side kicks next.
    if (side == 1 && m->shootout_round >= 5 &&
        m->teams[0].shootout_goals != m->teams[1].shootout_goals) {
        zv_sim_full_time(m, "FULL TIME (PENS)");
        return;
    }
    m->pen_team = 1 - side;
    zv_sim_setup_penalty(m, 1, 1 - side);
}

static void pen_keeper_dive(zv_match* m, int human_keeper)
{
    zv_match_player* gk = &m->teams[1 - m->pen_team].players[0];
    float a = m->pen_aim, h = m->pen_height;
    int side = 0;
    float height = h;
    if (human_keeper) {
        side = m->pen_keeper_side;
        // A human keeper who went the opposite way to the aim dives at a random height. Going the
        // right way keeps the kick's own height.
        if (side != 0 && !((side < 0 && a < 0.0f) || (side > 0 && a > 0.0f)))
            height = 0.18f + 0.55f * zv_sim_draw_jitter();
    } else {
        // Against a chip, the CPU keeper stays central one time in four.
        int stay = m->pen_chip && zv_sim_draw_jitter() < 0.25f;
        if (!stay) {
            // The chance of reading the kick is 0.28 plus 0.045 per point of skills[4]. A read
            // dives toward the aim only when it is beyond ±0.15, and stays central otherwise. A
            // misread picks a random side and a random height.
            float read = 0.045f * (float)gk->skills[4] + 0.28f;
            if (zv_sim_draw_jitter() < read) {
                side = a < -0.15f ? -1 : (a > 0.15f ? 1 : 0);
            } else {
                side = zv_sim_draw_jitter() >= 0.5f ? 1 : -1;
                height = 0.18f + 0.55f * zv_sim_draw_jitter();
            }
        }
    }
    if (side == 0) {
        gk->keeper_ball_state = 0;
        gk->dive_timer = 0.0f;
        gk->dive_target_x = ZV_CENTRE_X;
        return;
    }
    // Reach grows with skills[5]. A rightward dive stops at x 441. A leftward reach over 47 is
    // pinned at x 347.
    float reach = 2.2f * (float)gk->skills[5] + 32.0f;
    gk->keeper_ball_state = 2;
    gk->keeper_stretch = 0;
    gk->dive_timer = 0.52f;
    gk->dive_total = 0.52f;
    gk->dive_side = (float)side;
    gk->dive_target_x = (float)side * reach < -47.0f ? 347.0f
                                                     : std::fmin(ZV_CENTRE_X + side * reach, 441.0f);
    // Heights above 0.54 give dive kind 2 and below 0.24 give kind 1; the kind sets the upward
    // speed vz.
    gk->dive_kind = height > 0.54f ? 2 : (height < 0.24f ? 1 : 0);
    gk->vz = gk->dive_kind == 2 ? 124.0f : (gk->dive_kind == 1 ? 42.0f : 84.0f);
}

static void pen_strike(zv_match* m, float e, int human_keeper)
{
    zv_team* kt = &m->teams[m->pen_team];
    // Falls back to slot 9 when active_slot is not an outfield slot.
    int taker = kt->active_slot >= 1 && kt->active_slot < ZV_TEAM_PLAYERS ? kt->active_slot : 9;
    zv_match_player* tp = &kt->players[taker];
    m->pen_stage = 3;
    m->pen_struck = 1;
    tp->kick_timer = 0.25f;
    float p = m->pen_power, a = m->pen_aim, h = m->pen_height;
    float b = (float)tp->skills[6];
    // f scales the placing error by skills[6], capped at 1.25. Example: skill 5 gives 0.85.
    float f = std::fmin(1.35f - 0.1f * b, 1.25f);
    // Power under 0.25 is a chip: a slow, high ball with a narrower aim spread (28.6 per unit of
    // aim) and no random error.
    if (p < 0.25f) {
        m->pen_chip = 1;
        m->ball_vx = (ZV_CENTRE_X + 28.6f * a - m->ball_x) * 2.034884f;
        m->ball_vy = 175.0f * e;
        m->ball_vz = 112.0f;
    } else {
        m->pen_chip = 0;
        // The error spread widens with power: 5 up to 0.72, 11 up to 0.92, and 24 above that.
        // Above 0.92 the ball also rises 8 to 22 units higher.
        float k = p <= 0.72f ? 5.0f : (p <= 0.92f ? 11.0f : 24.0f);
        float xerr = (zv_sim_draw_jitter() - 0.5f) * k * f;
        float u2 = zv_sim_draw_jitter();
        float herr = p > 0.92f ? 8.0f + 14.0f * u2 : (u2 - 0.5f) * 3.5f;
        float hh = flt_clamp(23.0f * h + herr + 2.0f, 1.0f, 44.0f);
        // Ball speed grows with power, and t is the flight time over 86 units of y. Example: power
        // 0.6 gives speed 315.6 and t of about 0.27 s.
        float s = p <= 0.72f ? 96.0f * p + 258.0f : (p - 0.72f) * 210.0f + 330.0f;
        float t = 86.0f / s;
        m->ball_vx = (ZV_CENTRE_X + 48.0f * a + xerr - m->ball_x) / t;
        m->ball_vy = e * s;
        m->ball_vz = (205.0f * t * t + hh) / t;   // arrives at height hh under gravity 410
    }
    // Restarts the trail ring so the flight draws a fresh trail.
    m->trail_on = 1;
    m->trail_head = 0;
    m->trail_count = 0;
    m->last_touch_team = m->pen_team;
    m->last_touch_player = taker;
    m->chain_team = m->pen_team;
    m->chain_player = taker;
    m->chain_timer = 4.2f;
    m->deflected = 0;
    kt->shots++;
    // The keeper commits at the strike, using the aim and height just fixed.
    pen_keeper_dive(m, human_keeper);
    zv_sfx_play(2, m->pen_chip ? 0.55f : 0.94f);
}

static float pen_seg_dist2(float ax, float ay, float bx, float by, float px, float py)
{
    float dx = bx - ax, dy = by - ay;
    float l2 = dx * dx + dy * dy;
    // The projection is clamped to the segment. A degenerate segment measures to its start point.
    float t = l2 > 1e-9f ? flt_clamp(((px - ax) * dx + (py - ay) * dy) / l2, 0.0f, 1.0f) : 0.0f;
    float ex = ax + t * dx - px, ey = ay + t * dy - py;
    return ex * ex + ey * ey;
}

static void pen_saved(zv_match* m, float e)
{
    int side = m->pen_team;
    zv_team* kt = &m->teams[side];
    zv_team* gt = &m->teams[1 - side];
    zv_match_player* gk = &gt->players[0];
    // Counts the save as on target without letting shots_on_target exceed shots.
    if (kt->shots_on_target < kt->shots)
        kt->shots_on_target++;
    zv_replay_capture_frame(m);
    if (m->state == ZV_STATE_SHOOTOUT) {
        zv_sim_penalty_news(m, side, 0, 1);
        pen_banner(m, "PENALTY SAVED!", gk->name, 1.4f);
        zv_sfx_play(3, 0.82f);
        pen_next_kick(m);
        return;
    }
    zv_sim_penalty_news(m, side, 0, 0);
    // A saved match penalty struck at 0.42 power or more, and not chipped, rebounds into live
    // play. The keeper gets a 0.35 s touch cooldown. Softer kicks and chips are held.
    if (m->pen_power >= 0.42f && !m->pen_chip) {
        m->ball_vx = m->ball_x > ZV_CENTRE_X ? 145.0f : -145.0f;
        m->ball_vy = -135.0f * e;
        m->ball_vz = 42.0f;
        m->last_touch_team = 1 - side;
        m->last_touch_player = 0;
        m->deflected = 1;
        gk->touch_cooldown = 0.35f;
        m->state = ZV_STATE_PLAY;
        pen_banner(m, "PENALTY SAVED!", "LIVE REBOUND!", 1.3f);
        zv_sfx_play(3, 0.85f);
        return;
    }
    m->holder_team = 1 - side;
    m->holder_player = 0;
    gk->keeper_ball_state = 3;
    gk->dive_timer = 0.0f;
    m->state = ZV_STATE_PLAY;
    pen_banner(m, "PENALTY CAUGHT!", gk->name, 1.5f);
    zv_sfx_play(4, 0.72f);
}

static void pen_at_goal_line(zv_match* m, float g, float e)
{
    int side = m->pen_team;
    zv_team* kt = &m->teams[side];
    float x = std::fabs(m->ball_x - ZV_CENTRE_X), z = m->ball_z;
    int shootout = m->state == ZV_STATE_SHOOTOUT;
    // Within 49 units of the centre and at height 28 or lower is a goal.
    if (x < 49.0f && z <= 28.0f) {
        if (!shootout) {
            zv_sim_goal_scored(m, side);
            return;
        }
        kt->shootout_goals++;
        m->net_ripple_top = 1.0f;
        zv_replay_capture_frame(m);
        zv_sim_penalty_news(m, side, 1, 1);
        pen_banner(m, m->pen_chip ? "PANENKA GOAL!!" : "PENALTY GOAL!", kt->name, 1.4f);
        zv_sfx_play(4, 0.9f);
        pen_next_kick(m);
        return;
    }
    // In a match, a ball just outside that mouth (up to 55 wide or 33 high) hits the frame and
    // rebounds into play. In a shoot-out the same ball is a miss.
    if (!shootout && x < 55.0f && z <= 33.0f) {
        m->ball_vy = -160.0f * e;
        m->ball_vx *= 0.65f;
        m->ball_vz = 68.0f;
        // Pulls the ball 4 units back onto the pitch side of the line before play resumes.
        m->ball_y = g - 4.0f * e;
        m->state = ZV_STATE_PLAY;
        pen_banner(m, "OFF THE WOODWORK!", "PLAY ON!", 1.3f);
        zv_sfx_play(3, 0.94f);
        return;
    }
    pen_banner(m, z > 28.0f ? "OVER THE BAR!" : "PENALTY MISSED!", kt->name, 1.4f);
    zv_sfx_play(5, 0.78f);
    if (shootout)
        pen_next_kick(m);
    else
        zv_sim_setup_restart(m, ZV_STATE_GOAL_KICK, 1 - side, ZV_CENTRE_X,
                             g < ZV_HALFWAY_Y ? 122.0f : 1042.0f, "GOAL KICK");
}

void zv_sim_penalty_update(zv_match* m, const zv_pad_input* pad_a, const zv_pad_input* pad_b,
                           float dt)
{
    if (!m || (m->state != ZV_STATE_PENALTY && m->state != ZV_STATE_SHOOTOUT))
        return;
    if (m->pen_team < 0 || m->pen_team > 1)
        return;
    int side = m->pen_team;
    zv_team* kt = &m->teams[side];
    zv_team* gt = &m->teams[1 - side];
    // pad_a drives side 0 and pad_b side 1, whichever side is kicking.
    const zv_pad_input* kpad = side == 0 ? pad_a : pad_b;
    const zv_pad_input* gpad = side == 0 ? pad_b : pad_a;
    int human_taker = !m->referee_mode && kt->control == 0 && kpad;
    int human_keeper = !m->referee_mode && gt->control == 0 && gpad;
    int taker = kt->active_slot >= 1 && kt->active_slot < ZV_TEAM_PLAYERS ? kt->active_slot : 9;
    zv_match_player* tp = &kt->players[taker];
    zv_match_player* gk = &gt->players[0];
    float g = pen_goal_line(m);
    // e is the sign of the ball's y travel toward the goal: -1 for the top goal, +1 for the
    // bottom.
    float e = g < ZV_HALFWAY_Y ? -1.0f : 1.0f;

    // Until the strike, a human keeper can shuffle. Stick left or right picks that dive side,
    // stick up or down cancels it, and a neutral stick holds a 6-unit lean toward the chosen side.
    if (human_keeper && m->pen_stage <= 2) {
        float target;
        if (gpad->stick_x < -0.25f) {
            m->pen_keeper_side = -1;
            target = 388.0f;
        } else if (gpad->stick_x > 0.25f) {
            m->pen_keeper_side = 1;
            target = 400.0f;
        } else if (std::fabs(gpad->stick_y) > 0.25f) {
            m->pen_keeper_side = 0;
            target = ZV_CENTRE_X;
        } else {
            target = ZV_CENTRE_X + 6.0f * (float)m->pen_keeper_side;
        }
        if (gpad->fire_pressed)
            m->pen_keeper_pressed = 1;
        // Closes 8·dt of the remaining gap each frame, clamped to 1 so a long frame cannot
        // overshoot.
        gk->x += (target - gk->x) * flt_clamp(8.0f * dt, 0.0f, 1.0f);
    }

    if (m->pen_stage <= 1) {
        // In referee mode nothing counts down until the user blows the restart whistle.
        if (m->referee_mode && m->pen_stage == 0 && m->restart_whistle == 0)
            return;
        m->state_timer -= dt;
        if (human_taker) {
            if (m->pen_stage == 0) {
                m->pen_aim = flt_clamp(m->pen_aim + 1.65f * dt * kpad->stick_x, -1.0f, 1.0f);
                m->pen_height = flt_clamp(m->pen_height - 1.45f * dt * kpad->stick_y, 0.0f, 1.0f);
                // Fire starts the power bar at 0.05. If the aim timer runs out first, the kick
                // goes at 0.55 power with the current aim.
                if (kpad->fire_pressed) {
                    m->pen_stage = 1;
                    m->pen_power = 0.05f;
                } else if (m->state_timer <= 0.0f) {
                    m->pen_power = 0.55f;
                    m->pen_stage = 2;
                    m->pen_runup_timer = 0.42f;
                }
                return;
            }
            m->pen_aim = flt_clamp(m->pen_aim + 0.75f * dt * kpad->stick_x, -1.0f, 1.0f);
            // Power rises by 1.2 per second while fire is held. The run-up starts on release, at
            // full power, or on any stage-1 frame without fire held.
            if (kpad->fire_held) {
                m->pen_power = flt_clamp(m->pen_power + 1.2f * dt, 0.05f, 1.0f);
                if (!kpad->fire_released && m->pen_power < 1.0f)
                    return;
            }
            m->pen_stage = 2;
            m->pen_runup_timer = 0.42f;
            return;
        }
        if (m->state_timer > 0.0f)
            return;
        float b = (float)tp->skills[6];
        // A CPU taker chips with probability 0.14, 0.08 or 0.03, depending on skills[6] bands.
        float c = b >= 6.0f ? 0.14f : (b >= 4.0f ? 0.08f : 0.03f);
        float u1 = zv_sim_draw_jitter();
        float u2 = zv_sim_draw_jitter();
        if (u1 < c) {
            m->pen_aim = (u2 - 0.5f) * 0.3f;
            m->pen_height = 0.55f;
            m->pen_power = 0.18f;
        } else {
            float u3 = zv_sim_draw_jitter();
            float u4 = zv_sim_draw_jitter();
            float u5 = zv_sim_draw_jitter();
            float sd = u2 >= 0.5f ? 1.0f : -1.0f;
            // Otherwise the aim goes to a random side with a magnitude of 0.3–0.94 that grows with
            // skills[6]. Example: skill 6 and u3 0.5 give 0.245 + 0.27 + 0.3 = 0.815.
            m->pen_aim = sd * flt_clamp(u3 * (0.025f * b + 0.34f) + 0.045f * b + 0.3f, 0.3f, 0.94f);
            m->pen_height = (0.055f * b + 0.45f) * u4 + 0.12f;
            m->pen_power = 0.42f * u5 + 0.44f;
        }
        m->pen_stage = 2;
        m->pen_runup_timer = 0.42f;
        return;
    }

    if (m->pen_stage == 2) {
        m->pen_runup_timer -= dt;
        float r = m->pen_runup_timer;
        // k runs from 0 at the start of the 0.42 s run-up to 1 at the strike (2.380952 is 1/0.42).
        // Over that time the taker moves 27 units toward the ball and 4 across.
        float k = std::fmin(1.0f - 2.380952f * r, 1.0f);
        tp->x = ZV_CENTRE_X + 4.0f * (k - 1.0f);
        tp->y = pen_y(g, 210.0f - 27.0f * k);
        tp->stride_phase += 11.5f * dt;
        if (r > 0.0f)
            return;
        pen_strike(m, e, human_keeper);
        return;
    }

    // Stage 3: the flight.
    float px = m->ball_x, py = m->ball_y;
    // Six-slot ring of recent ball positions, written before the move so the trail lags the ball.
    m->trail_x[m->trail_head] = px;
    m->trail_y[m->trail_head] = py;
    m->trail_z[m->trail_head] = m->ball_z;
    m->trail_head = (m->trail_head + 1) % 6;
    if (m->trail_count < 6)
        m->trail_count++;
    m->ball_x += m->ball_vx * dt;
    m->ball_y += m->ball_vy * dt;
    m->ball_z += m->ball_vz * dt;
    if (m->ball_z < 0.0f) {
        m->ball_z = 0.0f;
        // A ball landing faster than 20 downward bounces at 45% of that speed; slower landings
        // stop bouncing. Gravity of 410 applies only in the air.
        m->ball_vz = m->ball_vz < -20.0f ? -0.45f * m->ball_vz : 0.0f;
    } else {
        m->ball_vz -= 410.0f * dt;
    }
    m->ball_roll += 16.0f * dt;
    if (gk->dive_timer > 0.0f) {
        gk->dive_timer -= dt;
        // The dive slides toward dive_target_x but stays within x 346–442.
        gk->x = flt_clamp(gk->x + (gk->dive_target_x - gk->x) * flt_clamp(9.5f * dt, 0.0f, 1.0f),
                           346.0f, 442.0f);
    }
    zv_player_physics(&m->weather, gk, dt);

    // The save test uses the segment swept this frame, so a fast ball cannot skip past the keeper
    // between frames. Only balls at height 27 or lower can be saved.
    float reach = m->pen_chip ? 15.0f : 13.5f;
    if (m->ball_z <= 27.0f &&
        pen_seg_dist2(px, py, m->ball_x, m->ball_y, gk->x, gk->y) < reach * reach) {
        pen_saved(m, e);
        return;
    }
    // Two units past the goal line ends the flight, and the outcome is decided there.
    int reached = e < 0.0f ? m->ball_y <= g - 2.0f : m->ball_y >= g + 2.0f;
    if (reached)
        pen_at_goal_line(m, g, e);
}
