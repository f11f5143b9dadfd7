// actors.cpp -- players, referee, assistant referees and ball: pose records from the match
// record, the figure, and the markers that go with each (cards, injury, control arrow, shot
// power, the referee's signals and view ring, the assistants' flags, the ball's shadow, trail
// and spin).
#include "game/present/actors.h"

#include <cmath>

#include "game/present/figure.h"
#include "game/present/lighting.h"
#include "game/present/projection.h"
#include "game/present/toolkit.h"
#include "game/sim/match.h"

// Draws the match's people and ball into an 8-bit indexed buffer. Each draw call projects the
// world position through the camera, drops anything whose screen point falls outside a margin
// around the view, fills a zv_figure_pose from the match record and hands it to zv_rndr_figure,
// then overlays markers driven by match timers. Blinking markers toggle on the integer part of
// ui_time times a rate, so they flash without keeping any state of their own. The ball also draws
// a shadow from the shared lighting record and a trail read from a six-entry ring buffer in the
// match.
static int actor_slot_of(const zv_team* team_rec, const zv_match_player* player)
{
    for (int i = 0; i < ZV_TEAM_PLAYERS; i++)
        if (&team_rec->players[i] == player)
            return i;
    return -1;
}

// Besides being on the pitch, a player is visible only when the match is in a stoppage, call_kind
// is 3, call_off_team is this team, and call_off_player is an in-range slot whose address is this
// very player. Every other off-pitch player is hidden.
int zv_rndr_player_visible(const zv_match* m, const zv_match_player* player, int team)
{
    if (!player->off_pitch)
        return 1;
    if (m->state != ZV_STATE_STOPPAGE || m->call_kind != 3 || m->call_off_team != team)
        return 0;
    int slot = m->call_off_player;
    return slot >= 0 && slot < ZV_TEAM_PLAYERS && &m->teams[team].players[slot] == player;
}

// Returns -2 or 0 as a vertical offset. It applies only during a goal state, only to grounded
// players (z below 1), and only on the side of the latest goal. The value alternates every tenth
// of a second. Adding the shirt number shifts the phase, so at the same tick shirts 7 and 8 get
// opposite offsets and teammates hop out of step.
static int actor_hop(const zv_match* m, const zv_match_player* p, int team, float ui_time)
{
    if (m->state != ZV_STATE_GOAL || m->goal_count < 1 || p->z >= 1.0f)
        return 0;
    const zv_goal* last = zv_sim_latest_goal(m);
    if (!last || last->team != team)
        return 0;
    return (((int)(ui_time * 10.0f) + p->shirt) & 1) ? -2 : 0;
}

void zv_rndr_player_pose(const zv_match* m, const zv_team* t, const zv_match_player* p,
                         int highlighted, int team, float ui_time, zv_figure_pose* out)
{
    // The record is zero-initialised, so getup_progress and shot_charge stay 0 unless their
    // conditions below set them.
    zv_figure_pose pose{};
    pose.facing_x = p->face_x;
    pose.facing_y = p->face_y;
    pose.vel_x = p->vx;
    pose.vel_y = p->vy;
    pose.height = p->z;
    pose.lean_x = p->lean_x;
    pose.lean_y = p->lean_y;
    pose.turn_lean = p->turn_lean;
    pose.gait = p->stride_blend;
    pose.accel_fwd = p->speed_forward;
    pose.accel_side = p->speed_side;
    pose.stride_phase = p->stride_phase;
    pose.crouch = p->landing_jolt;
    // A mass_factor at or below 0.5 is treated as unset and falls back to the normal build of 1.0.
    pose.build = p->mass_factor > 0.5f ? p->mass_factor : 1.0f;
    pose.handling_dir = p->dive_side;
    // Progress runs from 0 to 1 as down_timer counts down from down_total, and it is clamped. For
    // example, a total of 2.0 with the timer at 0.5 gives 0.75. The 0.01 guard keeps a zero total
    // from dividing.
    if (p->down_total > 0.01f && p->down_timer > 0.0f) {
        float g = 1.0f - p->down_timer / p->down_total;
        pose.getup_progress = g < 0.0f ? 0.0f : g > 1.0f ? 1.0f : g;
    }
    // Charge shows only for the highlighted player once it passes 0.08 s. The factor maps 0.48 s
    // of charge to 1.0.
    if (highlighted && t->charge_active && t->charge_time > 0.08f)
        pose.shot_charge = t->charge_time * 2.0833335f;
    pose.anim_time = ui_time;
    // Role 0 takes the keeper path: keeper_kit for body and socks, and a fixed index for trim and
    // shorts in place of the team kit.
    int keeper = p->role == 0;
    pose.col_body = keeper ? t->keeper_kit : t->kit[0];
    pose.col_trim = keeper ? 227 : t->kit[1];
    pose.col_shorts = keeper ? 227 : t->kit[2];
    pose.col_socks = keeper ? t->keeper_kit : t->kit[0];
    pose.col_skin = p->skin_tone == 0 ? 217 : p->skin_tone == 1 ? 207 : 197;
    pose.col_hair = p->hair_colour == 0 ? 227 : p->hair_colour == 1 ? 13 : 121;
    // An idle pose (0) becomes running (1) when speed squared exceeds 22 or stride_blend passes
    // 0.12. The timers below then override it in a fixed order: stagger, down, dive, lunge, and
    // finally airborne above z 2.2.
    int kind = p->pose;
    if (kind == 0 && (p->vx * p->vx + p->vy * p->vy > 22.0f || p->stride_blend > 0.12f))
        kind = 1;
    if (p->stagger_timer > 0.0f)
        kind = 8;
    else if (p->down_timer > 0.0f)
        kind = 9;
    else if (p->dive_timer > 0.0f)
        kind = 4;
    else if (p->lunge_timer > 0.0f)
        kind = 3;
    else if (p->z > 2.2f)
        kind = 6;
    pose.pose_kind = (uint8_t)kind;
    pose.variant_a = p->fall_forward;
    pose.variant_b = p->dive_kind;
    pose.stance = p->keeper_stretch;
    pose.weather = (uint8_t)m->weather;
    pose.is_keeper = keeper;
    pose.kick_flag = p->kick_timer > 0.0f;
    pose.hop = actor_hop(m, p, team, ui_time);
    *out = pose;
}

// Returns silently on null pointers, on a team index outside 0..1, on an invisible player, or when
// the projected foot point lies outside the culling margin.
void zv_rndr_player(uint8_t* buffer, const zv_match* m, const zv_team* t,
                    const zv_match_player* p, int highlighted, int team, float ui_time)
{
    if (!buffer || !m || !t || !p || team < 0 || team > 1)
        return;
    if (!zv_rndr_player_visible(m, p, team))
        return;
    float cx = m->camera_x, cy = m->camera_y;
    int sx = zv_project_x(p->x, p->y, cx, cy), sy = zv_project_y(p->y, 0, cy);
    if (sx < -26 || sx > 346 || sy < -32 || sy > 264)
        return;
    // Converts world height to screen pixels with the same factor and rounding that zv_rndr_figure
    // uses for its lift, so the markers follow a jumping player. For example, z 10 gives 7.
    int h = (int)(p->z * 0.6708f + 0.5f);
    zv_figure_pose pose;
    zv_rndr_player_pose(m, t, p, highlighted, team, ui_time, &pose);
    zv_rndr_figure(buffer, sx, sy, &pose);

    // The knocked marker blinks at 12 steps per second. The shot-read marker below uses 9 steps
    // per second with the opposite parity.
    if (p->knocked_timer > 0.0f && ((int)(ui_time * 12.0f) & 1)) {
        gfx_pixel(buffer, sx - 3, sy - 19 - h, 121);
        gfx_pixel(buffer, sx + 3, sy - 19 - h, 255);
    }
    if (p->shot_read_timer > 0.0f && !((int)(ui_time * 9.0f) & 1)) {
        gfx_fill_rect(buffer, sx - 1, sy - 25 - h, sx + 1, sy - 20 - h, 0);
        gfx_pixel(buffer, sx, sy - 24 - h, 121);
        gfx_pixel(buffer, sx, sy - 23 - h, 121);
        gfx_pixel(buffer, sx, sy - 21 - h, 255);
    }
    // Any number of bookings draws the same small card beside the figure, so the count itself is
    // not shown.
    if (p->yellow_cards)
        gfx_fill_rect(buffer, sx + 5, sy - 16 - h, sx + 6, sy - 14 - h, 121);
    if (p->injured && !((int)(ui_time * 6.0f) & 1)) {
        gfx_fill_rect(buffer, sx - 3, sy - 27 - h, sx + 3, sy - 21 - h, 143);
        gfx_fill_rect(buffer, sx - 2, sy - 24 - h, sx + 2, sy - 24 - h, 255);
        gfx_fill_rect(buffer, sx, sy - 26 - h, sx, sy - 22 - h, 255);
    }
    // slot is -1 when p is not an element of t->players. That value can never equal holder_player,
    // because holder_player is required to be non-negative.
    int slot = actor_slot_of(t, p);
    if (m->holder_team == team && m->holder_player >= 0 && slot == m->holder_player) {
        // Only a ball holder whose first seven skills sum to more than 37 gets the mark under the
        // feet.
        int sum = 0;
        for (int i = 0; i < 7; i++)
            sum += p->skills[i];
        if (sum > 37) {
            gfx_pixel(buffer, sx, sy + 2, 121);
            gfx_pixel(buffer, sx - 1, sy + 1, 117);
            gfx_pixel(buffer, sx + 1, sy + 1, 117);
        }
    }
    // For outfield players the control arrow follows highlighted. A keeper gets it only while
    // holding the ball in open play, and then only when t->control is 0; the two side marks are
    // drawn regardless of control.
    int arrow = highlighted;
    if (p->role == 0) {
        arrow = 0;
        if (m->holder_team == team && m->holder_player == 0 && slot == 0 &&
            m->state == ZV_STATE_PLAY) {
            gfx_fill_rect(buffer, sx - 3, sy - 11 - h, sx - 2, sy - 9 - h, 255);
            gfx_fill_rect(buffer, sx + 2, sy - 11 - h, sx + 3, sy - 9 - h, 255);
            arrow = t->control == 0;
        }
    }
    // Referee mode suppresses the control arrow and the charge bar for every player.
    if (!arrow || m->referee_mode)
        return;
    int colour = team == 0 ? 121 : 88;
    gfx_fill_rect(buffer, sx - 2, sy - 22 - h, sx + 2, sy - 21 - h, colour);
    gfx_pixel(buffer, sx, sy - 20 - h, colour);
    // The bar grows about 29 pixels per second and is capped at 14. For example, a charge_time of
    // 0.3 gives n = 8. Past 10 the fill switches colour.
    if (t->charge_active && t->charge_time > 0.08f) {
        int n = (int)(t->charge_time * 29.166668f);
        gfx_fill_rect(buffer, sx - 7, sy - 26 - h, sx + 7, sy - 24 - h, 0);
        gfx_fill_rect(buffer, sx - 7, sy - 26 - h, sx - 7 + (n < 14 ? n : 14), sy - 24 - h,
                      n > 10 ? 143 : 121);
    }
}

// The figure is built directly from the ref_* fields with fixed colours. When ref_run_blend is
// near 0, gait falls back to 0.55 if speed squared exceeds 18; the same threshold picks the
// running pose kind.
void zv_rndr_referee(uint8_t* buffer, const zv_match* m, float ui_time)
{
    if (!buffer || !m)
        return;
    float cx = m->camera_x, cy = m->camera_y;
    int sx = zv_project_x(m->ref_x, m->ref_y, cx, cy), sy = zv_project_y(m->ref_y, 0, cy);
    if (sx < -26 || sx > 346 || sy < -32 || sy > 264)
        return;
    float speed2 = m->ref_vx * m->ref_vx + m->ref_vy * m->ref_vy;
    zv_figure_pose pose{};
    pose.facing_x = m->ref_face_x;
    pose.facing_y = m->ref_face_y;
    pose.vel_x = m->ref_vx;
    pose.vel_y = m->ref_vy;
    pose.lean_x = m->ref_lean_x;
    pose.lean_y = m->ref_lean_y;
    pose.accel_fwd = m->ref_speed_fwd;
    pose.accel_side = m->ref_speed_side;
    pose.stride_phase = m->ref_stride;
    pose.gait = m->ref_run_blend > 0.01f ? m->ref_run_blend : speed2 > 18.0f ? 0.55f : 0.0f;
    pose.build = 1.0f;
    pose.anim_time = ui_time;
    pose.col_body = 227;
    pose.col_trim = 255;
    pose.col_shorts = 0;
    pose.col_socks = 227;
    pose.col_skin = 217;
    pose.col_hair = 13;
    pose.pose_kind = speed2 > 18.0f ? 1 : 0;
    pose.weather = (uint8_t)m->weather;
    zv_rndr_figure(buffer, sx, sy, &pose);

    if (m->referee_mode) {
        // The ring colour comes from view_now 1 to 3, and any other value takes the last colour.
        // The head mark alternates between white and the ring colour at 6 steps per second.
        int ring = m->view_now == 3 ? 50 : m->view_now == 2 ? 88 : m->view_now == 1 ? 121 : 143;
        int blink = (int)(ui_time * 6.0f) & 1;
        int mark = blink ? 255 : ring;
        static const int ring_px[10][2] = {{-6, 0}, {6, 0}, {-5, -2}, {5, -2}, {-5, 2},
                                           {5, 2},  {-2, -3}, {2, -3}, {-2, 3}, {2, 3}};
        for (const auto& r : ring_px)
            gfx_pixel(buffer, sx + r[0], sy + r[1], ring);
        float bx = m->ball_x - m->ref_x, by = m->ball_y - m->ref_y;
        float d2 = bx * bx + by * by;
        // The pointer toward the ball appears only when the ball is more than 8 units away (the
        // threshold is 64 squared). The direction is normalised, then stretched 9.5 across and 6
        // down to follow the flattened ring.
        if (d2 > 64.000008f) {
            float d = sqrtf(d2);
            int px = sx + (int)(bx / d * 9.5f), py = sy + (int)(by / d * 6.0f);
            gfx_pixel(buffer, px, py, ring);
            gfx_pixel(buffer, px + 1, py, 255);
        }
        gfx_pixel(buffer, sx, sy - 24, mark);
        gfx_fill_rect(buffer, sx - 2, sy - 23, sx + 2, sy - 22, mark);
        gfx_pixel(buffer, sx, sy - 21, mark);
    }
    int stoppage = m->state == ZV_STATE_STOPPAGE;
    // A card being shown takes precedence over any stoppage signal. During a stoppage the card's
    // border flashes ten times a second.
    if (m->ref_card_timer > 0.0f && (m->ref_card == 1 || m->ref_card == 2)) {
        int card = m->ref_card == 1 ? 121 : 143;
        int flash = stoppage && !((int)(ui_time * 10.0f) & 1);
        gfx_fill_rect(buffer, sx + 2, sy - 18, sx + 3, sy - 13, 227);
        gfx_fill_rect(buffer, sx + 1, sy - 25, sx + 6, sy - 18, flash ? 255 : 0);
        gfx_fill_rect(buffer, sx + 2, sy - 24, sx + 5, sy - 19, card);
        if (flash)
            gfx_pixel(buffer, sx + 3, sy - 23, 255);
    } else if (stoppage) {
        int k = m->call_kind;
        // For these call kinds the arm points along the referee's horizontal facing. The hand row
        // is chosen from facing_y in three bands split at ±0.25.
        if (k == 1 || k == 4 || k == 6 || k == 7 || k == 8) {
            int e = m->ref_face_x < 0.0f ? -1 : 1;
            int hand, top;
            if (m->ref_face_y > 0.25f) {
                hand = sy - 10;
                top = sy - 11;
            } else if (m->ref_face_y >= -0.25f) {
                hand = sy - 12;
                top = sy - 13;
            } else {
                hand = sy - 15;
                top = sy - 16;
            }
            if (hand == sy - 11)
                gfx_fill_rect(buffer, sx + 3 * e, hand, sx + 8 * e, hand, 227);
            else
                gfx_line(buffer, sx + 3 * e, sy - 11, sx + 8 * e, hand, 227);
            gfx_fill_rect(buffer, sx + 8 * e - 1, top, sx + 8 * e + 1, hand + 1, 217);
        } else if (k == 5) {
            gfx_fill_rect(buffer, sx + 3, sy - 22, sx + 4, sy - 13, 227);
            gfx_fill_rect(buffer, sx + 3, sy - 24, sx + 4, sy - 22, 217);
        }
    }
    // The whistle marker blinks at 14 steps per second while its timer runs.
    if (m->ref_whistle_timer > 0.0f && !((int)(ui_time * 14.0f) & 1)) {
        gfx_pixel(buffer, sx - 5, sy - 15, 255);
        gfx_pixel(buffer, sx - 7, sy - 17, 121);
        gfx_pixel(buffer, sx - 5, sy - 19, 255);
    }
}

void zv_rndr_assistant_referee(uint8_t* buffer, const zv_match* m, int which, float ui_time)
{
    if (!buffer || !m || which < 0 || which > 1)
        return;
    // Assistant 0 faces +x and assistant 1 faces -x. The value e mirrors every flag offset below.
    int e = which == 0 ? 1 : -1;
    float cx = m->camera_x, cy = m->camera_y;
    int sx = zv_project_x(m->ar_x[which], m->ar_y[which], cx, cy);
    int sy = zv_project_y(m->ar_y[which], 0, cy);
    if (sx < -24 || sx > 344 || sy < -28 || sy > 264)
        return;
    zv_figure_pose pose{};
    pose.facing_x = (float)e;
    pose.build = 1.0f;
    pose.anim_time = ui_time;
    pose.col_body = 227;
    pose.col_trim = 117;
    pose.col_shorts = 0;
    pose.col_socks = 227;
    pose.col_skin = 207;
    pose.col_hair = 227;
    pose.weather = (uint8_t)m->weather;
    zv_rndr_figure(buffer, sx, sy, &pose);

    int w = sx + 4 * e;
    int b = (int)(ui_time * 12.0f) & 1;
    // The flag pose applies only while ar_flag_timer runs. Otherwise signal 0 falls to the default
    // branch, which is the flag held low.
    int signal = m->ar_flag_timer[which] > 0.0f ? m->ar_flag_pose[which] : 0;
    switch (signal) {
    case 1:
        gfx_line(buffer, w, sy - 25, w, sy - 12, 255);
        gfx_fill_rect(buffer, w + e, sy - 25, w + 4 * e, sy - 21, b ? 121 : 148);
        break;
    case 2:
        gfx_line(buffer, w, sy - 13, w + 5 * e, sy - 21, 255);
        gfx_fill_rect(buffer, w + 4 * e, sy - 23, w + 7 * e, sy - 19, 121);
        break;
    case 3:
        gfx_line(buffer, w, sy - 12, w + 5 * e, sy - 9, 255);
        gfx_fill_rect(buffer, w + 4 * e, sy - 11, w + 7 * e, sy - 7, 148);
        break;
    case 4:
        gfx_line(buffer, w, sy - 14, w + 6 * e, sy - 19, 255);
        gfx_fill_rect(buffer, w + 5 * e, sy - 21, w + 8 * e, sy - 17, 121);
        break;
    case 5:
        gfx_fill_rect(buffer, w, sy - 14, w + 8 * e, sy - 14, 255);
        gfx_fill_rect(buffer, w + 6 * e, sy - 16, w + 9 * e, sy - 13, 125);
        break;
    case 6: {
        // Case 6 waves the flag: the pole jumps between w+2 and w-2 at 12 steps per second.
        int c = b ? w + 2 : w - 2;
        gfx_line(buffer, c, sy - 24, c, sy - 13, 255);
        gfx_fill_rect(buffer, c + e, sy - 24, c + 4 * e, sy - 20, 143);
        break;
    }
    default:
        gfx_line(buffer, w, sy - 11, w, sy - 5, 255);
        gfx_fill_rect(buffer, w + e, sy - 7, w + 2 * e, sy - 5, 121);
        break;
    }
}

void zv_rndr_ball(uint8_t* buffer, const zv_match* m)
{
    if (!buffer || !m)
        return;
    float cx = m->camera_x, cy = m->camera_y;
    float z = m->ball_z;
    // A ball above 18 units is drawn larger with a wider spin offset. Its shadow shrinks once the
    // ball is above 24 units.
    int high = z > 18.0f;
    int radius = high ? 3 : 2, outline = high ? 4 : 3;
    float spin = high ? 1.95f : 1.3f;
    int shadow_r = z > 24.0f ? 2 : 3;
    float v2 = m->ball_vx * m->ball_vx + m->ball_vy * m->ball_vy;
    int held = m->holder_team >= 0 && m->holder_player >= 0;
    // trail_on forces the fast look. Otherwise it applies only to a loose ball whose speed is
    // above 235 (55225 is 235 squared).
    int fast = m->trail_on ? 1 : (!held && v2 > 55225.0f);
    int sx = zv_project_x(m->ball_x, m->ball_y, cx, cy);
    int sy = zv_project_y(m->ball_y, z, cy);
    if (sx < -24 || sx > 344 || sy < -24 || sy > 264)
        return;
    const zv_match_light* light = zv_light_get();
    // With lighting enabled, the shadow is displaced along the light's slope in proportion to
    // height and remapped through its table. Otherwise a fixed offset and slope and a solid fill
    // are used.
    if (light->enabled && light->shadow_table) {
        float wx = m->ball_x + z * light->shadow_slope_x + light->shadow_off_x;
        float wy = m->ball_y + z * light->shadow_slope_y + light->shadow_off_y;
        gfx_ellipse_remap(buffer, zv_project_x(wx, wy, cx, cy), zv_project_y(wy, 0, cy), shadow_r,
                          1, light->shadow_table);
    } else {
        float wx = m->ball_x + 2.0f + 0.3f * z, wy = m->ball_y + 1.0f + 0.18f * z;
        gfx_fill_ellipse(buffer, zv_project_x(wx, wy, cx, cy), zv_project_y(wy, 0, cy), shadow_r,
                         1, 34);
    }
    // Above height 10, a four-dot cross marks the ball's ground point.
    if (z > 10.0f) {
        int gx = sx, gy = zv_project_y(m->ball_y, 0, cy);
        gfx_pixel(buffer, gx - 2, gy, 0);
        gfx_pixel(buffer, gx + 2, gy, 0);
        gfx_pixel(buffer, gx, gy - 1, 0);
        gfx_pixel(buffer, gx, gy + 1, 0);
    }
    int n = m->trail_count;
    // The trail needs 2 to 6 samples, and either the fast look or a speed above 155 (24025 is 155
    // squared). Samples are read oldest first, with at = (head - n + i) mod 6. For example, head 1
    // and n 4 give indices 3, 4, 5, 0.
    if (!held && n > 1 && n <= 6 && (fast || v2 > 24025.0f)) {
        int half = n / 2;
        int px = 0, py = 0;
        for (int i = 0; i < n; i++) {
            int at = (((m->trail_head - n + 6 + i) % 6) + 6) % 6;
            int qx = zv_project_x(m->trail_x[at], m->trail_y[at], cx, cy);
            int qy = zv_project_y(m->trail_y[at], m->trail_z[at], cy) - 2;
            if (i > 0) {
                // The older half of the segments and the newer half take different colours. The
                // newest fast segment gets its own colour.
                int colour = fast ? (i == n - 1 ? 125 : i < half ? 148 : 121)
                                  : (i < half ? 240 : 247);
                if (py == qy)
                    gfx_fill_rect(buffer, px, py, qx, qy, colour);
                else
                    gfx_line(buffer, px, py, qx, qy, colour);
                if (fast && i >= half)
                    gfx_line(buffer, px, py - 1, qx, qy - 1, 121);
            }
            px = qx;
            py = qy;
        }
        // The last segment joins the newest sample to the ball centre, two rows above sy.
        gfx_line(buffer, px, py, sx, sy - 2, fast ? 255 : 247);
        if (fast) {
            gfx_line(buffer, px, py - 1, sx, sy - 3, 121);
            gfx_line(buffer, px, py + 1, sx, sy - 1, 148);
        }
    }
    int snow = m->weather == 2;
    gfx_fill_ellipse(buffer, sx, sy - 2, outline, outline, 0);
    gfx_fill_ellipse(buffer, sx, sy - 2, radius, radius, snow ? 148 : 255);
    if (fast) {
        gfx_pixel(buffer, sx - 1, sy - 3, 121);
        gfx_pixel(buffer, sx + 1, sy - 1, 125);
    } else if (snow) {
        gfx_pixel(buffer, sx - 1, sy - 3, 121);
    }
    // 40.743664 is 256 / 2π, so ball_roll is read as radians and converted to a 256-step angle,
    // and & 255 wraps it. The spin dot then circles the centre at a distance of spin pixels.
    int k = (int)(m->ball_roll * 40.743664f) & 255;
    int dx = (int)(spin * zv_cos256[k]), dy = (int)(spin * zv_sin256[k]);
    gfx_pixel(buffer, sx + dx, sy - 2 + dy, 0);
    gfx_pixel(buffer, sx + dx + 1, sy - 2 + dy, 227);
}
