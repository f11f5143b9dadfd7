// refmode.cpp -- referee mode: the referee's line of sight, the decision log and let-pass
// judging, the VAR monitor controls, the judging of the user's call, and the entry points of
// the officials' advisory lines. Only referee-mode matches reach them.
#include "game/sim/refmode.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/math/flt.h"
#include "game/audio/sfx.h"
#include "game/sim/cards.h"
#include "game/sim/fulltime.h"
#include "game/sim/goals.h"
#include "game/sim/match.h"
#include "game/sim/penalty.h"
#include "game/sim/stoppage.h"

// Grades the referee's view of a spot. 0 means beyond 225 units. 1 means within 22 units, or
// another player stands in the line of sight. 2 means outside 28–160 units or looking within about
// 35 degrees of the ball's travel. 3 means anything else. distance, when non-null, receives the
// range even for a null match.
int zv_ref_view_check(const zv_match* m, int team_a, int slot_a, float x, float y, int team_b,
                      int slot_b, float* distance)
{
    if (!m) {
        if (distance)
            *distance = 0.0f;
        return 0;
    }
    float sx = x - m->ref_x, sy = y - m->ref_y;
    float d2 = sx * sx + sy * sy;
    if (distance)
        *distance = sqrtf(d2);
    if (d2 > 50625.0f)
        return 0;
    if (d2 < 484.0f)
        return 1;
    for (int t = 0; t < 2; t++) {
        for (int i = 0; i < ZV_TEAM_PLAYERS; i++) {
            const zv_match_player* p = &m->teams[t].players[i];
            if (p->off_pitch || p->stagger_timer > 0.0f)
                continue;
            // The two players involved and the ball holder never count as obstacles.
            if ((t == team_a && i == slot_a) || (t == team_b && i == slot_b))
                continue;
            if (t == m->holder_team && i == m->holder_player)
                continue;
            float px = p->x - m->ref_x, py = p->y - m->ref_y;
            // along is the player's projection on the sight line as a fraction of it. Only players
            // in its middle 76% can block. Any of them within 9.5 units of the line does (90.25 =
            // 9.5²).
            float along = (px * sx + py * sy) / d2;
            if (along < 0.12f || along > 0.88f)
                continue;
            float ox = px - along * sx, oy = py - along * sy;
            if (ox * ox + oy * oy < 90.25f)
                return 1;
        }
    }
    if (d2 > 25600.002f || d2 < 784.0f)
        return 2;
    float bx = m->ball_vx, by = m->ball_vy;
    float b2 = bx * bx + by * by;
    // With the ball nearly still (speed under 28), the view is graded 2 when the spot is within 22
    // units across of the referee, and 3 when it is further across.
    if (b2 <= 784.0f) {
        float dx = x - m->ref_x;
        return dx < 22.0f && dx > -22.0f ? 2 : 3;
    }
    // c is the cosine between the sight line and the ball's velocity.
    float c = (sx * bx + sy * by) / sqrtf(d2 * b2);
    return c > 0.82f || c < -0.82f ? 2 : 3;
}

static void heat_up(zv_match* m, float amount)
{
    float h = m->heat + amount;
    m->heat = h < 0.0f ? 0.0f : (h > 100.0f ? 100.0f : h);
}

// A good decision calms players and crowd, but never below 5.
static void heat_calm(zv_match* m)
{
    float h = m->heat - 4.0f;
    m->heat = h < 5.0f ? 5.0f : (h > 100.0f ? 100.0f : h);
}

static int side_of(int team)
{
    // Any team value other than 1, including -1, maps to side 0.
    return team == 1 ? 1 : 0;
}

// The second-deepest player of a side towards its own goal line; 582 with fewer than two.
static float defending_line(const zv_match* m, int team)
{
    const zv_team* d = &m->teams[side_of(team)];
    int own_bottom = d->direction < 0;
    float first = 0.0f, second = 0.0f;
    int n = 0;
    for (int i = 0; i < ZV_TEAM_PLAYERS; i++) {
        const zv_match_player* p = &d->players[i];
        if (p->off_pitch)
            continue;
        // Depth is measured toward the side's own goal line, so larger is deeper for either
        // direction. Slot 0 is included and counts as one of the two deepest.
        float depth = own_bottom ? p->y : -p->y;
        if (n == 0 || depth > first) {
            second = first;
            first = depth;
        } else if (n == 1 || depth > second) {
            second = depth;
        }
        n++;
    }
    if (n < 2)
        return ZV_HALFWAY_Y;
    return own_bottom ? second : -second;
}

// ---------------------------------------------------------------------------
// Advisory lines of the officials

static void set_text(char* dst, size_t size, const char* fmt, va_list ap)
{
    // Each advisory writer truncates to its destination buffer through vsnprintf.
    vsnprintf(dst, size, fmt, ap);
}

// The format attributes give printf-style argument checking on every advisory call below.
static void ar_says(zv_match* m, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
static void fourth_says(zv_match* m, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
static void var_says(zv_match* m, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
static void headline(zv_match* m, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

static void ar_says(zv_match* m, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    set_text(m->ar_line, sizeof(m->ar_line), fmt, ap);
    va_end(ap);
}

static void fourth_says(zv_match* m, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    set_text(m->fourth_line, sizeof(m->fourth_line), fmt, ap);
    va_end(ap);
}

static void var_says(zv_match* m, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    set_text(m->var_line, sizeof(m->var_line), fmt, ap);
    va_end(ap);
}

static void headline(zv_match* m, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    set_text(m->ref_banner, sizeof(m->ref_banner), fmt, ap);
    va_end(ap);
}

static const char* team_code(const zv_match* m, int team, const char* fallback)
{
    return team == 0 || team == 1 ? m->teams[team].code : fallback;
}

// The side defending the goal line at y 92 (top) or y 1072.
static int line_defender(const zv_match* m, int top)
{
    // Team 0 with a positive direction defends the top line; otherwise team 1 does.
    return top ? (m->teams[0].direction > 0 ? 0 : 1) : (m->teams[0].direction < 0 ? 0 : 1);
}

static void advise_no_incident(zv_match* m)
{
    // With time_up above 1, the officials ask for the period-ending whistle, naming half time, the
    // extra-time half or full time by period.
    if (m->time_up > 1) {
        const char* what = m->period == 1 ? "HALF TIME"
                           : (m->period == 3 ? "ET HALF" : "FULL TIME");
        ar_says(m, "AR: ALL CLEAR ON LINES");
        fourth_says(m, "4TH: TIME UP! BLOW %s!", what);
        headline(m, "4TH: TIME UP! BLOW %s!", what);
        var_says(m, "VAR: NO PENDING CHECKS");
        m->advice_show_timer = 2.4f;
        return;
    }
    ar_says(m, "AR: NO INFRINGEMENT SEEN");
    fourth_says(m, "4TH: LOOKED CLEAN - PLAY ON");
    var_says(m, "VAR: CHECK COMPLETE (CLEAR)");
    headline(m, "4TH: ALL CLEAR - PLAY ON");
    m->advice_show_timer = 2.0f;
}

// Draws shared by the advice writers. split means the AR and 4th disagree, high picks which way a
// split leans, reliable means the AR's read is right, in_box is a box incident, and ar is 1 or 2.
struct advice_draws {
    int b1, b2, b3, b4;
    int split, high, reliable, in_box, ar;
};

static void advise_out_of_play(zv_match* m, zv_incident* inc, const advice_draws* d)
{
    int e = side_of(inc->other_team), o = 1 - e;
    // In a split, high picks the named team. Otherwise the AR names the team already signalled.
    int named = d->split ? (d->high ? o : e) : side_of(inc->signalled_team);
    int other = 1 - named;
    if (inc->kind == ZV_INC_THROW_IN) {
        if (d->split) {
            // A split rewrites signalled_team to the AR's pick, and the review menu later
            // preselects that team.
            inc->signalled_team = named;
            ar_says(m, "AR%d: THROW TO %s!", d->ar, m->teams[named].code);
            fourth_says(m, "4TH: NO! THROW TO %s!", m->teams[other].code);
            var_says(m, "VAR: NON-VAR - YOUR CALL!");
            headline(m, "SPLIT CALL! AR vs 4TH ON THROW!");
            m->advice_show_timer = 2.8f;
        } else {
            ar_says(m, "AR%d: THROW TO %s", d->ar, m->teams[named].code);
            // b2 of 216 or more names other_team's side as the last touch, otherwise the opposite
            // side.
            fourth_says(m, "4TH: LAST TOUCH %s", m->teams[d->b2 >= 216 ? e : o].code);
            var_says(m, "VAR: NON-VAR (THROW-IN)");
            headline(m, "AR%d: THROW %s!", d->ar, m->teams[named].code);
            m->advice_show_timer = 2.4f;
        }
        return;
    }
    int defender = line_defender(m, inc->top_line != 0);
    // The restart word follows whether the named team defends that end line: goal kick for the
    // defender, corner otherwise.
    const char* word = named == defender ? "GOAL KICK" : "CORNER";
    const char* other_word = other == defender ? "GOAL KICK" : "CORNER";
    if (d->split) {
        inc->signalled_team = named;
        ar_says(m, "AR%d: %s (%s)!", d->ar, word, m->teams[named].code);
        fourth_says(m, "4TH: DEFLECTED! %s %s!", other_word, m->teams[other].code);
        var_says(m, "VAR: NON-VAR - YOUR CALL!");
        headline(m, "SPLIT CALL! AR vs 4TH ENDLINE!");
        m->advice_show_timer = 2.8f;
    } else {
        ar_says(m, "AR%d: %s (%s)", d->ar, word, m->teams[named].code);
        fourth_says(m, "4TH: CHECK DEFLECTION");
        var_says(m, "VAR: NON-VAR (ENDLINE)");
        headline(m, "AR%d: %s %s!", d->ar, word, m->teams[named].code);
        m->advice_show_timer = 2.4f;
    }
}

static void advise_offside(zv_match* m, const zv_incident* inc, const advice_draws* d)
{
    const char* tm = team_code(m, inc->team, "HOME");
    // Every offside or tight-onside advice arms the VAR prompt.
    m->var_advised = 1;
    if (inc->kind == ZV_INC_OFFSIDE) {
        if (d->split) {
            if (d->high) {
                ar_says(m, "AR%d: KEPT DOWN - LOOKED LEVEL", d->ar);
                fourth_says(m, "4TH: NO! %s WAS HALF YARD OFF!", tm);
            } else {
                ar_says(m, "AR%d: FLAG UP! OFFSIDE %s!", d->ar, tm);
                fourth_says(m, "4TH: DISAGREE - LOOKED LEVEL!");
            }
            var_says(m, "VAR: TIGHT LINE - CHECK CAM [V]");
            headline(m, "SPLIT CALL! AR vs 4TH OFFSIDE [V]");
            m->advice_show_timer = 3.2f;
        } else {
            if (d->reliable)
                ar_says(m, "AR%d: FLAG UP! OFFSIDE %s", d->ar, tm);
            else
                ar_says(m, "AR%d: TIGHT - LOOKED LEVEL", d->ar);
            fourth_says(m, "4TH: CLOSE CALL - CHECK AR/VAR");
            // b3 only picks the VAR wording and changes nothing in the incident.
            if (d->b3 <= 184)
                var_says(m, "VAR: POSSIBLE OFFSIDE - CHECK [V]");
            else
                var_says(m, "VAR: VERY TIGHT - CHECK LINE [V]");
            headline(m, "VAR CHECK: POSSIBLE OFFSIDE [V]");
            m->advice_show_timer = 3.0f;
        }
        return;
    }
    // From here on the incident is a tight onside, so a split has the AR and 4th arguing the other
    // way round.
    if (d->split) {
        if (d->high) {
            ar_says(m, "AR%d: FLAG UP! OFFSIDE %s!", d->ar, tm);
            fourth_says(m, "4TH: NO! DEFENDER PLAYED HIM ON!");
        } else {
            ar_says(m, "AR%d: LEVEL! PLAY ON!", d->ar);
            fourth_says(m, "4TH: LOOKED OFF TO ME - CHECK!");
        }
        var_says(m, "VAR: RAZOR-THIN - CHECK CAM [V]");
        headline(m, "SPLIT CALL! AR vs 4TH LINE [V]");
        m->advice_show_timer = 3.2f;
    } else {
        ar_says(m, "AR%d: FLAG UP! LOOKED OFF?", d->ar);
        if (d->b2 <= 204)
            fourth_says(m, "4TH: LOOKED ONSIDE TO ME!");
        else
            fourth_says(m, "4TH: VERY TIGHT LINE!");
        var_says(m, "VAR: BORDERLINE LINE - CHECK [V]");
        headline(m, "VAR: TIGHT LINE - CHECK [V]!");
        m->advice_show_timer = 3.0f;
    }
}

static void advise_challenge(zv_match* m, const zv_incident* inc, const advice_draws* d)
{
    const char* tm = team_code(m, inc->team, "HOME");
    // For fair, careless and reckless challenges, only a box incident arms the VAR prompt. Serious
    // fouls and dives arm it wherever they happen.
    int box = d->in_box;
    switch (inc->kind) {
    case ZV_INC_FAIR:
        if (d->split) {
            if (d->high) {
                ar_says(m, "AR: TOOK THE MAN! FOUL %s!", tm);
                fourth_says(m, "4TH: NO! CLEAN BALL - PLAY ON!");
            } else {
                ar_says(m, "AR: GOT THE BALL! PLAY ON!");
                fourth_says(m, "4TH: DISAGREE! RECKLESS BY %s!", tm);
            }
            if (box) {
                var_says(m, "VAR: SPLIT VIEW IN BOX - CHECK [V]");
                headline(m, "SPLIT CALL! PEN OR CLEAN? [V]");
                m->var_advised = 1;
            } else {
                var_says(m, "VAR: OUTSIDE PROTOCOL - YOUR CALL");
                headline(m, "SPLIT CALL! AR vs 4TH - YOUR CALL!");
            }
            m->advice_show_timer = 3.0f;
        } else {
            if (d->reliable)
                ar_says(m, "AR: GOT THE BALL FIRST!");
            else
                ar_says(m, "AR: HARD CHALLENGE!");
            // b2 thresholds only choose the 4th official's wording and change nothing in the
            // incident.
            if (d->b2 <= 215) {
                fourth_says(m, "4TH: CLEAN TACKLE - PLAY ON");
                headline(m, "4TH: CLEAN TACKLE - PLAY ON");
            } else {
                fourth_says(m, "4TH: RECKLESS FOLLOW-THROUGH?");
                headline(m, "AR: CLOSE CHALLENGE!");
            }
            if (box) {
                var_says(m, "VAR: CHECK BOX TACKLE [V]");
                m->var_advised = 1;
            } else {
                var_says(m, "VAR: NON-VAR MIDFIELD TACKLE");
            }
            m->advice_show_timer = 2.4f;
        }
        return;
    case ZV_INC_CARELESS:
        if (d->split) {
            if (d->high) {
                ar_says(m, "AR: FAIR CHALLENGE - PLAY ON!");
                fourth_says(m, "4TH: NO! FOUL BY %s (NO CARD)!", tm);
            } else {
                ar_says(m, "AR: LATE TRIP BY %s - FOUL!", tm);
                fourth_says(m, "4TH: SHOULDER BARGE - PLAY ON!");
            }
            if (box) {
                var_says(m, "VAR: SPLIT BOX CALL - CHECK [V]");
                headline(m, "SPLIT CALL! BOX FOUL? CHECK [V]");
                m->var_advised = 1;
            } else {
                var_says(m, "VAR: OUTSIDE PROTOCOL - YOUR CALL");
                headline(m, "SPLIT CALL! AR vs 4TH - YOUR CALL!");
            }
            m->advice_show_timer = 3.0f;
        } else {
            if (d->reliable)
                ar_says(m, "AR: FOUL BY %s", tm);
            else
                ar_says(m, "AR: SHOULDER TO SHOULDER");
            if (d->b2 <= 215)
                fourth_says(m, "4TH: CARELESS FOUL - NO CARD");
            else
                fourth_says(m, "4TH: LATE - MAYBE YELLOW");
            if (box) {
                var_says(m, "VAR: BOX CONTACT - REVIEW [V]");
                headline(m, "VAR ALERT: PENALTY CHECK [V]");
                m->var_advised = 1;
            } else {
                var_says(m, "VAR: NON-VAR (MINOR FOUL)");
                headline(m, "AR: FOUL BY %s", tm);
            }
            m->advice_show_timer = 2.8f;
        }
        return;
    case ZV_INC_RECKLESS:
        if (d->split) {
            if (d->high) {
                if (d->b2 >= 128)
                    ar_says(m, "AR: NASTY! STRAIGHT RED %s!", tm);
                else
                    ar_says(m, "AR: JUST A WARNING - NO CARD");
                fourth_says(m, "4TH: DISAGREE - YELLOW CARD %s!", tm);
            } else {
                ar_says(m, "AR: RECKLESS %s - YELLOW CARD!", tm);
                if (d->b2 >= 128)
                    fourth_says(m, "4TH: VERY LATE - POSSIBLE RED?");
                else
                    fourth_says(m, "4TH: FOUL ONLY - NO CARD!");
            }
            if (box) {
                var_says(m, "VAR: SPLIT PEN/CARD - CHECK [V]");
                headline(m, "CONTROVERSY! AR vs 4TH IN BOX [V]");
                m->var_advised = 1;
            } else {
                var_says(m, "VAR: SUBJECTIVE CARD - YOUR CALL");
                headline(m, "SPLIT CALL! AR vs 4TH ON CARD!");
            }
            m->advice_show_timer = 3.2f;
        } else {
            if (d->reliable)
                ar_says(m, "AR: LATE FOUL BY %s!", tm);
            else
                ar_says(m, "AR: FOUL BY %s", tm);
            if (d->b2 <= 209)
                fourth_says(m, "4TH: RECKLESS - YELLOW CARD!");
            else
                fourth_says(m, "4TH: FOUL - WARNING OR YEL");
            if (box) {
                var_says(m, "VAR: CHECK BOX FOUL [V]");
                headline(m, "VAR: PENALTY CHECK [V]");
                m->var_advised = 1;
            } else {
                var_says(m, "VAR: NON-VAR (NON-RED FOUL)");
                headline(m, "4TH: RECKLESS BY %s (YEL)", tm);
            }
            m->advice_show_timer = 3.0f;
        }
        return;
    case ZV_INC_SERIOUS:
        m->var_advised = 1;
        if (d->split) {
            if (d->high) {
                ar_says(m, "AR: LATE - YELLOW FOR %s", tm);
                fourth_says(m, "4TH: STUDS UP! STRAIGHT RED %s!", tm);
            } else {
                ar_says(m, "AR: DANGEROUS! RED CARD %s!", tm);
                fourth_says(m, "4TH: HARSH RED - YELLOW ONLY!");
            }
            var_says(m, "VAR: ORANGE/RED - CHECK CAM [V]");
            headline(m, "CONTROVERSY! RED OR YEL? [V]");
            m->advice_show_timer = 3.5f;
        } else {
            ar_says(m, "AR: NASTY FOUL BY %s!", tm);
            if (d->b2 <= 215)
                fourth_says(m, "4TH: SERIOUS FOUL - RED!");
            else
                fourth_says(m, "4TH: VERY LATE - ORANGE/RED!");
            var_says(m, "VAR: SEVERITY REVIEW ADVISED [V]");
            headline(m, "VAR ALERT: SERIOUS FOUL [V]");
            m->advice_show_timer = 3.4f;
        }
        return;
    default:    // dive
        m->var_advised = 1;
        if (d->split) {
            if (d->high) {
                ar_says(m, "AR: TRIPPED IN BOX! PENALTY!");
                fourth_says(m, "4TH: NO TOUCH! DIVE BY %s!", tm);
            } else {
                ar_says(m, "AR: NO CONTACT! SIMULATION %s!", tm);
                fourth_says(m, "4TH: LOOKED LIKE ANKLE CLIP - PEN!");
            }
            var_says(m, "VAR: SPLIT BOX CALL - CHECK [V]");
            headline(m, "CONTROVERSY! PEN OR DIVE? [V]");
            m->advice_show_timer = 3.4f;
        } else {
            if (d->reliable)
                ar_says(m, "AR: NO CONTACT! DIVE?");
            else
                ar_says(m, "AR: WENT DOWN IN BOX!");
            if (d->b2 <= 217)
                fourth_says(m, "4TH: SIMULATION? CHECK %s", tm);
            else
                fourth_says(m, "4TH: CHECK BOX CONTACT");
            var_says(m, "VAR: BOX INCIDENT - REVIEW [V]");
            headline(m, "VAR ALERT: BOX INCIDENT [V]");
            m->advice_show_timer = 3.2f;
        }
        return;
    }
}

static void advise_goal(zv_match* m, zv_incident* inc, const advice_draws* d)
{
    const char* tm = team_code(m, inc->team, "ATT");
    // linked is the infringement found in the goal's buildup. Zero, or any kind outside the
    // branches below, is a clean goal.
    int linked = m->goal_check_kind;
    if (linked == ZV_INC_OFFSIDE) {
        if (d->split && d->high) {
            ar_says(m, "AR%d: KEPT DOWN - GOOD GOAL?", d->ar);
            fourth_says(m, "4TH: NO! %s OFFSIDE IN BUILDUP!", tm);
        } else if (d->split) {
            ar_says(m, "AR%d: FLAG UP! OFFSIDE %s!", d->ar, tm);
            fourth_says(m, "4TH: LOOKED LEVEL - CHECK [V]!");
        } else {
            ar_says(m, "AR%d: FLAG UP! OFFSIDE GOAL!", d->ar);
            fourth_says(m, "4TH: HOLD WHISTLE - CHECK VAR!");
        }
        var_says(m, "VAR: POSSIBLE OFFSIDE GOAL [V]");
        headline(m, "VAR GOAL CHECK: OFFSIDE? [V]");
        m->var_advised = 1;
        m->advice_show_timer = 3.5f;
    } else if (linked == ZV_INC_TIGHT_ONSIDE) {
        if (d->split) {
            ar_says(m, "AR%d: TIGHT LINE! FLAG UP!", d->ar);
            fourth_says(m, "4TH: LOOKED ONSIDE - GOOD GOAL!");
        } else {
            ar_says(m, "AR%d: VERY TIGHT - CHECK LINE", d->ar);
            fourth_says(m, "4TH: LOOKED LEVEL - CHECK [V]");
        }
        var_says(m, "VAR: RAZOR-THIN GOAL LINE [V]");
        headline(m, "VAR GOAL CHECK: TIGHT LINE [V]");
        m->var_advised = 1;
        m->advice_show_timer = 3.4f;
    } else if (linked >= ZV_INC_CARELESS && linked <= ZV_INC_SERIOUS) {
        if (d->split) {
            ar_says(m, "AR%d: FOUL BY %s IN BUILDUP!", d->ar, tm);
            fourth_says(m, "4TH: SOFT CONTACT - GOOD GOAL?");
        } else {
            ar_says(m, "AR%d: ATTACKING FOUL IN BUILDUP!", d->ar);
            fourth_says(m, "4TH: CHECK FOUL BEFORE GOAL [V]");
        }
        var_says(m, "VAR: BUILDUP FOUL CHECK [V]");
        headline(m, "VAR GOAL CHECK: FOUL? [V]");
        m->var_advised = 1;
        m->advice_show_timer = 3.4f;
    } else {
        // A clean goal never shows a split, though the draw has already moved the crowd.
        m->split_now = 0;
        inc->split = 0;
        ar_says(m, "AR%d: CLEAN GOAL %s - GOOD!", d->ar, tm);
        fourth_says(m, "4TH: BALL IN NET - BLOW [SPC]!");
        var_says(m, "VAR: GOAL CHECK COMPLETE - OK");
        headline(m, "GOAL %s! BLOW WHISTLE [SPC]", tm);
        m->advice_show_timer = 3.0f;
    }
}

void zv_officials_advise(zv_match* m)
{
    if (!m)
        return;
    // Clears all three lines and the VAR and split flags, so each call writes a complete fresh
    // set.
    m->ar_line[0] = 0;
    m->fourth_line[0] = 0;
    m->var_line[0] = 0;
    m->var_advised = 0;
    m->split_now = 0;
    zv_incident* inc = &m->incident;
    if (!inc->active) {
        advise_no_incident(m);
        return;
    }
    int kind = inc->kind;
    // Each draw is seeded from the whole minute and the incident kind, with different multipliers
    // so the four draws differ.
    int minute = (int)m->clock;
    advice_draws d;
    d.b1 = zv_sim_draw_decision((uint32_t)(19 * minute + 5 + kind * 37));
    d.b2 = zv_sim_draw_decision((uint32_t)(23 * minute + 17 + kind * 53));
    d.b3 = zv_sim_draw_decision((uint32_t)(29 * minute + 41 + kind * 71));
    d.b4 = zv_sim_draw_decision((uint32_t)(31 * minute + 67 + kind * 89));
    // Throw-ins and end-line calls split when b4 is at most 76; other kinds split when it is at
    // most 102.
    d.split = kind == ZV_INC_THROW_IN || kind == ZV_INC_END_LINE ? d.b4 <= 76 : d.b4 <= 102;
    d.high = d.b1 >= 128;
    // A higher ref_factor makes more b1 draws count as reliable, so the AR's read is right more
    // often.
    d.reliable = (float)d.b1 / 256.0f < m->ref_factor;
    d.in_box = inc->in_box == 1;
    // An assistant value of 1 maps to AR2, and anything else to AR1.
    d.ar = (inc->assistant == 1 ? 1 : 0) + 1;
    m->split_now = d.split;
    inc->split = d.split;
    // Each split between the officials adds 4 heat.
    if (d.split)
        heat_up(m, 4.0f);

    switch (kind) {
    case ZV_INC_THROW_IN:
    case ZV_INC_END_LINE:
        advise_out_of_play(m, inc, &d);
        break;
    case ZV_INC_OFFSIDE:
    case ZV_INC_TIGHT_ONSIDE:
        advise_offside(m, inc, &d);
        break;
    case ZV_INC_FAIR:
    case ZV_INC_CARELESS:
    case ZV_INC_RECKLESS:
    case ZV_INC_SERIOUS:
    case ZV_INC_DIVE:
        advise_challenge(m, inc, &d);
        break;
    case ZV_INC_GOAL:
        advise_goal(m, inc, &d);
        break;
    default:
        break;
    }
}

static void keep_flag_up(zv_match* m, int assistant)
{
    // Only lifts the timer back to 1.6 s once it has fallen under 0.8. Calling this every frame
    // keeps the flag up without constantly resetting it.
    int a = side_of(assistant);
    if (m->ar_flag_timer[a] < 0.8f)
        m->ar_flag_timer[a] = 1.6f;
}

static void routine_in_play(zv_match* m, int ar)
{
    // The assistant of the ball's half watches the side defending it.
    int d = m->teams[0].direction < 0 ? (ar == 2 ? 0 : 1) : (ar == 2 ? 1 : 0);
    int a = 1 - d;
    float off_line = defending_line(m, d);
    // The ball counts as on the touchline when its x is under 116 or over 672.
    int touchline = m->ball_x < 116.0f || m->ball_x > 672.0f;
    int on_shoulder = 0;
    for (int i = 1; i < ZV_TEAM_PLAYERS; i++) {
        const zv_match_player* p = &m->teams[a].players[i];
        // Any attacker within 16 units of the defending line, either way, counts as on the
        // shoulder.
        if (!p->off_pitch && p->y - off_line <= 16.0f && p->y - off_line >= -16.0f)
            on_shoulder = 1;
    }
    if (touchline)
        ar_says(m, "AR%d: BALL IN PLAY ON TOUCHLINE", ar);
    else if (on_shoulder && !m->offside_armed)
        ar_says(m, "AR%d: %s STRIKER ON SHOULDER", ar, m->teams[a].code);
    else if (on_shoulder)
        ar_says(m, "AR%d: WATCHING %s RUN ON LINE!", ar, m->teams[a].code);
    else
        ar_says(m, "AR%d: %s LINE CLEAR - ALL ONSIDE", ar, m->teams[d].code);

    // The 4th official's line takes the first case that applies: period over, added time
    // announced, a queued sub, view grade 0 or 1, heat above 68, the last three minutes of a half,
    // or else possession.
    if (m->time_up >= 2) {
        int end;
        const char* what;
        switch (m->period) {
        case 1:
            end = 45 + m->added_minutes;
            what = "HT";
            break;
        case 2:
            end = 90 + m->added_minutes;
            what = "FT";
            break;
        case 3:
            end = 105;
            what = "ET HT";
            break;
        default:
            end = 120;
            what = "FT";
            break;
        }
        // Within two minutes past the scheduled end the prompt says time up; after that it says
        // over time.
        if ((int)m->clock < end + 2)
            fourth_says(m, "4TH: TIME UP! BLOW %s [SPC]!", what);
        else
            fourth_says(m, "4TH: OVER TIME! BLOW %s [SPC]!", what);
    } else if (m->time_up == 1) {
        fourth_says(m, "4TH: BOARD +%d MIN ADDED TIME", m->added_minutes);
    } else if (m->teams[0].sub_queue_count > 0 || m->teams[1].sub_queue_count > 0) {
        int t = m->teams[0].sub_queue_count > 0 ? 0 : 1;
        fourth_says(m, "4TH: %s SUB WAITING NEXT OUT", m->teams[t].code);
    } else if (m->view_now == 0) {
        fourth_says(m, "4TH: PUSH UP! FAR FROM PLAY");
    } else if (m->view_now == 1) {
        fourth_says(m, "4TH: STEP WIDE - VIEW BLOCKED");
    } else if (m->heat > 68.0f) {
        fourth_says(m, "4TH: BENCHES HEATED - STAY CALM");
    } else if ((m->period == 1 && m->clock >= 42.0f) || (m->period == 2 && m->clock >= 87.0f)) {
        fourth_says(m, "4TH: PREPARE +%d MIN BOARD SOON", m->added_minutes);
    } else {
        // Possession goes to the holder's team when valid, otherwise to the last-touch team,
        // defaulting to side 0.
        int t = m->holder_team == 0 || m->holder_team == 1
                    ? m->holder_team
                    : (m->last_touch_team == 1 ? 1 : 0);
        fourth_says(m, "4TH: %s IN POSS - BENCHES CALM", m->teams[t].code);
    }

    float bx = m->ball_x - ZV_CENTRE_X;
    // The ball is in a box when it is inside the box width and beyond either box line, at either
    // end.
    int in_box = bx <= ZV_BOX_HALF_WIDTH && bx >= -ZV_BOX_HALF_WIDTH &&
                 (m->ball_y <= ZV_BOX_TOP_Y || m->ball_y >= ZV_BOX_BOTTOM_Y);
    if (in_box)
        var_says(m, "VAR: LIVE PENALTY BOX WATCH");
    else if (m->offside_armed == 1)
        var_says(m, "VAR: TRACKING OFFSIDE LINE...");
    else if (m->last_playon_age < 3.0f && m->last_playon_kind != 0)
        var_says(m, "VAR: SILENT CHECK COMPLETE - OK");
    else
        var_says(m, "VAR: ALL ANGLES CLEAR [V:CAM]");
}

// While an incident is open, only dead-ball prompts run. With none open, the three lines refresh
// every 0.45 s.
void zv_officials_restart_advice(zv_match* m, float dt)
{
    if (!m)
        return;
    const zv_incident* inc = &m->incident;
    if (inc->active) {
        if (inc->kind == ZV_INC_THROW_IN || inc->kind == ZV_INC_END_LINE) {
            keep_flag_up(m, inc->assistant);
            // The reminder to whistle appears only once the dead ball has lingered for 3.5 s.
            if (m->dead_ball_timer > 3.5f) {
                fourth_says(m, "4TH: BALL OUT! BLOW WHISTLE [SPC]");
                headline(m, "4TH: BALL OUT! BLOW [SPC]!");
                m->advice_show_timer = 1.5f;
            }
        } else if (inc->kind == ZV_INC_GOAL) {
            if (m->goal_check_kind == ZV_INC_OFFSIDE) {
                keep_flag_up(m, inc->assistant);
            } else if (m->goal_check_kind == 0 && m->dead_ball_timer > 3.5f) {
                fourth_says(m, "4TH: CONFIRM GOAL - BLOW [SPC]!");
                headline(m, "4TH: CONFIRM GOAL [SPC]!");
                m->advice_show_timer = 1.5f;
            }
        }
        return;
    }
    m->advice_timer -= dt;
    // Waits for the timer unless one of the three lines is empty, in which case it refreshes at
    // once.
    if (m->advice_timer > 0.0f && m->ar_line[0] && m->fourth_line[0] && m->var_line[0])
        return;
    m->advice_timer = 0.45f;

    // AR2 covers a ball in the bottom half (y at or past halfway), AR1 the top.
    int ar = m->ball_y >= ZV_HALFWAY_Y ? 2 : 1;
    int state = m->state;
    int pen_waiting = m->pen_stage == 0 && m->restart_whistle == 0;
    int fk_waiting = m->fk_direct && m->fk_stage == 0 && m->restart_whistle == 0;
    if (state == ZV_STATE_KICKOFF) {
        ar_says(m, "AR1/2: LINES CLEAR - READY");
        const char* code = m->teams[side_of(m->kickoff_team)].code;
        if (m->clock < 0.5f)
            fourth_says(m, "4TH: %s KO SET - BLOW [SPC]!", code);
        else
            fourth_says(m, "4TH: RESTART %s - BLOW [SPC]!", code);
        var_says(m, "VAR: COMMS CHECK OK - ONLINE");
    } else if ((state == ZV_STATE_PENALTY || state == ZV_STATE_SHOOTOUT) && pen_waiting) {
        ar_says(m, "AR%d: GK ON GOAL LINE - READY", ar);
        fourth_says(m, "4TH: BOX CLEAR - BLOW PEN [SPC]");
        var_says(m, "VAR: WATCHING GK & ENCROACH");
    } else if (state == ZV_STATE_FREE_KICK && fk_waiting) {
        ar_says(m, "AR%d: OFFSIDE LINE SET - READY", ar);
        fourth_says(m, "4TH: WALL AT 10 YDS - BLOW [SPC]");
        var_says(m, "VAR: MONITORING WALL & BOX");
    } else if ((state >= ZV_STATE_THROW_IN && state <= ZV_STATE_OFFSIDE_FK) ||
               state == ZV_STATE_SHOOTOUT) {
        ar_says(m, "AR%d: %s RESTART SPOT OK", ar, m->teams[side_of(m->restart_team)].code);
        if (m->teams[0].sub_queue_count > 0 || m->teams[1].sub_queue_count > 0)
            fourth_says(m, "4TH: SUBS READY AT STOPPAGE");
        else
            fourth_says(m, "4TH: RESTART LIVE - WATCH BOX");
        var_says(m, "VAR: MONITORING SET PIECE");
    } else if (state == ZV_STATE_BREAK || state == ZV_STATE_GOAL ||
               state == ZV_STATE_SUB_PAUSE || state == ZV_STATE_STOPPAGE) {
        ar_says(m, "AR1/2: HOLDING POSITIONS");
        if (state == ZV_STATE_BREAK)
            fourth_says(m, "4TH: INTERVAL - PREPARE NEXT");
        else if (state == ZV_STATE_GOAL)
            fourth_says(m, "4TH: GOAL LOGGED - TO CENTER");
        else if (state == ZV_STATE_SUB_PAUSE)
            fourth_says(m, "4TH: BOARD UP - SUBS ONGOING");
        else
            fourth_says(m, "4TH: CONTROLLING PLAYERS");
        var_says(m, "VAR: STANDING BY");
    } else {
        routine_in_play(m, ar);
    }
}

static void append_decision(zv_match* m, int kind, int verdict, int points, const char* text)
{
    // Once the log is full, new entries are dropped silently.
    if (m->decision_count < 0 || m->decision_count >= ZV_MAX_DECISIONS)
        return;
    zv_ref_decision* d = &m->decisions[m->decision_count++];
    // Minutes are logged one-based: a clock of 0.0–0.99 logs minute 1.
    d->minute = (int)m->clock + 1;
    d->kind = kind;
    d->verdict = verdict;
    d->points = points;
    // %.43s keeps the copied text within the entry's buffer.
    snprintf(d->text, sizeof(d->text), "%.43s", text ? text : "");
}

void zv_ref_log_decision(zv_match* m, const zv_incident* incident, int reviewed, int kind,
                         int verdict, int points, const char* text)
{
    if (!m)
        return;
    char line[48];
    snprintf(line, sizeof(line), "%.43s", text ? text : "");
    if (incident && incident->active) {
        // A right call gains 2 with view grade 3. It loses 2 with grade 0 unless it was reviewed.
        // It gains 3 more, tagged [SPLIT], when the officials split. A wrong call loses 3 from far
        // and 2 when blocked.
        if (verdict == 0) {
            if (incident->view == 3)
                points += 2;
            else if (incident->view == 0 && !reviewed)
                points -= 2;
            if (incident->split) {
                points += 3;
                // The text is cut to 28 characters so the tag still fits in the 48-byte line.
                snprintf(line, sizeof(line), "%.28s [SPLIT]", text ? text : "");
            }
        } else if (incident->view == 0) {
            points -= 3;
            snprintf(line, sizeof(line), "%.28s [FAR]", text ? text : "");
        } else if (incident->view == 1) {
            points -= 2;
            snprintf(line, sizeof(line), "%.28s [BLK]", text ? text : "");
        }
    }
    // The tallies count every judged decision, also once the log is full.
    if (verdict == 0)
        m->decisions_right++;
    else
        m->decisions_wrong++;
    // Appended after the tallies and adjustments, so the stored points include the view and split
    // changes.
    append_decision(m, kind, verdict, points, line);
    // Verdict 1 heats the match by 14; any other verdict calms it.
    if (verdict == 1)
        heat_up(m, 14.0f);
    else
        heat_calm(m);
    // The crowd boos a wrong call worth -10 or less.
    if (verdict == 1 && points <= -10)
        zv_sfx_play(6, 0.72f);
}

void zv_ref_judge_missed(zv_match* m)
{
    if (!m)
        return;
    zv_incident* inc = &m->incident;
    int kind = inc->kind;
    // Dead-ball and goal incidents are not judged here, but play-on calls for them are refused
    // upstream.
    if (kind == ZV_INC_THROW_IN || kind == ZV_INC_END_LINE || kind == ZV_INC_GOAL)
        return;
    // These kinds are remembered as the last play-on. For three seconds afterwards,
    // routine_in_play shows the VAR's silent check.
    if (kind >= ZV_INC_CARELESS && kind <= ZV_INC_TIGHT_ONSIDE) {
        m->last_playon_kind = kind;
        m->last_playon_team = inc->team;
        m->last_playon_player = inc->player;
        m->last_playon_age = 0.0f;
    }
    struct missed_row {
        int verdict, points;
        const char* text;
        int heat;       // -1 calm, 0 unchanged, 1 up by 10 with a boo
    };
    // Indexed directly by kind for kinds ZV_INC_FAIR through ZV_INC_TIGHT_ONSIDE. Verdict 2 marks
    // a missed infringement and counts toward decisions_missed, not decisions_wrong.
    static const missed_row rows[8] = {
        {0, 0, "", 0},
        {0, 4, "CLEAN TACKLE -> PLAY ON", -1},
        {2, -6, "MISSED FOUL (NO WHISTLE)", 0},
        {2, -10, "MISSED RECKLESS FOUL!", 1},
        {2, -20, "MISSED SERIOUS RED FOUL!", 1},
        {0, 7, "BOX DIVE -> WAVED PLAY ON", -1},
        {2, -10, "MISSED OFFSIDE CALL!", 1},
        {0, 6, "TIGHT ONSIDE -> PLAY ON", -1},
    };
    if (kind >= ZV_INC_FAIR && kind <= ZV_INC_TIGHT_ONSIDE) {
        const missed_row* r = &rows[kind];
        if (r->verdict == 0)
            m->decisions_right++;
        else
            m->decisions_missed++;
        append_decision(m, kind, r->verdict, r->points, r->text);
        if (r->heat < 0) {
            heat_calm(m);
        } else if (r->heat > 0) {
            heat_up(m, 10.0f);
            zv_sfx_play(6, 0.55f);
        }
    }
    // Closes the incident and zeroes advice_timer so the next frame refreshes the lines.
    inc->active = 0;
    m->advice_timer = 0.0f;
}

void zv_ref_play_on(zv_match* m)
{
    if (!m || !m->referee_mode || m->state != ZV_STATE_PLAY || !m->incident.active)
        return;
    int kind = m->incident.kind;
    // A dead ball or goal cannot be waved on. The call is refused with a prompt, and the incident
    // stays open.
    if (kind == ZV_INC_THROW_IN || kind == ZV_INC_END_LINE || kind == ZV_INC_GOAL) {
        snprintf(m->fourth_line, sizeof(m->fourth_line), "4TH: BALL DEAD! MUST WHISTLE [SPC]");
        snprintf(m->banner, sizeof(m->banner), "BALL OUT OF PLAY!");
        snprintf(m->hint, sizeof(m->hint), "BLOW WHISTLE TO DECIDE");
        m->banner_timer = 1.1f;
        return;
    }
    zv_ref_judge_missed(m);
    snprintf(m->banner, sizeof(m->banner), "PLAY ON!");
    snprintf(m->hint, sizeof(m->hint), "ADVANTAGE WAVED");
    m->banner_timer = 0.9f;
}

// Preselects the call on the review menu from the open incident.
static void preselect_call(zv_match* m)
{
    m->review_kind = 0;
    m->review_menu = 0;
    m->review_call = 0;
    const zv_incident* inc = &m->incident;
    // Only a dead ball or a goal changes the menu; every other incident keeps the whistle
    // menu (kind 0) with its call under the cursor.
    if (!inc->active) {
        // With no incident, the cursor sits on call 4 (end the period) once time_up is above 1,
        // otherwise on call 0 (play on).
        m->review_call = m->time_up > 1 ? 4 : 0;
        return;
    }
    switch (inc->kind) {
    case ZV_INC_THROW_IN:
    case ZV_INC_END_LINE:
        m->review_kind = 1;
        m->review_call = inc->signalled_team;
        break;
    case ZV_INC_GOAL:
        m->review_kind = 2;
        // On the goal menu, call 1 disallows for offside, 2 disallows for a foul, and 0 awards the
        // goal.
        if (m->goal_check_kind == ZV_INC_OFFSIDE || m->goal_check_kind == ZV_INC_TIGHT_ONSIDE)
            m->review_call = 1;
        else if (m->goal_check_kind >= ZV_INC_CARELESS && m->goal_check_kind <= ZV_INC_SERIOUS)
            m->review_call = 2;
        break;
    case ZV_INC_OFFSIDE:
    case ZV_INC_TIGHT_ONSIDE:
        m->review_call = 3;
        break;
    case ZV_INC_CARELESS:
    case ZV_INC_RECKLESS:
    case ZV_INC_SERIOUS:
    case ZV_INC_DIVE:
        // Call 1 is a foul against team 0 and call 2 against team 1, because judge_foul takes call
        // - 1 as the fouling side.
        m->review_call = inc->team == 0 ? 1 : 2;
        break;
    default:
        break;
    }
}

int zv_ref_open_review(zv_match* m)
{
    if (!m || m->referee_mode != 1)
        return 0;
    if (m->state != ZV_STATE_PLAY && m->state != ZV_STATE_WHISTLE)
        return 0;
    // At least six replay frames are needed before a review can open.
    if (m->replay_count < 6)
        return 0;
    if (m->state == ZV_STATE_PLAY) {
        preselect_call(m);
        zv_officials_advise(m);
        // Reselected after the advice, because a split may have rewritten signalled_team.
        if (m->review_kind == 1)
            m->review_call = m->incident.signalled_team;
    }

    int n = m->replay_count > ZV_REPLAY_FRAMES ? ZV_REPLAY_FRAMES : m->replay_count;
    int len, key;
    float playhead;
    const zv_incident* inc = &m->incident;
    int offside_open = inc->active && (inc->kind == ZV_INC_OFFSIDE ||
                                       inc->kind == ZV_INC_TIGHT_ONSIDE ||
                                       (inc->kind == ZV_INC_GOAL &&
                                        (m->goal_check_kind == ZV_INC_OFFSIDE ||
                                         m->goal_check_kind == ZV_INC_TIGHT_ONSIDE)));
    // Offside reviews with evidence frame the window around it. age is how many frames ago the
    // evidence was captured. A stale or future age falls back to the last 68 frames. Example: n
    // 100 and age 10 give len 48, key 37 and playhead 32.
    if (offside_open && m->offside_evidence_total != 0) {
        len = n;
        int age = m->replay_frames_total - m->offside_evidence_total;
        if (age < 0 || age >= len - 2) {
            len = len < 68 ? len : 68;
            key = n <= 20 ? len / 2 : len - 18;
        } else {
            int want = age + 20 > 48 ? age + 20 : 48;
            len = len < want ? len : want;
            key = len - 1 - age;
            if (key < 2)
                key = 2;
            if (key >= len - 2)
                key = len - 3;
        }
        playhead = key > 5 ? (float)(key - 5) : 0.0f;
    } else {
        // Default window: the last 72 frames at most, key frame 12 from the end, playhead 36 from
        // the end. Example: n 100 gives len 72, key 60 and playhead 36.
        len = n < 72 ? n : 72;
        key = n <= 12 ? len / 2 : len - 12;
        playhead = n > 36 ? (float)(len - 36) : 0.0f;
    }
    m->replay_window_len = len;
    // Window start in the replay ring: len frames behind the head, wrapped.
    m->replay_window_start = (m->replay_head - len + ZV_REPLAY_FRAMES) % ZV_REPLAY_FRAMES;
    m->replay_key_frame = key;
    m->replay_playhead = playhead;
    m->review_paused = 0;
    m->review_speed_index = 0;
    // Only the first opening per incident counts. Opening a review with no incident adds 6 heat.
    if (!m->incident_reviewed) {
        m->incident_reviewed = 1;
        m->review_count++;
        if (!inc->active) {
            float heat = m->heat + 6.0f;
            m->heat = heat > 100.0f ? 100.0f : (heat < 0.0f ? 0.0f : heat);
        }
    }
    m->state = ZV_STATE_VAR;
    m->ref_whistle_timer = 0.6f;
    zv_sfx_play(0, 0.72f);
    return 1;
}

void zv_ref_close_review(zv_match* m)
{
    if (!m || m->state != ZV_STATE_VAR)
        return;
    m->state = ZV_STATE_WHISTLE;
}

void zv_ref_review_scrub(zv_match* m, float frames)
{
    if (!m || m->state != ZV_STATE_VAR || m->replay_window_len < 2)
        return;
    m->review_paused = 1;
    float p = m->replay_playhead + frames;
    float last = (float)(m->replay_window_len - 1);
    // The negated test also sends NaN to 0, and p is clamped to the window.
    m->replay_playhead = !(p >= 0.0f) ? 0.0f : (p > last ? last : p);
}

void zv_ref_review_toggle_pause(zv_match* m)
{
    if (!m || m->state != ZV_STATE_VAR)
        return;
    m->review_paused = 1 - m->review_paused;
}

void zv_ref_review_cycle_speed(zv_match* m, int step)
{
    if (!m || m->state != ZV_STATE_VAR)
        return;
    // Reduced modulo 3 on both sides so that no step, however large, leaves a negative index.
    int index = (m->review_speed_index % 3 + step % 3 + 6) % 3;
    m->review_speed_index = index;
    m->review_paused = 0;
}

// ---------------------------------------------------------------------------
// Judging the referee's call

// A decision judged without an incident to compare with: no view or split adjustments.
static void log_direct(zv_match* m, int verdict, int points, const char* text, int boo)
{
    if (verdict == 0) {
        m->decisions_right++;
        heat_calm(m);
    } else {
        m->decisions_wrong++;
        heat_up(m, 14.0f);
    }
    append_decision(m, 0, verdict, points, text);
    if (boo)
        zv_sfx_play(6, 0.72f);
}

static void raise_flag(zv_match* m, int assistant, int pose, float time)
{
    assistant = side_of(assistant);
    m->ar_flag_pose[assistant] = pose;
    m->ar_flag_timer[assistant] = time;
}

// The offside line the incident replay shows, with the defending side's second-deepest
// player standing in when the pass left no evidence.
static void fill_offside_line(zv_match* m, int defending, float spot_y)
{
    // Evidence values of 1 or less count as absent.
    float line = m->offside_evidence_line;
    m->call_focus[2] = line > 1.0f ? line : defending_line(m, defending);
    m->call_focus[3] = m->offside_evidence_y > 1.0f ? m->offside_evidence_y : spot_y;
    m->call_snapshot_frame = m->offside_replay_frame;
    m->call_snapshot_total =
        m->offside_evidence_total != 0 ? m->offside_evidence_total : m->offside_replay_total;
}

static void judge_goal_check(zv_match* m, const zv_incident* inc, int reviewed, int linked,
                             int call)
{
    int s = side_of(inc->team), d = 1 - s;
    float sx = ZV_CENTRE_X;
    // The restart spot is on the centre x, at y 1034 or 130 depending on the scoring side's
    // direction.
    float sy = m->teams[s].direction >= 0 ? 1034.0f : 130.0f;
    int foul_link = linked >= ZV_INC_CARELESS && linked <= ZV_INC_SERIOUS;
    // Call 1 disallows for offside, call 2 for a foul, and any other call awards the goal. Each
    // choice is scored against linked.
    if (call == 1) {
        if (linked == ZV_INC_OFFSIDE)
            zv_ref_log_decision(m, inc, reviewed, inc->kind, 0, 14, "OFFSIDE GOAL DISALLOWED!");
        else
            zv_ref_log_decision(m, inc, reviewed, inc->kind, 1, -18,
                                "DISALLOWED VALID GOAL (OFFS)!");
        m->teams[s].offsides++;
        // The flag goes to the assistant picked by the scoring side's direction.
        raise_flag(m, m->teams[s].direction >= 0 ? 1 : 0, 1, 3.8f);
        fill_offside_line(m, d, sy);
        zv_sim_award_call(m, 5, ZV_STATE_OFFSIDE_FK, d, sx, sy, "OFFSIDE!", "GOAL DISALLOWED!",
                          "OFFSIDE IN BUILDUP", s, inc->player, d, -1, 0, sx, sy);
    } else if (call == 2) {
        if (foul_link)
            zv_ref_log_decision(m, inc, reviewed, inc->kind, 0, 14, "FOUL GOAL DISALLOWED!");
        else
            zv_ref_log_decision(m, inc, reviewed, inc->kind, 1, -16,
                                "DISALLOWED VALID GOAL (FOUL)!");
        m->teams[s].fouls++;
        zv_sim_award_call(m, 1, ZV_STATE_FREE_KICK, d, sx, sy, "FREE KICK", "GOAL DISALLOWED!",
                          "ATTACKING FOUL IN BUILDUP", s, inc->player, d, -1, 0, sx, sy);
    } else {
        if (linked == ZV_INC_OFFSIDE)
            zv_ref_log_decision(m, inc, reviewed, inc->kind, 1, -18, "ALLOWED OFFSIDE GOAL!");
        else if (foul_link)
            zv_ref_log_decision(m, inc, reviewed, inc->kind, 1, -16, "ALLOWED FOUL BUILDUP GOAL!");
        else if (linked == ZV_INC_TIGHT_ONSIDE)
            zv_ref_log_decision(m, inc, reviewed, inc->kind, 0, 10, "TIGHT ONSIDE GOAL AWARDED");
        else
            zv_ref_log_decision(m, inc, reviewed, inc->kind, 0, 6, "VALID GOAL AWARDED");
        zv_sim_goal_scored(m, s);
    }
}

static void judge_ball_out(zv_match* m, const zv_incident* inc, int reviewed, int call)
{
    // Call 0 gives the ball to team 0, and any other call to team 1.
    int a = call != 0 ? 1 : 0;
    // The call is right when the chosen team is the incident's other_team.
    int right = a == inc->other_team;
    const char* name = m->teams[a].name;
    if (inc->kind == ZV_INC_END_LINE) {
        if (right)
            zv_ref_log_decision(m, inc, reviewed, inc->kind, 0, 4, "ENDLINE CALL CORRECT");
        else
            zv_ref_log_decision(m, inc, reviewed, inc->kind, 1, -6, "WRONG CORNER/GOAL KICK");
        int top = inc->top_line != 0;
        int defender = top ? (m->teams[0].direction > 0 ? 0 : 1)
                           : (m->teams[0].direction < 0 ? 0 : 1);
        if (a == defender) {
            float gy = top ? 122.0f : 1042.0f;
            raise_flag(m, inc->assistant, 5, 3.6f);
            zv_sim_award_call(m, 8, ZV_STATE_GOAL_KICK, a, ZV_CENTRE_X, gy, "GOAL KICK",
                              "GOAL KICK", name, -1, -1, -1, -1, 0, ZV_CENTRE_X, gy);
        } else {
            // The corner is taken on the side of the pitch where the ball went out.
            float cx = inc->x < ZV_CENTRE_X ? 90.0f : 698.0f;
            float cy = top ? 98.0f : 1066.0f;
            m->teams[a].corners++;
            raise_flag(m, inc->assistant, 4, 3.6f);
            zv_sim_award_call(m, 7, ZV_STATE_CORNER, a, cx, cy, "CORNER KICK", "CORNER KICK", name,
                              -1, -1, -1, -1, 0, cx, cy);
        }
        return;
    }
    if (right)
        zv_ref_log_decision(m, inc, reviewed, inc->kind, 0, 4, "THROW-IN CORRECT");
    else
        zv_ref_log_decision(m, inc, reviewed, inc->kind, 1, -6, "WRONG THROW-IN TEAM");
    float tx = inc->x >= ZV_CENTRE_X ? 700.0f : 88.0f;
    float ty = flt_clamp(inc->y, 106.0f, 1058.0f);
    // Flag pose 2 or 3 points toward the team given the throw.
    raise_flag(m, inc->assistant, 2 + a, 3.6f);
    zv_sim_award_call(m, 6, ZV_STATE_THROW_IN, a, tx, ty, "THROW IN", "THROW-IN", name, -1, -1, -1,
                      -1, 0, tx, ty);
}

static void judge_play_on(zv_match* m, const zv_incident* inc)
{
    if (!inc->active) {
        log_direct(m, 1, -6, "PHANTOM WHISTLE -> RESUMED", 0);
    } else {
        // zv_ref_judge_decision already cleared m->incident.active. The copy is written back
        // because zv_ref_judge_missed reads and closes m->incident.
        m->incident = *inc;
        zv_ref_judge_missed(m);
    }
    m->state = ZV_STATE_PLAY;
    snprintf(m->banner, sizeof(m->banner), "PLAY ON!");
    m->hint[0] = 0;
    m->banner_timer = 0.85f;
}

static void judge_offside(zv_match* m, const zv_incident* inc, int reviewed)
{
    // Without an incident, the free kick is taken where the ball is, clamped inside the pitch.
    float sx = flt_clamp(m->ball_x, 100.0f, 688.0f);
    float sy = flt_clamp(m->ball_y, 108.0f, 1056.0f);
    int half = sy >= ZV_HALFWAY_Y ? 1 : 0;
    int fk_team, off_team, off_player = -1;
    if (inc->active && (inc->kind == ZV_INC_OFFSIDE || inc->kind == ZV_INC_TIGHT_ONSIDE)) {
        if (inc->kind == ZV_INC_OFFSIDE)
            zv_ref_log_decision(m, inc, reviewed, inc->kind, 0, 8, "OFFSIDE CORRECTLY CALLED");
        else
            zv_ref_log_decision(m, inc, reviewed, inc->kind, 1, -12,
                                "WRONG OFFSIDE (WAS ONSIDE!)");
        fk_team = side_of(inc->other_team);
        off_team = side_of(inc->team);
        off_player = inc->player;
        sx = inc->x;
        sy = inc->y;
    } else {
        log_direct(m, 1, -12, "BAD OFFSIDE WHISTLE!", 1);
        // An offside whistled with no incident is charged to the last-touch team.
        off_team = side_of(m->last_touch_team);
        fk_team = 1 - off_team;
    }
    m->teams[off_team].offsides++;
    // The flag goes to the assistant for the half where the spot lies.
    raise_flag(m, half, 1, 3.8f);
    fill_offside_line(m, fk_team, sy);
    const char* caption = "";
    if (off_player >= 0 && off_player < ZV_TEAM_PLAYERS)
        caption = m->teams[off_team].players[off_player].name;
    zv_sim_award_call(m, 5, ZV_STATE_OFFSIDE_FK, fk_team, sx, sy, "OFFSIDE!", "OFFSIDE CALLED!",
                      caption, off_team, off_player, fk_team, -1, 0, sx, sy);
}

struct foul_verdict {
    int verdict, points;
    const char* text;
};

// What a foul call against side f is worth, for the incident as it really was.
static foul_verdict foul_call_value(const zv_incident* inc, int f, int card, int penalty)
{
    // True when f, the side the call penalises, is the incident's team. For a dive that is the
    // diver.
    int offended = inc->team == f;
    switch (inc->kind) {
    case ZV_INC_FAIR:
        return penalty ? foul_verdict{1, -18, "CLEAN TACKLE -> BAD PENALTY!"}
                       : foul_verdict{1, -10, "CLEAN TACKLE -> WRONG FOUL!"};
    case ZV_INC_DIVE:
        if (offended) {
            if (card == 1)
                return {0, 14, "DIVE CAUGHT & BOOKED!"};
            if (card == 0)
                return {0, 8, "DIVE CAUGHT (NO CARD)"};
            return {1, -8, "DIVE -> RED TOO HARSH!"};
        }
        return penalty ? foul_verdict{1, -24, "FOOLED BY BOX DIVE (PENALTY)!"}
                       : foul_verdict{1, -14, "FOOLED BY SIMULATION!"};
    case ZV_INC_CARELESS:
        if (!offended)
            break;
        if (card == 0)
            return {0, 8, "FOUL CALL SPOT ON"};
        return card == 1 ? foul_verdict{1, -5, "HARSH YELLOW ON SOFT FOUL"}
                         : foul_verdict{1, -14, "BAD RED ON SOFT FOUL!"};
    case ZV_INC_RECKLESS:
        if (!offended)
            break;
        if (card == 1)
            return {0, 10, "RECKLESS FOUL -> YELLOW OK"};
        return card == 0 ? foul_verdict{1, -6, "FOUL OK, MISSED YELLOW"}
                         : foul_verdict{1, -10, "HARSH RED (WAS YELLOW)"};
    case ZV_INC_SERIOUS:
        if (!offended)
            break;
        if (card == 2)
            return {0, 14, "SERIOUS FOUL -> RED SPOT ON!"};
        return card == 1 ? foul_verdict{1, -10, "LENIENT: NEEDED RED CARD!"}
                         : foul_verdict{1, -16, "MISSED CLEAR RED CARD!"};
    default:
        return {1, -10, "WRONG CALL ON INCIDENT"};
    }
    // Careless, reckless and serious fouls called against the other side end here.
    return {1, -16, "FOUL CALLED ON WRONG TEAM!"};
}

static void judge_foul(zv_match* m, const zv_incident* inc, int reviewed, int f, int card)
{
    int g = 1 - f;
    zv_team* ft = &m->teams[f];
    int offender = -1;
    float best = 0.0f;
    // The offender defaults to the outfielder nearest the ball, or slot 1 if none. The incident's
    // player overrides when the call is against the incident's team.
    for (int i = 1; i < ZV_TEAM_PLAYERS; i++) {
        const zv_match_player* p = &ft->players[i];
        if (p->off_pitch)
            continue;
        float dx = p->x - m->ball_x, dy = p->y - m->ball_y;
        float d2 = dx * dx + dy * dy;
        if (offender < 0 || d2 < best) {
            offender = i;
            best = d2;
        }
    }
    if (offender < 0)
        offender = 1;
    if (inc->active && inc->team == f && inc->player > 0 && inc->player < ZV_TEAM_PLAYERS)
        offender = inc->player;
    int fouled = -1;
    if (inc->active && inc->other_team == g && inc->other_player >= 1 &&
        inc->other_player < ZV_TEAM_PLAYERS)
        fouled = inc->other_player;

    float sx = inc->active ? inc->x : m->ball_x;
    float sy = inc->active ? inc->y : m->ball_y;
    float dx = sx - ZV_CENTRE_X;
    // The box checked is the one the penalised side defends, chosen by its direction.
    int in_own_box = ft->direction < 0 ? sy >= ZV_BOX_BOTTOM_Y : sy <= ZV_BOX_TOP_Y;
    int penalty = dx <= ZV_BOX_HALF_WIDTH && dx >= -ZV_BOX_HALF_WIDTH && in_own_box;

    if (!inc->active) {
        if (penalty)
            log_direct(m, 1, -20, "PHANTOM PENALTY CALLED!", 1);
        else
            log_direct(m, 1, -10, "PHANTOM FOUL CALLED!", 1);
    } else {
        foul_verdict v = foul_call_value(inc, f, card, penalty);
        zv_ref_log_decision(m, inc, reviewed, inc->kind, v.verdict, v.points, v.text);
    }

    // The call stands, right or wrong.
    ft->fouls++;
    // Each foul call adds a minute of stoppage time, capped at 2, 3 or 4 by match length.
    int cap = m->length_minutes <= 3 ? 2 : (m->length_minutes <= 5 ? 3 : 4);
    if (m->added_minutes < cap)
        m->added_minutes++;
    char text[48];
    text[0] = 0;
    // The card actually shown comes back from the booking. Out-of-range values count as no card.
    int shown = zv_sim_book_player(m, f, offender, card, sx, sy, text);
    if (shown < 0 || shown > 2)
        shown = 0;
    if (penalty) {
        zv_sim_award_call(m, 4, ZV_STATE_PENALTY, g, sx, sy, "PENALTY!", "PENALTY AWARDED!", text,
                          f, offender, g, fouled, shown, sx, sy);
        return;
    }
    // Banners are indexed by the card shown: 0 none, 1 yellow, 2 red.
    static const char* const banners[3] = {"FOUL CALLED!", "YELLOW CARD!", "RED CARD!"};
    float kx = flt_clamp(sx, 96.0f, 692.0f), ky = flt_clamp(sy, 106.0f, 1058.0f);
    zv_sim_award_call(m, 1 + shown, ZV_STATE_FREE_KICK, g, kx, ky, "FREE KICK", banners[shown],
                      text, f, offender, g, fouled, shown, sx, sy);
}

static void set_break(zv_match* m, float length, const char* banner, const char* hint,
                      float banner_time)
{
    m->state = ZV_STATE_BREAK;
    m->state_timer = length;
    snprintf(m->banner, sizeof(m->banner), "%s", banner);
    snprintf(m->hint, sizeof(m->hint), "%s", hint);
    m->banner_timer = banner_time;
}

static void judge_period_end(zv_match* m, const zv_incident* inc)
{
    float end;
    switch (m->period) {
    case 1:
        end = 45.0f + (float)m->added_minutes;
        break;
    case 2:
        end = 90.0f + (float)m->added_minutes;
        break;
    case 3:
        end = 105.0f;
        break;
    default:
        end = 120.0f;
        break;
    }
    if (inc->active) {
        m->incident = *inc;
        zv_ref_judge_missed(m);
    }
    // A whistle from 0.15 minutes early to 3 minutes late counts as right.
    if (m->clock < end - 0.15f)
        log_direct(m, 1, -6, "BLEW PERIOD TOO EARLY!", 0);
    else if (m->clock > end + 3.0f)
        log_direct(m, 1, -5, "LATE PERIOD WHISTLE!", 0);
    else
        log_direct(m, 0, 4, "PERIOD TIMING SPOT ON", 0);
    m->time_up = 0;
    m->ref_whistle_timer = 1.0f;
    zv_sfx_play(1, 0.9f);

    int level = m->teams[0].goals == m->teams[1].goals;
    switch (m->period) {
    case 1:
        m->clock = 45.0f;
        set_break(m, 2.6f, "HALF TIME", "", 2.5f);
        break;
    case 2:
        m->clock = 90.0f;
        // A level cup tie at 90 minutes goes to extra time; otherwise the match ends.
        if (m->cup_tie && level)
            set_break(m, 2.4f, "EXTRA TIME!", "DRAW AT 90'", 2.3f);
        else
            zv_sim_full_time(m, "FULL TIME");
        break;
    case 3:
        m->clock = 105.0f;
        set_break(m, 1.8f, "ET HALF TIME", "", 1.7f);
        break;
    default:
        m->clock = 120.0f;
        // Level after 120 minutes starts a shoot-out from round 0, with side 0 kicking first.
        if (!level) {
            zv_sim_full_time(m, "FULL TIME (AET)");
        } else {
            m->shootout_round = 0;
            zv_sim_setup_penalty(m, 1, 0);
        }
        break;
    }
}

void zv_ref_judge_decision(zv_match* m, int call, int card)
{
    if (!m || m->referee_mode != 1 || m->state != ZV_STATE_WHISTLE)
        return;
    // Copies the incident before clearing it so the judges see the state at the whistle. An
    // inactive copy is zeroed so no stale fields are read.
    zv_incident inc = m->incident;
    if (!inc.active)
        memset(&inc, 0, sizeof(inc));
    int reviewed = m->incident_reviewed;
    int linked = m->goal_check_kind;
    m->incident.active = 0;
    m->review_menu = 0;
    m->review_call = 0;
    m->var_advised = 0;
    m->incident_reviewed = 0;
    m->split_now = 0;
    m->dead_ball_timer = 0.0f;
    m->goal_check_kind = 0;
    m->advice_timer = 0.0f;
    // Card is clamped to 0 (none), 1 (yellow) or 2 (red).
    card = card < 0 ? 0 : (card > 2 ? 2 : card);

    // review_kind, set when the menu opened, routes to the goal or ball-out judge before call is
    // read.
    if (m->review_kind == 2) {
        judge_goal_check(m, &inc, reviewed, linked, call);
        return;
    }
    if (m->review_kind == 1) {
        judge_ball_out(m, &inc, reviewed, call);
        return;
    }
    // On the whistle menu, calls 1 and 2 are fouls by team 0 and team 1, 3 is offside, 4 ends the
    // period, and anything else is play on.
    switch (call) {
    case 1:
    case 2:
        judge_foul(m, &inc, reviewed, call - 1, card);
        break;
    case 3:
        judge_offside(m, &inc, reviewed);
        break;
    case 4:
        judge_period_end(m, &inc);
        break;
    default:
        judge_play_on(m, &inc);
        break;
    }
}
