// laws.cpp -- challenges and fouls, offside at the touch, and the ball leaving the field.
#include "game/sim/laws.h"

#include <cmath>
#include <cstdio>

#include "engine/math/flt.h"
#include "game/audio/sfx.h"
#include "game/sim/cards.h"
#include "game/sim/match.h"
#include "game/sim/motion.h"
#include "game/sim/refmode.h"
#include "game/sim/stoppage.h"

// Callers compare against squared radii, e.g. 12.5 * 12.5 = 156.25, to avoid a square root.
static float laws_dist2(float ax, float ay, float bx, float by)
{
    float dx = ax - bx, dy = ay - by;
    return dx * dx + dy * dy;
}

// The penalty area that `team` defends; never for a side without a direction.
static int laws_in_own_box(const zv_team* t, float x, float y)
{
    // The box spans x 260..528.
    if (t->direction == 0 || std::fabs(x - ZV_CENTRE_X) > ZV_BOX_HALF_WIDTH)
        return 0;
    // A side defending the bottom goal (direction < 0) owns the box at y >= 950.
    return t->direction < 0 ? y >= ZV_BOX_BOTTOM_Y : y <= ZV_BOX_TOP_Y;
}

// Assistant 0 covers the half below y 582, assistant 1 the rest. The pose and timer are
// overwritten, not queued.
static void laws_flag(zv_match* m, int assistant, int pose, float seconds)
{
    m->ar_flag_pose[assistant] = pose;
    m->ar_flag_timer[assistant] = seconds;
}

// The line and the attacker's spot at the moment of the pass, for a review of the call.
static void laws_keep_offside_evidence(zv_match* m, int slot, int tight)
{
    m->offside_evidence_line = m->offside_line_y;
    m->offside_evidence_y = m->offside_y[slot];
    m->offside_evidence_x = m->offside_x[slot];
    m->offside_evidence_total = m->offside_replay_total;
    m->offside_evidence_tight = tight;
    m->incident_reviewed = 0;
}

// Opens the one referee-mode incident, written whole; the view excuses the players named.
static void laws_open_incident(zv_match* m, int kind, int team, int player, int other_team,
                               int other_player, int in_box, int top_line, int assistant,
                               int signalled, float x, float y, float time_left)
{
    // Overwrites any open incident.
    zv_incident* inc = &m->incident;
    inc->active = 1;
    inc->kind = kind;
    inc->team = team;
    inc->player = player;
    inc->other_team = other_team;
    inc->other_player = other_player;
    inc->in_box = in_box;
    inc->top_line = top_line;
    inc->assistant = assistant;
    inc->signalled_team = signalled;
    inc->x = x;
    inc->y = y;
    inc->time_left = time_left;
    inc->split = 0;
    float dist = 0.0f;
    int ta = -1, sa = -1, tb = -1, sb = -1;
    // Contact kinds 1..5 name both players for the view check, offside kinds 6..7 only the
    // attacker. Restart and goal kinds check the spot alone.
    if (kind <= ZV_INC_DIVE) {
        ta = team;
        sa = player;
        tb = other_team;
        sb = other_player;
    } else if (kind <= ZV_INC_TIGHT_ONSIDE) {
        ta = team;
        sa = player;
    }
    inc->view = zv_ref_view_check(m, ta, sa, x, y, tb, sb, &dist);
    inc->ref_distance = dist;
    // Throw-in, end-line and goal incidents are dead-ball decisions, so the dead-ball clock
    // restarts.
    if (kind >= ZV_INC_THROW_IN)
        m->dead_ball_timer = 0.0f;
}

void zv_laws_knock_down(zv_match* m, int victim_team, int victim_slot, int challenger_team,
                        int challenger_slot, int kind)
{
    // knocked, push, pop, stagger, fall timer (<0 unchanged), fall_forward kind (3: from facing)
    static const float rows[6][5] = {
        {0.28f, 82.0f, 30.0f, 0.36f, -1.0f},  {0.72f, 92.0f, 42.0f, 0.7f, -1.0f},
        {0.72f, 126.0f, 56.0f, 0.9f, -1.0f},  {0.45f, 86.0f, 34.0f, 0.42f, 1.6f},
        {0.72f, 96.0f, 44.0f, 0.72f, 2.0f},   {1.05f, 128.0f, 58.0f, 0.92f, 2.0f}};
    static const int fall_kind[6] = {3, 2, 2, 3, 3, 2};
    // An unknown kind knocks nobody down.
    if (kind < 0 || kind > 5)
        return;
    zv_match_player* v = &m->teams[victim_team].players[victim_slot];
    const zv_match_player* c = &m->teams[challenger_team].players[challenger_slot];
    // The push follows the challenger's facing, or the victim's when the challenger has none. The
    // fall timer is set only for the three rows whose last column is not negative.
    float dx = c->face_x, dy = c->face_y;
    if (dx * dx + dy * dy <= 1e-6f) {
        dx = v->face_x;
        dy = v->face_y;
    }
    zv_player_stagger(v, fall_kind[kind], dx, dy, rows[kind][1], rows[kind][3], rows[kind][2]);
    v->knocked_timer = rows[kind][0];
    if (rows[kind][4] >= 0.0f)
        v->fall_timer = rows[kind][4];
}

// Matches of 3 real minutes or less add up to 2 minutes, 4 to 5 add up to 3, and longer ones add
// up to 4.
static int laws_added_cap(int length_minutes)
{
    if (length_minutes <= 3)
        return 2;
    return length_minutes <= 5 ? 3 : 4;
}

// Normal match: a lunge that misses the ball. 1 when the foul stopped play, 0 when it was a
// body check that play goes on through.
static int laws_normal_challenge(zv_match* m, int t, int slot, int vt, int vslot)
{
    zv_team* team = &m->teams[t];
    zv_match_player* c = &team->players[slot];
    zv_match_player* v = &m->teams[vt].players[vslot];
    c->lunge_timer = 0.0f;
    // The foul chance falls with skills[3]: skill 1 gives 0.54, skill 7 gives 0.30. Rain adds 0.1.
    float p = 0.58f - 0.04f * (float)c->skills[3];
    if (m->weather == 1)
        p += 0.1f;
    float r1 = zv_sim_draw_jitter();
    // A draw at or above the chance is a clean body check. The tackle count stops at 255 to fit
    // its byte.
    if (r1 >= p) {
        if (c->tackles_won < 255)
            c->tackles_won++;
        zv_laws_knock_down(m, vt, vslot, t, slot, ZV_KNOCK_BODY_CHECK);
        return 0;
    }
    // A facing dot product above 0.72 means both face the same way, so the lunge came from behind,
    // then on a 32% draw.
    float agree = c->face_x * v->face_x + c->face_y * v->face_y;
    int behind = agree > 0.72f && zv_sim_draw_jitter() < 0.32f;
    zv_laws_knock_down(m, vt, vslot, t, slot, behind ? ZV_KNOCK_FOUL_BEHIND : ZV_KNOCK_FOUL);

    float u = zv_sim_draw_jitter();
    // A victim below 0.35 condition has 1.85 times the injury chance: 0.14 becomes 0.259.
    float limit = behind ? 0.14f : 0.045f;
    if (v->condition < 0.35f)
        limit = behind ? 0.259f : 0.08325f;
    int injure = u < limit;

    float r = zv_sim_draw_jitter();
    // Keeps the restart spot a few units inside the touchlines and goal lines.
    float sx = flt_clamp(v->x, 96.0f, 692.0f);
    float sy = flt_clamp(v->y, 106.0f, 1058.0f);
    team->fouls++;
    if (m->added_minutes < laws_added_cap(m->length_minutes))
        m->added_minutes++;

    // From behind, a draw below 0.045 asks for red and one below 0.38 for yellow. Otherwise a
    // yellow is asked on 0.14, halved when the challenger is already booked.
    int wanted = 0;
    if (behind)
        wanted = r < 0.045f ? 2 : (r < 0.38f ? 1 : 0);
    else if (r < (c->yellow_cards > 0 ? 0.07f : 0.14f))
        wanted = 1;
    char text[48];
    int card = zv_sim_book_player(m, t, slot, wanted, sx, sy, text);

    // A foul inside the offender's own box is a penalty; anywhere else it is a free kick, whose
    // banner follows the card given.
    if (laws_in_own_box(team, sx, sy)) {
        zv_sim_award_call(m, 4, ZV_STATE_PENALTY, vt, sx, sy, "PENALTY!", "PENALTY AWARDED!", text,
                          t, slot, vt, vslot, card, sx, sy);
    } else {
        static const char* banners[3] = {"FOUL CALLED!", "YELLOW CARD!", "RED CARD!"};
        zv_sim_award_call(m, 1 + card, ZV_STATE_FREE_KICK, vt, sx, sy, "FREE KICK", banners[card],
                          text, t, slot, vt, vslot, card, sx, sy);
    }
    // The injury is dealt with once the match has stopped, so that a substitution made at
    // once is announced from the stoppage instead of being overwritten by it.
    if (injure)
        zv_sim_injure_player(m, vt, vslot, behind);
    return 1;
}

// Referee mode: the incident opens as fair with 3.4 s to decide, and the kind is rewritten below
// when the challenger missed the ball.
static void laws_referee_challenge(zv_match* m, int t, int slot, int vt, int vslot)
{
    zv_match_player* c = &m->teams[t].players[slot];
    zv_match_player* v = &m->teams[vt].players[vslot];
    float spot_x = v->x, spot_y = v->y;
    laws_open_incident(m, ZV_INC_FAIR, t, slot, vt, vslot,
                       laws_in_own_box(&m->teams[t], spot_x, spot_y), 0,
                       spot_y >= ZV_HALFWAY_Y ? 1 : 0, -1, spot_x, spot_y, 3.4f);
    float d = std::sqrt(laws_dist2(c->x, c->y, m->ball_x, m->ball_y));
    // Within 13.5 of the ball the challenge is fair, and the ball is knocked loose at 160 along
    // the challenger's facing.
    if (d <= 13.5f) {
        if (c->tackles_won < 255)
            c->tackles_won++;
        zv_laws_knock_down(m, vt, vslot, t, slot, ZV_KNOCK_REF_FAIR);
        m->holder_team = -1;
        m->holder_player = -1;
        m->ball_vx = 160.0f * c->face_x;
        m->ball_vy = 160.0f * c->face_y;
    } else {
        // The serious chance drops to 0.015 once anyone has been sent off. The reckless base p
        // halves roughly for a booked challenger.
        float s = (m->teams[0].sent_off_count + m->teams[1].sent_off_count) == 0 ? 0.045f : 0.015f;
        float p = c->yellow_cards > 0 ? 0.12f : 0.26f;
        float a = c->face_x * v->face_x + c->face_y * v->face_y;
        float r1 = zv_sim_draw_jitter();
        float r2 = zv_sim_draw_jitter();
        int kind = 0;
        // Above 0.76 the challenge may be serious, and above 0.48 reckless at 1.15 p. With p 0.26
        // that is a draw below 0.299.
        int fall = a > 0.48f;
        if (a > 0.76f) {
            if (r1 < s) {
                kind = ZV_INC_SERIOUS;
            } else {
                // A failed test passes its unused draw on and takes a fresh one, so each test and
                // the injury check read different numbers.
                r1 = r2;
                r2 = zv_sim_draw_jitter();
            }
        }
        if (kind == 0 && fall) {
            if (r1 < 1.15f * p) {
                kind = ZV_INC_RECKLESS;
            } else {
                r1 = r2;
                r2 = zv_sim_draw_jitter();
            }
        }
        // A challenge that reached no earlier kind is reckless below 0.55 p, otherwise careless.
        if (kind == 0)
            kind = r1 < 0.55f * p ? ZV_INC_RECKLESS : ZV_INC_CARELESS;
        m->incident.kind = kind;
        zv_laws_knock_down(m, vt, vslot, t, slot,
                           kind == ZV_INC_SERIOUS ? ZV_KNOCK_REF_SERIOUS : ZV_KNOCK_REF_FOUL);
        int weak = v->condition < 0.35f;
        float limit;
        // Injury chances are 0.16, 0.07 and 0.025, each times 1.85 when the victim's condition is
        // below 0.35.
        if (kind == ZV_INC_SERIOUS)
            limit = weak ? 0.296f : 0.16f;
        else if (kind == ZV_INC_RECKLESS)
            limit = weak ? 0.1295f : 0.07f;
        else
            limit = weak ? 0.04625f : 0.025f;
        if (r2 < limit)
            zv_sim_injure_player(m, vt, vslot, kind == ZV_INC_SERIOUS);
        // Near a touchline (x < 229 or x > 559) the assistant on that half may signal, with chance
        // ref_factor.
        if ((spot_x < 229.0f || spot_x > 559.0f) && zv_sim_draw_jitter() < m->ref_factor)
            laws_flag(m, spot_y >= ZV_HALFWAY_Y ? 1 : 0, 6, 2.2f);
    }
    c->lunge_timer = 0.0f;
    m->contact_mark_x = spot_x;
    m->contact_mark_y = spot_y;
    m->contact_mark_timer = 0.45f;
    m->incident_reviewed = 0;
    zv_officials_advise(m);
    zv_sfx_play(5, 0.58f);
}

int zv_laws_challenges(zv_match* m)
{
    // Slot 0 is skipped as both challenger and victim, and victims already knocked down are
    // skipped too.
    for (int t = 0; t < 2; t++) {
        int vt = 1 - t;
        for (int slot = 1; slot < ZV_TEAM_PLAYERS; slot++) {
            zv_match_player* c = &m->teams[t].players[slot];
            if (c->off_pitch || c->lunge_timer <= 0.0f)
                continue;
            // A body check ends the lunge but the test goes on with the next opponent.
            for (int vslot = 1; vslot < ZV_TEAM_PLAYERS; vslot++) {
                const zv_match_player* v = &m->teams[vt].players[vslot];
                if (v->off_pitch || v->knocked_timer > 0.0f)
                    continue;
                if (laws_dist2(c->x, c->y, v->x, v->y) >= 12.5f * 12.5f)
                    continue;
                // In referee mode a contact opens an incident only when none is open, and the tick
                // never stops here.
                if (m->referee_mode) {
                    if (!m->incident.active)
                        laws_referee_challenge(m, t, slot, vt, vslot);
                    continue;
                }
                // A challenger this close to the ball is treated as playing it, with no foul test.
                if (laws_dist2(c->x, c->y, m->ball_x, m->ball_y) <= 14.5f * 14.5f)
                    continue;
                if (laws_normal_challenge(m, t, slot, vt, vslot))
                    return 1;
            }
        }
    }
    return 0;
}

int zv_laws_offside_at_touch(zv_match* m, int team, int slot)
{
    // Only a touch by the side that made the armed pass, while in play, is judged.
    if (m->state != ZV_STATE_PLAY || !m->offside_armed || team != m->offside_team)
        return 0;
    if (m->last_touch_team == team && m->last_touch_player == slot)
        return 0;   // the passer playing his own pass again
    zv_match_player* p = &m->teams[team].players[slot];
    int defending = 1 - team;
    // The attacker's position at the pass picks the assistant on that half.
    int half = m->offside_y[slot] >= ZV_HALFWAY_Y ? 1 : 0;
    // The normal game stops play at once, storing the line and the attacker's spot for the call
    // replay.
    if (m->offside_flag[slot]) {
        if (!m->referee_mode) {
            laws_flag(m, half, 1, 3.8f);
            m->teams[team].offsides++;
            m->call_focus[2] = m->offside_line_y;
            m->call_focus[3] = m->offside_y[slot];
            m->call_snapshot_frame = m->offside_replay_frame;
            m->call_snapshot_total = m->offside_replay_total;
            zv_sim_award_call(m, 5, ZV_STATE_OFFSIDE_FK, defending, p->x, p->y, "OFFSIDE!",
                              "OFFSIDE!", p->name, team, slot, defending, -1, 0, p->x, p->y);
            return 1;
        }
        // Referee mode leaves play running: the incident waits for the referee, and the assistant
        // flags only with chance ref_factor.
        if (!m->incident.active) {
            laws_open_incident(m, ZV_INC_OFFSIDE, team, slot, defending, -1, 0, 0, half, -1, p->x,
                               p->y, 3.25f);
            laws_keep_offside_evidence(m, slot, 0);
            if (zv_sim_draw_jitter() < m->ref_factor)
                laws_flag(m, half, 1, 2.6f);
            zv_officials_advise(m);
        }
        return 0;
    }
    // A tight onside touch may, with chance 1 - ref_factor, open an incident where the assistant
    // raises the offside flag.
    if (m->offside_tight[slot] && m->referee_mode && !m->incident.active &&
        zv_sim_draw_jitter() > m->ref_factor) {
        laws_open_incident(m, ZV_INC_TIGHT_ONSIDE, team, slot, defending, -1, 0, 0, half, -1, p->x,
                           p->y, 2.45f);
        laws_keep_offside_evidence(m, slot, 1);
        laws_flag(m, half, 1, 2.6f);
        zv_officials_advise(m);
    }
    return 0;
}

static void laws_dead_ball(zv_match* m)
{
    m->holder_team = -1;
    m->holder_player = -1;
    m->offside_armed = 0;
    m->dead_ball_timer = 0.0f;
    m->incident_reviewed = 0;
}

void zv_laws_out_of_play(zv_match* m)
{
    float bx = m->ball_x, by = m->ball_y;
    // The ball is out once it is 3 units beyond a touchline (84 or 704).
    if (bx < 81.0f || bx > 707.0f) {
        // The throw goes to side 1 only when side 0 touched last; any other value gives it to side
        // 0.
        int thrower = m->last_touch_team == 0 ? 1 : 0;
        float sx = bx < ZV_PITCH_LEFT ? 88.0f : 700.0f;
        float sy = flt_clamp(by, 106.0f, 1058.0f);
        int half = sy >= ZV_HALFWAY_Y ? 1 : 0;
        if (!m->referee_mode) {
            laws_flag(m, half, 2 + thrower, 3.6f);
            zv_sim_award_call(m, 6, ZV_STATE_THROW_IN, thrower, sx, sy, "THROW IN", "THROW-IN",
                              m->teams[thrower].name, -1, -1, -1, -1, 0, sx, sy);
            return;
        }
        // The assistant signals the right side with chance ref_factor. An incident still open is
        // judged missed before the new one replaces it.
        int signalled = zv_sim_draw_jitter() < m->ref_factor ? thrower : 1 - thrower;
        if (m->incident.active)
            zv_ref_judge_missed(m);
        laws_open_incident(m, ZV_INC_THROW_IN, -1, -1, thrower, -1, 0, 0, half, signalled, sx, sy,
                           999.0f);
        laws_dead_ball(m);
        laws_flag(m, half, 2 + signalled, 3.5f);
        zv_officials_advise(m);
        return;
    }
    // Goal-line exits also need 4 units beyond the line (92 or 1072).
    if (by >= 88.0f && by <= 1076.0f)
        return;

    // The attacking side is the one whose target goal the ball crossed; a corner is given when the
    // defender touched it last.
    int top = by < 88.0f;
    int down_team = m->teams[0].direction < 0 ? 0 : 1;   // attacks the top goal
    int attacker = top ? down_team : 1 - down_team;
    int defender = 1 - attacker;
    int corner = m->last_touch_team == defender;
    int end = top ? 0 : 1;
    if (!m->referee_mode) {
        if (corner) {
            laws_flag(m, end, 4, 3.6f);
            float sx = bx >= ZV_CENTRE_X ? 698.0f : 90.0f;
            float sy = top ? 98.0f : 1066.0f;
            m->teams[attacker].corners++;
            zv_sim_award_call(m, 7, ZV_STATE_CORNER, attacker, sx, sy, "CORNER KICK", "CORNER KICK",
                              m->teams[attacker].name, -1, -1, -1, -1, 0, sx, sy);
        } else {
            laws_flag(m, end, 5, 3.6f);
            float sy = top ? 122.0f : 1042.0f;
            zv_sim_award_call(m, 8, ZV_STATE_GOAL_KICK, defender, ZV_CENTRE_X, sy, "GOAL KICK",
                              "GOAL KICK", m->teams[defender].name, -1, -1, -1, -1, 0, ZV_CENTRE_X,
                              sy);
        }
        return;
    }
    // Flag pose 5 signals a goal kick and 4 a corner, matching the normal game.
    int right = corner ? attacker : defender;
    int signalled = zv_sim_draw_jitter() < m->ref_factor ? right : 1 - right;
    if (m->incident.active)
        zv_ref_judge_missed(m);
    laws_open_incident(m, ZV_INC_END_LINE, -1, -1, right, -1, 0, top, end, signalled, bx, by,
                       999.0f);
    laws_dead_ball(m);
    laws_flag(m, end, signalled == defender ? 5 : 4, 3.5f);
    zv_officials_advise(m);
}

// Exposed for the goal check, which opens the same record.
void zv_laws_open_goal_incident(zv_match* m, int team, int player, int conceding, int top,
                                int signalled, float x, float y)
{
    laws_open_incident(m, ZV_INC_GOAL, team, player, conceding, -1, 1, top, top ? 0 : 1, signalled,
                       x, y, 999.0f);
}

// Insertion sort of on-pitch y values, descending when largest_first. With ys 900, 1040, 950 and
// largest_first it sorts to 1040, 950, 900 and returns 950.
float zv_laws_second_last_y(const zv_match* m, int team, int largest_first)
{
    const zv_team* t = &m->teams[team];
    float ys[ZV_TEAM_PLAYERS];
    int n = 0;
    for (int i = 0; i < ZV_TEAM_PLAYERS; i++)
        if (!t->players[i].off_pitch)
            ys[n++] = t->players[i].y;
    if (n < 2)
        return ZV_HALFWAY_Y;
    for (int i = 1; i < n; i++) {
        float v = ys[i];
        int j = i - 1;
        while (j >= 0 && (largest_first ? ys[j] < v : ys[j] > v)) {
            ys[j + 1] = ys[j];
            j--;
        }
        ys[j + 1] = v;
    }
    return ys[1];
}
