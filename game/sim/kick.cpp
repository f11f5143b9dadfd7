// kick.cpp -- launching the ball: kick velocity, last touch, the pass chain and the offside snapshot.
#include "game/sim/kick.h"

#include <cmath>

#include "engine/math/flt.h"
#include "game/audio/sfx.h"
#include "game/sim/laws.h"
#include "game/sim/match.h"
#include "game/sim/replay.h"

// Same-side touch by a different player inside the open window makes the previous chain player the
// assist candidate. A same-side touch after the window or by the same player keeps the earlier
// candidate. A touch by the other side clears it. Either way this player starts a fresh 4.2 s
// window and the deflection mark is cleared.
void zv_sim_chain_touch(zv_match* m, int team, int slot)
{
    if (m->chain_team == team) {
        if (m->chain_player >= 0 && m->chain_player != slot && m->chain_timer > 0.0f) {
            m->assist_team = m->chain_team;
            m->assist_player = m->chain_player;
        }
    } else {
        m->assist_team = -1;
        m->assist_player = -1;
    }
    m->chain_team = team;
    m->chain_player = slot;
    m->chain_timer = 4.2f;
    m->deflected = 0;
}

// The second-last defender: the line an attacker must not be beyond at the pass.
static float kick_offside_line(const zv_match* m, int defending)
{
    // Own goal line first: largest y first when the defenders attack towards y 92.
    return zv_laws_second_last_y(m, defending, m->teams[defending].direction < 0);
}

// Copies every slot's position and marks only team-mates who, away from the passer, stand in the
// opponents' half and more than 2 units ahead of the ball.
static void kick_offside_snapshot(zv_match* m, int team, int slot)
{
    int defending = 1 - team;
    float line = kick_offside_line(m, defending);

    // The replay of an offside starts exactly at the pass.
    zv_replay_capture_frame(m);
    m->replay_capture_acc = 0.0f;
    // This is one slot before replay_head, wrapping round the 96-frame ring: head 0 gives 95.
    m->offside_replay_frame = (m->replay_head + 95) % ZV_REPLAY_FRAMES;
    m->offside_replay_total = m->replay_frames_total;

    m->offside_armed = 1;
    m->offside_team = team;
    m->offside_ball_y = m->ball_y;
    m->offside_line_y = line;

    const zv_team* t = &m->teams[team];
    int up = t->direction < 0;   // attacking towards y 92
    for (int i = 0; i < ZV_TEAM_PLAYERS; i++) {
        const zv_match_player* p = &t->players[i];
        m->offside_x[i] = p->x;
        m->offside_y[i] = p->y;
        m->offside_flag[i] = 0;
        m->offside_tight[i] = 0;
        if (i == slot || p->off_pitch)
            continue;
        int in_their_half = up ? p->y < ZV_HALFWAY_Y : p->y > ZV_HALFWAY_Y;
        int ahead_of_ball = up ? p->y < m->ball_y - 2.0f : p->y > m->ball_y + 2.0f;
        if (!in_their_half || !ahead_of_ball)
            continue;
        // Positive means past the line. Attacking up with the line at 300, a player at 294 is 6
        // beyond and flagged; one at 305 is -5 and only tight.
        float beyond = up ? line - p->y : p->y - line;
        if (beyond > 4.0f)
            m->offside_flag[i] = 1;
        else if (beyond > -10.0f)
            m->offside_tight[i] = 1;
    }
}

void zv_sim_ball_leaves(zv_match* m, int team)
{
    m->kick_team = team;
    m->holder_team = -1;
    m->holder_player = -1;
    m->trail_head = 0;
    m->trail_count = 0;
    m->pass_team = -1;
    m->pass_receiver = -1;
    m->pass_timer = 0.0f;
    m->pass_x = 0.0f;
    m->pass_y = 0.0f;
    m->last_touch_team = team;
    m->keeper_released = 0;
}

// Silently ignores a null match or an out-of-range side or slot.
void zv_sim_kick_ball(zv_match* m, int team, int slot, float dir_x, float dir_y, float speed,
                      float vz, int shot, int snapshot)
{
    if (!m || team < 0 || team > 1 || slot < 0 || slot >= ZV_TEAM_PLAYERS)
        return;
    zv_team* t = &m->teams[team];
    zv_match_player* k = &t->players[slot];

    // The direction falls back from the given vector to the kicker's facing, then straight along
    // the side's attacking direction.
    float ux = dir_x, uy = dir_y;
    float len2 = ux * ux + uy * uy;
    if (len2 < 1e-6f) {
        ux = k->face_x;
        uy = k->face_y;
        len2 = ux * ux + uy * uy;
        if (len2 < 1e-6f) {
            ux = 0.0f;
            // (0, ±1) is already unit length, so len2 0 skips the division.
            uy = (float)t->direction;
            len2 = 0.0f;
        }
    }
    if (len2 > 0.0f) {
        float len = std::sqrt(len2);
        ux /= len;
        uy /= len;
    }

    m->ball_vx = ux * speed;
    m->ball_vy = uy * speed;
    m->ball_vz = vz;
    m->ball_curl = 0.0f;
    m->ball_lift = shot ? 10.0f : -5.0f;

    // Slot 0 gets no aftertouch. Shots get 0.42 s. Other kicks get 0.3 s only when lofted with vz
    // of 40 or more.
    if (slot == 0)
        m->aftertouch_timer = 0.0f;
    else if (shot)
        m->aftertouch_timer = 0.42f;
    else
        m->aftertouch_timer = vz >= 40.0f ? 0.3f : 0.0f;
    // Must come before last_touch_player is set, since it sets the team and clears the holder.
    // Slot 0 kicks leave the pass chain as it was.
    zv_sim_ball_leaves(m, team);
    m->trail_on = shot ? 1 : 0;
    m->last_touch_player = slot;
    if (slot > 0)
        zv_sim_chain_touch(m, team, slot);

    // Outside these states any older snapshot is disarmed, so it cannot judge a later touch.
    if (snapshot && (m->state == ZV_STATE_PLAY || m->state == ZV_STATE_FREE_KICK ||
                     m->state == ZV_STATE_OFFSIDE_FK))
        kick_offside_snapshot(m, team, slot);
    else
        m->offside_armed = 0;

    k->touch_cooldown = 0.3f;
    k->kick_timer = 0.2f;
    k->control_delay = 0.4f;

    if (shot) {
        t->shots++;
        // Home shots push momentum up and away shots push it down, clamped: 0.9 + 0.16 stops at
        // 1.0.
        m->momentum = flt_clamp(m->momentum + (team == 0 ? 0.16f : -0.16f), -1.0f, 1.0f);
    }
    zv_sfx_play(2, shot ? 0.88f : 0.56f);
}
