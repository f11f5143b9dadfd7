// restart_setup.cpp -- arranging the pitch for a throw-in, corner, goal kick or free kick: the
// taker, the ball, the wall, the box, the markers, the wait, the whistle and planned substitutions.
#include "game/sim/restart_setup.h"

#include <cmath>
#include <cstdio>

#include "engine/math/flt.h"
#include "game/audio/sfx.h"
#include "game/sim/ball.h"
#include "game/sim/match.h"
#include "game/sim/motion.h"
#include "game/sim/subs.h"
#include "game/sim/team_setup.h"

static float rs_dist2(float ax, float ay, float bx, float by)
{
    // Squared distance, so callers compare it against squared radii such as 64 * 64.
    float dx = ax - bx, dy = ay - by;
    return dx * dx + dy * dy;
}

static void rs_place(zv_match_player* p, float x, float y)
{
    p->x = x;
    p->y = y;
    p->vx = 0.0f;
    // Zeroing velocity keeps a placed player from drifting off the spot on the next step.
    p->vy = 0.0f;
}

static void rs_face(zv_match_player* p, float fx, float fy)
{
    float l2 = fx * fx + fy * fy;
    // A near-zero vector leaves the old facing unchanged instead of dividing by almost nothing.
    if (l2 > 1e-12f) {
        float l = std::sqrt(l2);
        p->face_x = fx / l;
        p->face_y = fy / l;
    }
}

static void rs_steady(zv_match_player* p)
{
    p->knocked_timer = 0.0f;
    p->lunge_timer = 0.0f;
    p->dive_timer = 0.0f;
    zv_player_settle(p);
    // zv_sim_player_build runs only when stride_factor is below 0.5.
    if (p->stride_factor < 0.5f)
        zv_sim_player_build(p);
}

static int rs_pick_taker(const zv_match* m, int kind, int team, float x, float y, float goal_dist)
{
    const zv_team* t = &m->teams[team];
    if (kind == ZV_STATE_GOAL_KICK)
        return 0;
    int best = -1;
    if (kind == ZV_STATE_FREE_KICK && goal_dist < 290.0f) {
        int best_score = -1;
        for (int i = 1; i < ZV_TEAM_PLAYERS; i++) {
            const zv_match_player* p = &t->players[i];
            if (p->off_pitch)
                continue;
            // Within 290 of goal, the taker is the on-pitch outfield slot with the highest
            // skills[0] + 2*skills[1] + skills[4]. The strict > means a tie keeps the lower slot,
            // and slot 9 is returned if nobody qualifies.
            int score = p->skills[0] + 2 * p->skills[1] + p->skills[4];
            if (score > best_score) {
                best_score = score;
                best = i;
            }
        }
        return best >= 0 ? best : 9;
    }
    float best_d = 0.0f;
    // In every other case, including offside free kicks, the nearest on-pitch outfield slot to the
    // spot takes it, falling back to slot 1.
    for (int i = 1; i < ZV_TEAM_PLAYERS; i++) {
        const zv_match_player* p = &t->players[i];
        if (p->off_pitch)
            continue;
        float d = rs_dist2(p->x, p->y, x, y);
        if (best < 0 || d < best_d) {
            best_d = d;
            best = i;
        }
    }
    return best >= 0 ? best : 1;
}

static void rs_free_kick(zv_match* m, int kind, int team, float goal_y, float goal_dist,
                         int person)
{
    zv_team* t = &m->teams[team];
    zv_team* o = &m->teams[1 - team];
    float bx = m->restart_x, by = m->restart_y;
    float ux = 0.0f, uy = (float)t->direction;
    // u is the unit vector from the ball toward the centre of the goal being attacked. If the ball
    // is within 1 unit of that point, u stays straight along the team's direction.
    float gx = ZV_CENTRE_X - bx, gy = goal_y - by;
    float gl = std::sqrt(gx * gx + gy * gy);
    if (gl > 1.0f) {
        ux = gx / gl;
        uy = gy / gl;
    }
    zv_match_player* taker = &t->players[m->restart_taker];
    rs_place(taker, flt_clamp(bx - 20.0f * ux, 88.0f, 700.0f), flt_clamp(by - 20.0f * uy, 96.0f, 1068.0f));
    rs_face(taker, ux, uy);
    // person lengthens the wait before the kick from 1.35 to 8.5.
    m->state_timer = person ? 8.5f : 1.35f;

    int placed[ZV_TEAM_PLAYERS] = {0};   // opponents already given a place
    // A direct free kick needs the ball within 285 of goal and within 195 of the centre line.
    // fk_direct set here later suppresses the restart whistle.
    if (kind == ZV_STATE_FREE_KICK && goal_dist < 285.0f && std::fabs(bx - ZV_CENTRE_X) < 195.0f) {
        m->fk_direct = 1;
        m->fk_kick_type = 0;
        int wall[3], n = 0;
        // The first pass skips opponents with role 0 or 1; the second fills any still-empty places
        // from those roles.
        for (int pass = 0; pass < 2 && n < 3; pass++) {
            for (int i = 1; i < ZV_TEAM_PLAYERS && n < 3; i++) {
                const zv_match_player* p = &o->players[i];
                if (p->off_pitch || placed[i])
                    continue;
                if (pass == 0 && p->role <= 1)
                    continue;
                placed[i] = 1;
                wall[n++] = i;
            }
        }
        float cx = bx + 66.0f * ux, cy = by + 66.0f * uy;
        for (int k = 0; k < n; k++) {
            zv_match_player* p = &o->players[wall[k]];
            // The wall stands 66 along u and spreads across it by -14, 0 and +14 along the
            // perpendicular (-uy, ux). With u = (0, -1), the players sit at x offsets -14, 0 and
            // +14. A two-man wall uses only -14 and 0.
            float off = 14.0f * (float)(k - 1);
            rs_place(p, flt_clamp(cx + off * -uy, 96.0f, 692.0f), flt_clamp(cy + off * ux, 106.0f, 1058.0f));
            rs_face(p, bx - p->x, by - p->y);
        }
    }

    if (kind == ZV_STATE_FREE_KICK && goal_dist < 320.0f) {
        static const float ax[3] = {-42.0f, 4.0f, 46.0f};
        static const float ay[3] = {-12.0f, 6.0f, -8.0f};
        // field mirrors the y offsets so the same pattern works at either end.
        float y0 = goal_y < ZV_HALFWAY_Y ? ZV_PEN_SPOT_TOP_Y : ZV_PEN_SPOT_BOTTOM_Y;
        float field = goal_y < ZV_HALFWAY_Y ? 1.0f : -1.0f;
        int att[3], na = 0;
        // Attackers are taken from the highest slot downward, skipping the taker, up to three.
        for (int i = ZV_TEAM_PLAYERS - 1; i >= 1 && na < 3; i--) {
            zv_match_player* p = &t->players[i];
            if (p->off_pitch || i == m->restart_taker)
                continue;
            rs_place(p, std::fmin(ZV_CENTRE_X + ax[na], 682.0f),
                     flt_clamp(y0 + ay[na] * field, 114.0f, 1050.0f));
            att[na++] = i;
        }
        int next = 0;
        // Opponents with role 3 or above, and those already in the wall, are not used as markers.
        // Markers pair with attackers in order, so any attackers beyond the available markers stay
        // unmarked.
        for (int i = 1; i < ZV_TEAM_PLAYERS && next < na; i++) {
            zv_match_player* p = &o->players[i];
            if (p->off_pitch || placed[i] || p->role >= 3)
                continue;
            const zv_match_player* a = &t->players[att[next++]];
            // Goal-side of his man: nearer the goal line the attackers aim at.
            rs_place(p, flt_clamp(a->x, 100.0f, 688.0f), flt_clamp(a->y - 14.0f * field, 108.0f, 1056.0f));
            placed[i] = 1;
        }
    }

    // The loop starts at slot 0, so every unplaced opponent within 64 of the ball, including slot
    // 0, is pushed out to 66 along the line from the ball. A player almost on the ball moves along
    // u instead.
    for (int i = 0; i < ZV_TEAM_PLAYERS; i++) {
        zv_match_player* p = &o->players[i];
        if (p->off_pitch || placed[i])
            continue;
        float dx = p->x - bx, dy = p->y - by;
        float d2 = dx * dx + dy * dy;
        if (d2 >= 64.0f * 64.0f)
            continue;
        float nx = ux, ny = uy;
        if (d2 > 1.0f) {
            float d = std::sqrt(d2);
            nx = dx / d;
            ny = dy / d;
        }
        rs_place(p, flt_clamp(bx + 66.0f * nx, 94.0f, 694.0f), flt_clamp(by + 66.0f * ny, 104.0f, 1060.0f));
    }
}

static void rs_corner(zv_match* m, int team, int person)
{
    static const float cx[5] = {-44.0f, -12.0f, 18.0f, 46.0f, 0.0f};
    static const float cy[5] = {-16.0f, 4.0f, -12.0f, 8.0f, 34.0f};
    zv_team* t = &m->teams[team];
    zv_team* o = &m->teams[1 - team];
    float sx = m->restart_x, sy = m->restart_y;
    // sigma is +1 for a corner on the left half and tau is +1 at the top end. They mirror the
    // fixed offsets for the other three corners.
    float sigma = sx < ZV_CENTRE_X ? 1.0f : -1.0f;
    float tau = sy < ZV_HALFWAY_Y ? 1.0f : -1.0f;
    float y0 = tau > 0.0f ? 158.0f : 1006.0f;
    float line = tau > 0.0f ? ZV_PITCH_TOP : ZV_PITCH_BOTTOM;

    m->state_timer = person ? 7.0f : 1.35f;
    // The aim and the taker's facing point from the flag toward the centre of the box at y0.
    m->restart_aim = std::atan2(y0 - sy, ZV_CENTRE_X - sx);
    rs_face(&t->players[m->restart_taker], std::cos(m->restart_aim), std::sin(m->restart_aim));

    int used[ZV_TEAM_PLAYERS] = {0};
    used[m->restart_taker] = 1;
    // The first free role-2 player becomes the short option, 42 along the line and 28 in from the
    // flag.
    for (int i = 1; i < ZV_TEAM_PLAYERS; i++) {
        zv_match_player* p = &t->players[i];
        if (p->off_pitch || used[i] || p->role != 2)
            continue;
        rs_place(p, flt_clamp(sx + 42.0f * sigma, 102.0f, 686.0f), flt_clamp(sy + 28.0f * tau, 110.0f, 1054.0f));
        used[i] = 1;
        break;
    }
    int box[5], nb = 0;
    // Box runners come from slots 5 upward, at most five, and the cx/cy pattern is mirrored by
    // tau.
    for (int i = 5; i < ZV_TEAM_PLAYERS && nb < 5; i++) {
        zv_match_player* p = &t->players[i];
        if (p->off_pitch || used[i])
            continue;
        rs_place(p, ZV_CENTRE_X + cx[nb], y0 + cy[nb] * tau);
        used[i] = 1;
        box[nb++] = i;
    }

    int placed[ZV_TEAM_PLAYERS] = {0};
    int k = 0;
    for (int i = 1; i < ZV_TEAM_PLAYERS && k < 5; i++) {
        zv_match_player* p = &o->players[i];
        if (p->off_pitch || p->role == 3)
            continue;
        // The first defender takes a fixed spot 36 off the goal line, and defenders 2 to 4 each
        // mark box[0] to box[2] 6 and 12 closer to goal. The fifth, or any defender with no runner
        // left to mark, takes a fixed spot near 200 or 964. box[3] and box[4] are never marked.
        if (k == 0) {
            rs_place(p, sigma > 0.0f ? 358.0f : 430.0f, line + 36.0f * tau);
        } else if (k == 4 || k - 1 >= nb) {
            rs_place(p, sigma > 0.0f ? 370.0f : 418.0f, tau > 0.0f ? 200.0f : 964.0f);
        } else {
            const zv_match_player* a = &t->players[box[k - 1]];
            rs_place(p, flt_clamp(a->x - 6.0f * sigma, 102.0f, 686.0f),
                     flt_clamp(a->y - 12.0f * tau, 110.0f, 1054.0f));
        }
        rs_face(p, -sigma, 0.4f * tau);
        placed[i] = 1;
        k++;
    }
    for (int i = 0; i < ZV_TEAM_PLAYERS; i++) {
        zv_match_player* p = &o->players[i];
        if (p->off_pitch || placed[i])
            continue;
        // Only opponents within 52 of the flag are moved, to 56 along and 42 in.
        if (rs_dist2(p->x, p->y, sx, sy) < 52.0f * 52.0f)
            rs_place(p, flt_clamp(sx + 56.0f * sigma, 98.0f, 690.0f), flt_clamp(sy + 42.0f * tau, 108.0f, 1056.0f));
    }
}

static void rs_throw_in(zv_match* m, int team, int person)
{
    zv_team* t = &m->teams[team];
    zv_team* o = &m->teams[1 - team];
    float dir = (float)t->direction;
    int left = m->restart_x < ZV_CENTRE_X;
    float s = left ? 1.0f : -1.0f;
    // The spot is snapped to the touchline the ball went out on, x 82 or 706, and y is kept away
    // from the corners.
    m->restart_x = left ? 82.0f : 706.0f;
    m->restart_y = flt_clamp(m->restart_y, 118.0f, 1046.0f);
    float sx = m->restart_x, sy = m->restart_y;
    m->ball_x = sx;
    m->ball_y = sy;
    m->ball_z = 9.0f;   // held overhead
    zv_match_player* taker = &t->players[m->restart_taker];
    rs_place(taker, sx, sy);
    m->state_timer = person ? 6.5f : 1.15f;
    // The throw points into the pitch and tilts toward the team's direction. On the left touchline
    // with direction +1, atan2(0.42, 1) is about 0.40 rad.
    m->restart_aim = std::atan2(0.42f * dir, s);
    rs_face(taker, std::cos(m->restart_aim), std::sin(m->restart_aim));

    static const float rx_left[3] = {128.0f, 110.0f, 186.0f};
    static const float rx_right[3] = {660.0f, 678.0f, 602.0f};
    static const float ry[3] = {18.0f, 82.0f, 36.0f};
    int used[ZV_TEAM_PLAYERS] = {0};
    used[m->restart_taker] = 1;
    int first = -1;
    // Each of the three rounds takes the nearest remaining teammate, so the closest one fills the
    // first slot. That first slot is recorded as restart_receiver.
    for (int r = 0; r < 3; r++) {
        int best = -1;
        float best_d = 0.0f;
        for (int i = 1; i < ZV_TEAM_PLAYERS; i++) {
            const zv_match_player* p = &t->players[i];
            if (p->off_pitch || used[i])
                continue;
            float d = rs_dist2(p->x, p->y, sx, sy);
            if (best < 0 || d < best_d) {
                best = i;
                best_d = d;
            }
        }
        if (best < 0)
            break;
        used[best] = 1;
        zv_match_player* p = &t->players[best];
        rs_place(p, left ? rx_left[r] : rx_right[r], flt_clamp(sy + ry[r] * dir, 114.0f, 1050.0f));
        rs_face(p, -s, 0.0f);
        if (r == 0)
            first = best;
    }
    m->restart_receiver = first;

    // The loop starts at slot 1, leaving slot 0 in place. Opponents within 44 of the ball go to x
    // 140 or 648, 32 on their own side of it.
    for (int i = 1; i < ZV_TEAM_PLAYERS; i++) {
        zv_match_player* p = &o->players[i];
        if (p->off_pitch || rs_dist2(p->x, p->y, sx, sy) >= 44.0f * 44.0f)
            continue;
        float ny = p->y >= sy ? sy + 32.0f : sy - 32.0f;
        rs_place(p, left ? 140.0f : 648.0f, flt_clamp(ny, 112.0f, 1052.0f));
    }
    // This step runs after the previous one, so a marker already moved can still be pushed 28 and
    // 18 off the receiver.
    if (first >= 0) {
        const zv_match_player* r = &t->players[first];
        for (int i = 1; i < ZV_TEAM_PLAYERS; i++) {
            zv_match_player* p = &o->players[i];
            if (p->off_pitch || rs_dist2(p->x, p->y, r->x, r->y) >= 26.0f * 26.0f)
                continue;
            rs_place(p, flt_clamp(r->x + 28.0f * s, 106.0f, 682.0f), flt_clamp(r->y + 18.0f * dir, 112.0f, 1052.0f));
        }
    }
}

static void rs_goal_kick(zv_match* m, int team, int person)
{
    zv_team* t = &m->teams[team];
    zv_team* o = &m->teams[1 - team];
    float dir = (float)t->direction;
    m->state_timer = person ? 7.0f : 1.3f;
    m->restart_aim = dir > 0.0f ? 1.5707964f : -1.5707964f;
    rs_face(&t->players[0], 0.0f, dir);
    // h is the goal line the team defends, the opposite end to goal_y in zv_sim_setup_restart.
    float h = t->direction < 0 ? ZV_PITCH_BOTTOM : ZV_PITCH_TOP;

    int lo, hi;
    zv_sim_centre_backs(t, &lo, &hi);
    if (lo >= 0)
        rs_place(&t->players[lo], 238.0f, h + 126.0f * dir);
    if (hi >= 0 && hi != lo)
        rs_place(&t->players[hi], 550.0f, h + 126.0f * dir);

    static const float depth[3] = {170.0f, 184.0f, 156.0f};
    for (int i = 1; i < ZV_TEAM_PLAYERS; i++) {
        zv_match_player* p = &o->players[i];
        if (p->off_pitch || std::fabs(p->y - h) >= 148.0f)
            continue;
        // Only y changes: opponents within 148 of that line are pushed out to a depth cycling 170,
        // 184 and 156 by slot.
        rs_place(p, p->x, h + depth[(i - 1) % 3] * dir);
    }
}

int zv_sim_setup_restart(zv_match* m, int kind, int team, float x, float y, const char* label)
{
    if (!m || team < 0 || team > 1)
        return 0;
    if (kind != ZV_STATE_THROW_IN && kind != ZV_STATE_CORNER && kind != ZV_STATE_GOAL_KICK &&
        kind != ZV_STATE_FREE_KICK && kind != ZV_STATE_OFFSIDE_FK)
        return 0;
    zv_team* t = &m->teams[team];
    // goal_y is the goal this team attacks; direction < 0 means the top one.
    float goal_y = t->direction < 0 ? ZV_PITCH_TOP : ZV_PITCH_BOTTOM;
    float goal_dist = std::sqrt(rs_dist2(x, y, ZV_CENTRE_X, goal_y));
    // person is 1 only when referee mode is off and the team's control field is 0.
    int person = !m->referee_mode && t->control == 0;

    // The taker is chosen from current positions, before anyone is moved.
    int taker = rs_pick_taker(m, kind, team, x, y, goal_dist);
    m->state = kind;
    m->restart_team = team;
    m->restart_taker = taker;
    m->restart_x = x;
    m->restart_y = y;
    m->fk_direct = 0;
    // 3 is the default kick type; rs_free_kick switches it to 0 for a direct kick.
    m->fk_kick_type = 3;
    m->fk_stage = 0;
    m->fk_aim = 0.0f;
    m->fk_curl = 0.0f;
    m->fk_power = 0.0f;
    m->fk_runup_timer = 0.0f;
    m->fk_type_cooldown = 0.0f;
    m->fk_wall_jumped = 0;
    m->restart_receiver = -1;
    m->restart_power = 0.0f;
    m->restart_charging = 0;
    t->charge_time = 0.0f;
    t->charge_active = 0;

    zv_ball_place(m, x, y);
    // Throw-ins, corners and goal kicks give the taker the ball. Free kicks leave it unheld.
    int held = kind == ZV_STATE_THROW_IN || kind == ZV_STATE_CORNER || kind == ZV_STATE_GOAL_KICK;
    m->holder_team = held ? team : -1;
    m->holder_player = held ? taker : -1;
    m->aftertouch_timer = 0.0f;
    m->offside_armed = 0;
    rs_place(&t->players[taker], x, y);

    for (int s = 0; s < 2; s++)
        for (int i = 0; i < ZV_TEAM_PLAYERS; i++)
            if (!m->teams[s].players[i].off_pitch)
                rs_steady(&m->teams[s].players[i]);
    if (taker != 0)
        t->active_slot = taker;

    switch (kind) {
    case ZV_STATE_FREE_KICK:
    case ZV_STATE_OFFSIDE_FK: rs_free_kick(m, kind, team, goal_y, goal_dist, person); break;
    case ZV_STATE_CORNER: rs_corner(m, team, person); break;
    case ZV_STATE_THROW_IN: rs_throw_in(m, team, person); break;
    default: rs_goal_kick(m, team, person); break;
    }

    // This must follow the switch, because rs_free_kick sets fk_direct.
    m->restart_whistle = m->fk_direct ? 0 : 1;
    m->dead_ball_timer = 0.0f;
    m->advice_timer = 0.0f;
    if (!m->referee_mode) {
        m->ref_whistle_timer = 0.65f;
        zv_sfx_play(0, 0.7f);
    }
    snprintf(m->banner, sizeof m->banner, "%s", label ? label : "");
    snprintf(m->hint, sizeof m->hint, "%s", t->name);
    m->banner_timer = 1.55f;
    // Returns the sub plan's result for this kind unless state has become ZV_STATE_SUB_PAUSE, in
    // which case it returns 0.
    if (m->state != ZV_STATE_SUB_PAUSE)
        return zv_sim_run_sub_plan(m, kind);
    return 0;
}

void zv_sim_centre_backs(const zv_team* t, int* lo, int* hi)
{
    *lo = -1;
    *hi = -1;
    // lo and hi are the on-pitch role-1 outfield players with the smallest and largest anchor_x.
    // With a single one, both name the same slot, and with none both stay -1.
    for (int i = 1; i < ZV_TEAM_PLAYERS; i++) {
        const zv_match_player* p = &t->players[i];
        if (p->off_pitch || p->role != 1)
            continue;
        if (*lo < 0 || p->anchor_x < t->players[*lo].anchor_x)
            *lo = i;
        if (*hi < 0 || p->anchor_x > t->players[*hi].anchor_x)
            *hi = i;
    }
}
