// stoppage.cpp -- calls that stop play and the stoppage (state 17): the scene, the referee's walk,
// the card, the players, and the hand-over to the incident replay.
#include "game/sim/stoppage.h"

#include <cmath>
#include <cstdio>

#include "engine/math/flt.h"
#include "game/audio/sfx.h"
#include "game/sim/ball.h"
#include "game/sim/incident_replay.h"
#include "game/sim/match.h"
#include "game/sim/motion.h"
#include "game/sim/replay.h"

static const float stop_ground_friction[4] = {0.782f, 0.561f, 1.292f, 0.731f};

// Returns 1 for side 0 or 1 with a slot in 0..ZV_TEAM_PLAYERS-1. A call with no offender or no
// other player can pass -1, and that fails here, so the branches that use those players are
// skipped.
static int stop_valid(int team, int slot)
{
    return team >= 0 && team <= 1 && slot >= 0 && slot < ZV_TEAM_PLAYERS;
}

// Weather outside 0..3 falls back to 0, so it can always index stop_ground_friction.
static int stop_weather(const zv_match* m)
{
    return (m->weather >= 0 && m->weather <= 3) ? m->weather : 0;
}

// A call is a card call by its kind (2 or 3) or by an explicit card. For such a call stop_referee
// walks to the offender and raises the card.
static int stop_is_card_call(const zv_match* m)
{
    return m->call_kind == 2 || m->call_kind == 3 || m->call_card > 0;
}

// The offender of a call that sends him off walks off the pitch during the stoppage.
static int stop_sending_off(const zv_match* m)
{
    return stop_valid(m->call_off_team, m->call_off_player) &&
           (m->call_kind == 3 || m->call_card == 2);
}

// Puts the match into the stoppage and records in the m->call_* fields everything
// zv_sim_stoppage_update needs to run it until call_timer reaches zero. Null label, banner or
// caption become empty strings. Kinds 6..8 last 1.55 s and every other kind lasts 2.8 s.
void zv_sim_award_call(zv_match* m, int kind, int restart, int team, float x, float y,
                       const char* label, const char* banner, const char* caption, int off_team,
                       int off_player, int other_team, int other_player, int card, float focus_x,
                       float focus_y)
{
    if (!m)
        return;
    m->state = ZV_STATE_STOPPAGE;
    m->call_kind = kind;
    m->call_restart = restart;
    m->call_team = team;
    m->call_x = x;
    m->call_y = y;
    snprintf(m->call_label, sizeof m->call_label, "%s", label ? label : "");
    snprintf(m->call_banner, sizeof m->call_banner, "%s", banner ? banner : "");
    snprintf(m->call_caption, sizeof m->call_caption, "%s", caption ? caption : "");
    m->call_off_team = off_team;
    m->call_off_player = off_player;
    m->call_other_team = other_team;
    m->call_other_player = other_player;
    m->call_card = card;
    m->call_focus[0] = focus_x;
    m->call_focus[1] = focus_y;
    m->call_length = (kind >= 6 && kind <= 8) ? 1.55f : 2.8f;
    // call_length stays fixed while call_timer counts down, so the stoppage code always reads
    // elapsed time as call_length - call_timer.
    m->call_timer = m->call_length;

    // The holder, the offside flag and both sides' charge are cleared, so nothing carried over
    // from open play acts during the stoppage.
    m->holder_team = -1;
    m->holder_player = -1;
    m->offside_armed = 0;
    for (int t = 0; t < 2; t++) {
        m->teams[t].charge_time = 0.0f;
        m->teams[t].charge_active = 0;
    }

    // A ball slower than 42 units/s is knocked off at a random angle at 55..100 units/s. If it is
    // also within 2 of the ground it is popped up at 22..38. A faster ball keeps its flight.
    // Example: r1 = 0.25 and r2 = 0.5 give angle pi/2 and speed 77.5, all along +y. All three
    // draws are taken before the height test.
    float speed2 = m->ball_vx * m->ball_vx + m->ball_vy * m->ball_vy;
    if (speed2 < 42.0f * 42.0f) {
        float r1 = zv_sim_draw_jitter();
        float r2 = zv_sim_draw_jitter();
        float r3 = zv_sim_draw_jitter();
        float a = 6.2831853f * r1;
        float s = 55.0f + 45.0f * r2;
        m->ball_vx = s * std::cos(a);
        m->ball_vy = s * std::sin(a);
        if (m->ball_z < 2.0f)
            m->ball_vz = 22.0f + 16.0f * r3;
    }

    // Chooses the incident replay that follows. Kind 4 gives 1, kind 5 gives 2, card calls give 3,
    // and a kind-1 call whose focus lies within 235 in y of ZV_PITCH_TOP (direction below 0) or
    // ZV_PITCH_BOTTOM gives 4. Anything else gives 0. Earlier branches win, so a kind-4 call that
    // also carries a card still gets 1.
    int replay_kind = 0;
    if (kind == 4) {
        replay_kind = 1;
    } else if (kind == 5) {
        replay_kind = 2;
    } else if (kind == 2 || kind == 3 || card > 0) {
        replay_kind = 3;
    } else if (kind == 1 && team >= 0 && team <= 1) {
        float goal_y = m->teams[team].direction < 0 ? ZV_PITCH_TOP : ZV_PITCH_BOTTOM;
        if (std::fabs(focus_y - goal_y) < 235.0f)
            replay_kind = 4;
    }
    m->call_replay_kind = replay_kind;

    // The other player is slowed to 35 % and knocked for 1.9 s. For kinds 1..4 he also staggers,
    // and stop_players leaves him alone while stagger or down time remains.
    if (stop_valid(other_team, other_player)) {
        zv_match_player* p = &m->teams[other_team].players[other_player];
        p->knocked_timer = 1.9f;
        p->vx *= 0.35f;
        p->vy *= 0.35f;
        if (kind >= 1 && kind <= 4) {
            p->stagger_timer = 1.45f;
            p->down_timer = 0.0f;
            p->down_total = 0.48f;
            p->balance = 0.0f;
            p->pose = ZV_POSE_STAGGER;
            p->fall_forward = 2;
        }
    }
    // The offender falls for 2.6 s and any lunge he is making is cut off.
    if (stop_valid(off_team, off_player)) {
        zv_match_player* p = &m->teams[off_team].players[off_player];
        p->fall_timer = 2.6f;
        p->lunge_timer = 0.0f;
    }

    // A card call resets the shown card to 0, so stop_referee raises it again 0.65 s into the
    // stoppage.
    m->ref_whistle_timer = 0.9f;
    if (card > 0) {
        m->ref_card = 0;
        m->ref_card_timer = 0.0f;
    }
    snprintf(m->banner, sizeof m->banner, "%s", m->call_banner);
    snprintf(m->hint, sizeof m->hint, "%s", m->call_caption);
    m->banner_timer = 3.4f;

    // Sound 0 is skipped in referee mode. The second sound is chosen by kind or card: kinds 3 and
    // 4 and card 2 take priority over kinds 2 and 5 and card 1.
    if (!m->referee_mode)
        zv_sfx_play(0, 0.82f);
    if (kind == 3 || kind == 4 || card == 2)
        zv_sfx_play(6, 0.72f);
    else if (kind == 2 || kind == 5 || card == 1)
        zv_sfx_play(5, 0.56f);
}

// The value the running clock may not pass in the current period. Periods 1 and 2 add the added
// minutes, 3 and 4 are fixed, and any other period holds at 120.
static float stop_period_hold(const zv_match* m)
{
    switch (m->period) {
    case 1: return 44.95f + (float)m->added_minutes;
    case 2: return 89.95f + (float)m->added_minutes;
    case 3: return 104.95f;
    case 4: return 119.95f;
    default: return 120.0f;
    }
}

// The clock keeps running at 1.5 / length_minutes match minutes per second, capped at the hold.
// Example: a 10-minute match gives 0.15 per second, so a 2.8 s call moves the clock 0.42. A length
// below 1 uses 0.3.
static void stop_clock(zv_match* m, float dt)
{
    float rate = m->length_minutes >= 1 ? 1.5f / (float)m->length_minutes : 0.3f;
    float hold = stop_period_hold(m);
    float next = m->clock + rate * dt;
    if (next > hold)
        next = hold;
    // A clock already past the hold (play ran on to the period's end) is left alone.
    if (next > m->clock)
        m->clock = next;
}

static void stop_ball(zv_match* m, float dt)
{
    // Above 0.5 the ball gets light drag and on the ground it gets the weather's friction. It is
    // then kept inside a box, and at an edge its speed drops to 48 % and points back inward.
    float k = m->ball_z > 0.5f ? 0.2f : stop_ground_friction[stop_weather(m)];
    zv_ball_coast(m, k, 0.12f, dt);
    if (m->ball_x < 46.0f) {
        m->ball_x = 46.0f;
        m->ball_vx = 0.48f * std::fabs(m->ball_vx);
    } else if (m->ball_x > 742.0f) {
        m->ball_x = 742.0f;
        m->ball_vx = -0.48f * std::fabs(m->ball_vx);
    }
    if (m->ball_y < 54.0f) {
        m->ball_y = 54.0f;
        m->ball_vy = 0.48f * std::fabs(m->ball_vy);
    } else if (m->ball_y > 1110.0f) {
        m->ball_y = 1110.0f;
        m->ball_vy = -0.48f * std::fabs(m->ball_vy);
    }
}

// Moves v toward target by at most step, never overshooting. Example: v 10, target 0, step 4 gives
// 6, then 2, then 0.
static float stop_approach(float v, float target, float step)
{
    if (v < target)
        return v + step < target ? v + step : target;
    return v - step > target ? v - step : target;
}

// Sets the facing to the unit vector of (dx, dy). When the squared length is about 1 or less the
// facing is left unchanged, which avoids dividing by a near-zero length.
static void stop_face(float* fx, float* fy, float dx, float dy)
{
    float l2 = dx * dx + dy * dy;
    if (l2 > 1.0000001f) {
        float l = std::sqrt(l2);
        *fx = dx / l;
        *fy = dy / l;
    }
}

// Picks a target spot and arrival radius from the call, then steers the referee there with a
// capped velocity change. Inside the radius he brakes and turns toward the spot or the offender.
// The card is raised before any movement, so it can appear while he is still walking.
static void stop_referee(zv_match* m, float dt)
{
    float elapsed = m->call_length - m->call_timer;
    float tx, ty, r;
    int has_off = stop_valid(m->call_off_team, m->call_off_player);
    // The call team's direction picks the end used by kind 4. Without a valid team it is 1.
    int restart_dir = (m->call_team >= 0 && m->call_team <= 1) ? m->teams[m->call_team].direction
                                                                 : 1;
    if (stop_is_card_call(m) && has_off) {
        const zv_match_player* o = &m->teams[m->call_off_team].players[m->call_off_player];
        tx = o->x + 14.0f;
        ty = o->y + 4.0f;
        r = 6.0f;
        // The card is raised only once, because ref_card stays nonzero afterwards. Without an
        // explicit card, kind 3 shows card 2 and other card calls show card 1.
        if (elapsed >= 0.65f && m->ref_card == 0) {
            m->ref_card = m->call_card > 0 ? m->call_card : (m->call_kind == 3 ? 2 : 1);
            m->ref_card_timer = 3.2f;
            if (!m->referee_mode)
                zv_sfx_play(0, 0.55f);
        }
    } else if (m->call_kind == 4) {
        tx = 432.0f;
        ty = restart_dir < 0 ? 200.0f : 964.0f;
        r = 8.0f;
    } else if (m->call_kind == 7) {
        // Kind 7 targets a spot 72 in x and 58 in y from the call spot toward the centre, then
        // clamped. Example: a call at (100, 150) gives (172, 208), which is already inside both
        // ranges.
        tx = flt_clamp(m->call_x + (m->call_x < ZV_CENTRE_X ? 72.0f : -72.0f), 114.0f, 674.0f);
        ty = flt_clamp(m->call_y + (m->call_y < ZV_CENTRE_Y ? 58.0f : -58.0f), 122.0f, 1042.0f);
        r = 10.0f;
    } else if (m->call_kind == 8) {
        tx = 440.0f;
        ty = m->call_y >= ZV_HALFWAY_Y ? 976.0f : 188.0f;
        r = 10.0f;
    } else if (m->call_kind == 6) {
        tx = flt_clamp(m->call_x + (m->call_x < ZV_CENTRE_X ? 62.0f : -62.0f), 110.0f, 678.0f);
        ty = m->call_y;
        r = 12.0f;
    } else {
        tx = m->call_focus[0];
        ty = m->call_focus[1];
        r = 20.0f;
    }

    // dv is the largest change of each velocity component allowed this frame: 520 per second of
    // dt.
    float dv = 520.0f * dt;
    float dx = tx - m->ref_x, dy = ty - m->ref_y;
    float d2 = dx * dx + dy * dy;
    float d = std::sqrt(d2);
    if (d <= r) {
        m->ref_vx = stop_approach(m->ref_vx, 0.0f, dv);
        m->ref_vy = stop_approach(m->ref_vy, 0.0f, dv);
        if (m->call_kind == 4) {
            float py = restart_dir < 0 ? ZV_PEN_SPOT_TOP_Y : ZV_PEN_SPOT_BOTTOM_Y;
            stop_face(&m->ref_face_x, &m->ref_face_y, ZV_CENTRE_X - m->ref_x, py - m->ref_y);
        } else if (has_off) {
            const zv_match_player* o = &m->teams[m->call_off_team].players[m->call_off_player];
            stop_face(&m->ref_face_x, &m->ref_face_y, o->x - m->ref_x, o->y - m->ref_y);
        }
        return;
    }
    // Within about 14 units (d squared under 197.75) the referee moves at 45. Otherwise his speed
    // is 3.2 times the distance, capped at 118. Example: 20 away gives 64 and 50 away gives 118.
    float speed = d2 < 197.75f ? 45.0f : std::fmin(3.2f * d, 118.0f);
    m->ref_vx = stop_approach(m->ref_vx, dx / d * speed, dv);
    m->ref_vy = stop_approach(m->ref_vy, dy / d * speed, dv);
    // His position stays inside a box within the pitch, and ref_stride advances in proportion to
    // the speed used.
    m->ref_x = flt_clamp(m->ref_x + m->ref_vx * dt, 94.0f, 694.0f);
    m->ref_y = flt_clamp(m->ref_y + m->ref_vy * dt, 102.0f, 1062.0f);
    m->ref_face_x = dx / d;
    m->ref_face_y = dy / d;
    m->ref_stride += 0.095f * speed * dt;
}

// Walks a player towards (tx, ty) at `speed`, stopping within `stop_at`.
static void stop_walk(zv_match* m, zv_match_player* p, float tx, float ty, float speed,
                      float accel, float stop_accel, float stop_at, float dt)
{
    // Inside stop_at the player brakes toward zero with stop_accel. Otherwise zv_player_steer gets
    // the unit direction times speed.
    float dx = tx - p->x, dy = ty - p->y;
    float d = std::sqrt(dx * dx + dy * dy);
    if (d <= stop_at)
        zv_player_steer(p, m->weather, 0.0f, 0.0f, stop_accel, dt);
    else
        zv_player_steer(p, m->weather, dx / d * speed, dy / d * speed, accel, dt);
}

// Off-pitch players are skipped unless they are being sent off. For each other player, timers run
// down and physics runs, then the first matching rule steers him. The rules, in order, are: the
// player sent off, the other player while still staggering or down, the offender, opponents close
// to the referee on kinds 3 and 4, slots 4 and up on kind 7, slot 0 of the call team on kind 8,
// and finally a walk back to the anchor spot.
static void stop_players(zv_match* m, float dt)
{
    float elapsed = m->call_length - m->call_timer;
    int sending_off = stop_sending_off(m);
    for (int t = 0; t < 2; t++) {
        zv_team* team = &m->teams[t];
        for (int s = 0; s < ZV_TEAM_PLAYERS; s++) {
            zv_match_player* p = &team->players[s];
            int is_off = t == m->call_off_team && s == m->call_off_player;
            int leaving = sending_off && is_off;
            if (p->off_pitch && !leaving)
                continue;
            if (p->knocked_timer > 0.0f)
                p->knocked_timer -= dt;
            if (p->fall_timer > 0.0f)
                p->fall_timer -= dt;
            // Zeroed every frame, so no lunge can run during the stoppage.
            p->lunge_timer = 0.0f;
            zv_player_physics(&m->weather, p, dt);

            if (leaving) {
                // For the first 1.15 s the sent-off player stands facing the referee with
                // fall_timer held at 0.4. After that he walks to x 58 at halfway.
                if (elapsed < 1.15f) {
                    zv_player_steer(p, m->weather, 0.0f, 0.0f, 320.0f, dt);
                    stop_face(&p->face_x, &p->face_y, m->ref_x - p->x, m->ref_y - p->y);
                    p->fall_timer = 0.4f;
                } else {
                    stop_walk(m, p, 58.0f, ZV_HALFWAY_Y, 52.0f, 220.0f, 220.0f, 4.0f, dt);
                }
                continue;
            }
            if (t == m->call_other_team && s == m->call_other_player &&
                (p->stagger_timer > 0.0f || p->down_timer > 0.0f))
                continue;
            if (is_off) {
                zv_player_steer(p, m->weather, 0.0f, 0.0f, 360.0f, dt);
                if (m->call_kind == 5) {
                    p->face_x = p->y >= ZV_HALFWAY_Y ? 1.0f : -1.0f;
                    p->face_y = 0.0f;
                    p->fall_timer = 0.35f;
                } else {
                    stop_face(&p->face_x, &p->face_y, m->ref_x - p->x, m->ref_y - p->y);
                }
                continue;
            }
            // On kinds 3 and 4, outfield slots of the side without the call that are within 115 of
            // the referee walk up to 26 from him.
            if ((m->call_kind == 3 || m->call_kind == 4) && s > 0 && t != m->call_team) {
                float dx = m->ref_x - p->x, dy = m->ref_y - p->y;
                if (dx * dx + dy * dy < 115.0f * 115.0f) {
                    stop_walk(m, p, m->ref_x, m->ref_y, 44.0f, 220.0f, 300.0f, 26.0f, dt);
                    p->fall_timer = 0.25f;
                    continue;
                }
            }
            if (m->call_kind == 7 && s >= 4) {
                // Both sides' slots 4..10 line up 26 apart in x, from centre x - 78 for slot 4 to
                // centre x + 78 for slot 10. Their y is 164 or 1000, depending on the call's half.
                float gx = ZV_CENTRE_X - 208.0f + 26.0f * (float)(s + 1);
                float gy = m->call_y < ZV_HALFWAY_Y ? 164.0f : 1000.0f;
                stop_walk(m, p, gx, gy, 58.0f, 200.0f, 280.0f, 16.0f, dt);
                continue;
            }
            if (m->call_kind == 8 && s == 0 && t == m->call_team) {
                stop_walk(m, p, m->call_x, m->call_y, 62.0f, 240.0f, 300.0f, 6.0f, dt);
                continue;
            }
            // The anchor is mapped by the side's direction. Slot 0 gets stop_at 1e9, so he always
            // brakes where he stands.
            float hx, hy;
            if (team->direction < 0) {
                hx = 84.0f + 620.0f * p->anchor_x;
                hy = 1072.0f - 705.6f * p->anchor_y;
            } else {
                hx = 704.0f - 620.0f * p->anchor_x;
                hy = 92.0f + 705.6f * p->anchor_y;
            }
            stop_walk(m, p, hx, hy, 34.0f, 180.0f, 280.0f, s == 0 ? 1e9f : 22.0f, dt);
        }
    }
}

// The order is clock, replay capture (only in the first 0.4 s), ball, referee, players.
// stop_players therefore reads the referee position already updated this frame. Once call_timer
// reaches zero the frame hands over to zv_sim_incident_replay.
void zv_sim_stoppage_update(zv_match* m, float dt)
{
    if (!m || m->state != ZV_STATE_STOPPAGE)
        return;
    stop_clock(m, dt);
    if (m->call_length - m->call_timer < 0.4f) {
        m->replay_capture_acc += dt;
        // Subtracting 0.05 instead of zeroing keeps the leftover time, so uneven dt still averages
        // 20 captures per second.
        if (m->replay_capture_acc >= 0.05f) {
            m->replay_capture_acc -= 0.05f;
            zv_replay_capture_frame(m);
        }
    }
    stop_ball(m, dt);
    stop_referee(m, dt);
    stop_players(m, dt);
    m->call_timer -= dt;
    if (m->call_timer <= 0.0f)
        zv_sim_incident_replay(m);
}
