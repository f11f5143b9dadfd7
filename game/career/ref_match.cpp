// ref_match.cpp -- an accepted assignment becomes a referee-mode match; at full time the
// decision log, the positioning samples and the crowd pressure give the grade, and a career
// match moves points, trust, fitness, the counters, the badge and the season on.
#include "game/career/referee.h"

#include <cstdio>
#include <cstring>

#include "game/career/calendar.h"
#include "game/career/matchday.h"
#include "game/sim/match.h"
#include "game/sim/setup.h"
#include "game/world/world.h"

// Clamps v into lo..hi. Points, trust, fitness, counts and the byte and 16-bit record fields all
// go through it.
static int ref_clampi(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Returns with nothing changed when a pointer is null or the slot is not below both board_count
// and the board array size. Otherwise the slot becomes c->chosen, and the match is set up from
// that fixture, its conditions and the referee's state.
void zv_ref_setup_match(zv_ref_career* c, const zv_world* w, int assignment, zv_match* m)
{
    if (!c || !w || !m || assignment < 0 || assignment >= c->board_count ||
        assignment >= ZV_REF_BOARD)
        return;
    c->chosen = assignment;
    const zv_ref_assignment* a = &c->board[assignment];
    zv_sim_init_referee(m, w, a->home, a->away, a->confed, a->klass, a->factor, c->match_length);
    zv_sim_set_conditions(m, a->weather, a->hour, a->minute);
    m->carry_condition = 1;
    // Fixture class 4 gives level 3, class 3 gives level 2, and any lower class gives 1.
    m->competition_level = a->klass == 4 ? 3 : a->klass == 3 ? 2 : 1;
    int evening = m->kickoff_hour >= 19;
    // Crowd size comes from the class plus an evening bonus, with snow taking 5 and a cap of 100.
    // Class 4 in the evening gives 28 + 77 = 105, cut to 100. Class 1 in the afternoon in snow
    // gives 7 + 72 - 5 = 74.
    int attendance = 7 * a->klass + (evening ? 77 : 72);
    if (m->weather == ZV_WEATHER_SNOW)
        attendance -= 5;
    m->attendance_pct = attendance < 100 ? attendance : 100;
    m->home_support = 68;
    // Lower trust means a hotter crowd. Trust 50 in the afternoon gives 28. Trust 10 in the
    // evening gives 40 * 0.28 + 28 + 4 = 43.2, clamped to 42. Trust 100 in the afternoon gives -14
    // + 28 = 14.
    float heat = (float)(50 - c->trust) * 0.28f + 28.0f + (evening ? 4.0f : 0.0f);
    m->heat = heat < 8.0f ? 8.0f : heat > 42.0f ? 42.0f : heat;
    // Fitness of 0 or below leaves ref_stamina as the sim set-up left it. Fitness of 60 or below
    // gives a floor of 0.6, and higher fitness maps straight across, so 85 gives 0.85.
    if (c->fitness > 0) {
        float stamina = (float)c->fitness / 100.0f;
        m->ref_stamina = c->fitness <= 60 ? 0.6f : stamina > 1.0f ? 1.0f : stamina;
    }
}

// Runs at most once per match, because ref_graded is set at the end. Non-referee matches are
// ignored. The function produces both the 0..10 grade and the points change.
void zv_ref_grade_match(zv_match* m)
{
    if (!m || !m->referee_mode || m->ref_graded)
        return;
    // The logged count is clamped to the array size, so a bad decision_count never reads past
    // decisions[].
    int count = ref_clampi(m->decision_count, 0, ZV_MAX_DECISIONS);
    int sum = 0;
    for (int i = 0; i < count; i++)
        sum += m->decisions[i].points;
    // The base grade is 7.2 plus 0.065 per decision point, so a decision sum of 20 gives 8.5
    // before positioning.
    float g = 7.2f + 0.065f * (float)sum;
    int p = sum;
    // With no positioning samples, the referee is treated as having a good view 75% of the time,
    // with no side-on or far share.
    float a = 0.75f, side = 0.0f, far = 0.0f;
    if (m->view_samples > 0) {
        float n = (float)m->view_samples;
        a = (float)m->view_good / n;
        side = (float)m->view_side_on / n;
        far = (float)m->view_far / n;
    }
    // The slope is steeper above 65% good view. With a = 0.8 and side = 0.5: 3.2 * 0.15 + 0.275 =
    // 0.755. With a = 0.4 and side = 0.2: 3.8 * -0.25 + 0.07 = -0.88. The result is then held to
    // -2.4..1.4.
    float h = a >= 0.65f ? 3.2f * (a - 0.65f) + 0.55f * side : 3.8f * (a - 0.65f) + 0.35f * side;
    h = h < -2.4f ? -2.4f : h > 1.4f ? 1.4f : h;
    g += h;
    if (m->heat > 75.0f)
        g -= 0.4f;
    // Standing far away too often caps the grade. Over 55% of samples far caps it at 6.8, and over
    // 35% caps it at 8.2. The final clamp to the grade range comes after.
    if (far > 0.55f)
        g = g > 6.8f ? 6.8f : g;
    else if (far > 0.35f)
        g = g > 8.2f ? 8.2f : g;
    g = g < ZV_REF_GRADE_MIN ? ZV_REF_GRADE_MIN : g > ZV_REF_GRADE_MAX ? ZV_REF_GRADE_MAX : g;
    // Points start from the raw decision sum, not the grade. Example: sum 10, no wrong or missed
    // calls, a = 0.85 gives 10 + 6 + 5 = 21. At level 3 or 4 that becomes 21 * 5 / 4 = 26, with
    // integer division truncating toward zero.
    if (m->decisions_wrong == 0 && m->decisions_missed == 0 && a >= 0.55f)
        p += 6;
    if (a >= 0.8f)
        p += 5;
    else if (a >= 0.68f)
        p += 2;
    else if (a < 0.3f)
        p -= 10;
    else if (a < 0.48f)
        p -= 5;
    if (m->ref_level == 3 || m->ref_level == 4)
        p = p * 5 / 4;
    m->ref_grade = g;
    // The points change is limited to -40..35 before it is stored.
    m->ref_points_change = ref_clampi(p, -40, 35);
    m->ref_graded = 1;
}

// One match of rest for every club that did not play: a match less of injury and of
// suspension, and fitness back towards full.
static void ref_rest_other_clubs(zv_world* w, int club_a, int club_b)
{
    // The loop is bounded by both n_clubs and MAX_CLUBS, so a bad club count cannot run past
    // clubs[].
    for (int i = 0; i < w->n_clubs && i < MAX_CLUBS; i++) {
        if (i == club_a || i == club_b)
            continue;
        for (zv_player& p : w->clubs[i].players) {
            if (p.injury > 0)
                p.injury--;
            if (p.suspension > 0)
                p.suspension--;
            // Fitness below 79 gains 22, so 78 becomes exactly 100. Anything from 79 to 99 jumps
            // straight to 100, so the byte never passes 100.
            if (p.fitness < 79)
                p.fitness = (uint8_t)(p.fitness + 22);
            else if (p.fitness < 100)
                p.fitness = 100;
        }
    }
}

// With no wrong and no missed calls, trust gains 4, or 6 when any review was used. With wrong
// calls, reviews make no difference and the bands are 4/1/-2/-6 by grade. With only missed calls,
// each band is 2 better when a review was used.
static int ref_trust_change(const zv_match* m, float g)
{
    int var_used = m->review_count > 0;
    if (m->decisions_wrong == 0 && m->decisions_missed == 0)
        return var_used ? 6 : 4;
    if (m->decisions_wrong > 0) {
        if (g >= 8.2f)
            return 4;
        if (g >= 6.8f)
            return 1;
        if (g >= 5.5f)
            return -2;
        return -6;
    }
    if (g >= 8.2f)
        return var_used ? 6 : 4;
    if (g >= 6.8f)
        return var_used ? 3 : 1;
    if (g >= 5.5f)
        return var_used ? 0 : -2;
    return var_used ? -4 : -6;
}

// Saturates to 0..255 for the byte fields of a season record.
static uint8_t ref_byte(int v) { return (uint8_t)ref_clampi(v, 0, 255); }

// Returns the average grade in tenths, rounded. For example, 78.0 over 10 matches gives 78.5,
// truncated to 78. With no matches it returns `none`. A negative or NaN average fails the >= test
// and gives 0. The result never exceeds 100.
int zv_ref_grade_x10(float grade_sum, int matches, int none)
{
    if (matches <= 0)
        return none;
    float x10 = grade_sum / (float)matches * 10.0f + 0.5f;
    if (!(x10 >= 0.0f))
        return 0;
    return x10 < 100.0f ? (int)x10 : 100;
}

// Writes a season record only while history has room, and only then can the best season change.
// The season counters are reset either way. A season with no matches records 75.
static void ref_record_season(zv_ref_career* c, const zv_world* w)
{
    int avg = zv_ref_grade_x10(c->season_grade_sum, c->season_matches, 75);
    if (c->history_count >= 0 && c->history_count < ZV_REF_HISTORY) {
        zv_ref_season_record* r = &c->history[c->history_count++];
        memset(r, 0, sizeof *r);
        r->year = (uint16_t)c->season_year;
        r->season = ref_byte(c->season);
        r->matches = ref_byte(c->season_matches);
        r->correct = ref_byte(c->season_correct);
        r->wrong = ref_byte(c->season_wrong);
        r->missed = ref_byte(c->season_missed);
        r->yellows = ref_byte(c->season_yellows);
        r->reds = ref_byte(c->season_reds);
        r->badge = ref_byte(c->badge);
        r->grade_x10 = (uint16_t)ref_clampi(avg, 0, 65535);
        int home = ref_clampi(c->home_confed, 0, 5);
        r->home_points = (uint16_t)ref_clampi(c->confed_points[home], 0, 65535);
        r->intl_points = (uint16_t)ref_clampi(c->intl_points, 0, 65535);
        // Ties go to the lower index, so confederation 0 is kept when all points are equal.
        int top = 0;
        for (int i = 1; i < 6; i++)
            if (c->confed_points[i] > c->confed_points[top])
                top = i;
        zv_ref_confed_abbr(w, top, "UEFA", r->top_confed, sizeof r->top_confed);
        if (avg > c->best_season_avg) {
            c->best_season_avg = avg;
            c->best_season_year = c->season_year;
        }
    }
    c->season_matches = c->season_correct = c->season_wrong = c->season_missed = 0;
    c->season_yellows = c->season_reds = 0;
    c->season_grade_sum = 0.0f;
}

// A new season: everyone back to full fitness, cards and bans wiped, injuries four matches on.
static void ref_next_season(zv_ref_career* c, zv_world* w)
{
    // Starts the next season at week 1, with the calendar moved to that season's year and the
    // referee back to full fitness.
    c->week = 1;
    c->season++;
    c->season_year++;
    c->date_year = c->season_year;
    c->date_month = 8;
    c->date_day = 15;
    c->fitness = 100;
    for (int i = 0; i < w->n_clubs && i < MAX_CLUBS; i++) {
        for (zv_player& p : w->clubs[i].players) {
            p.fitness = 100;
            p.yellows = 0;
            p.suspension = 0;
            p.injury = p.injury > 4 ? (uint8_t)(p.injury - 4) : 0;
        }
    }
}

// Confederations 0..5 use their own table and any other value uses the international counters. The
// before and after values are stored on the match for the result screens.
static void ref_move_points(zv_ref_career* c, zv_match* m)
{
    int confed = m->ref_confed;
    int32_t* points = confed >= 0 && confed <= 5 ? &c->confed_points[confed] : &c->intl_points;
    int32_t* played = confed >= 0 && confed <= 5 ? &c->confed_matches[confed] : &c->intl_matches;
    m->ref_points_before = *points;
    *points = ref_clampi(*points + m->ref_points_change, 0, 999);
    m->ref_points_after = *points;
    (*played)++;

    // Finds the highest and second-highest confederation points; international points are not
    // counted. The badge is lost whenever the best is 239 or less. It is gained only when not
    // held, best >= 320 and best + second >= 440, for example 330 and 120. Between 240 and 319 it
    // keeps its state. Gaining it lifts international points to at least 100.
    int best = 0, second = 0;
    for (int i = 0; i < 6; i++) {
        int v = c->confed_points[i];
        if (v > best) {
            second = best;
            best = v;
        } else if (v > second) {
            second = v;
        }
    }
    if (best <= 239) {
        c->badge = 0;
    } else if (best >= 320 && best + second >= 440 && !c->badge) {
        c->badge = 1;
        if (c->intl_points < 100)
            c->intl_points = 100;
    }
    if (best > c->peak_points)
        c->peak_points = best;
    if (c->intl_points > c->peak_intl_points)
        c->peak_intl_points = c->intl_points;
}

// The order matters. Grading comes first so g is set. Then come the world fallout, rest for other
// clubs, the referee's counters, trust and points. Then the week and season roll, and the status,
// news, date and new board follow from the updated state.
void zv_ref_after_match(zv_ref_career* c, zv_world* w, zv_match* m)
{
    if (!c || !w || !m || !m->referee_mode)
        return;
    zv_ref_grade_match(m);
    float g = m->ref_grade;

    int injuries = 0, bans = 0;
    zv_match_apply_fallout(w, m, &injuries, &bans);
    c->injuries += injuries;
    c->bans += bans;
    ref_rest_other_clubs(w, m->teams[0].club, m->teams[1].club);

    float stamina = m->ref_stamina;
    // Example: stamina 0.9 at level 3 gives 90 - 9 + 18 = 99. The result is held to 65..100, the
    // same range the save loader insists on.
    int fitness = (int)(100.0f * stamina) - 3 * m->ref_level + 18;
    c->fitness = ref_clampi(fitness, 65, 100);

    int yellows = m->teams[0].yellows + m->teams[1].yellows;
    int reds = m->teams[0].sent_off_count + m->teams[1].sent_off_count;
    c->matches++;
    c->season_matches++;
    c->correct += m->decisions_right;
    c->season_correct += m->decisions_right;
    c->wrong += m->decisions_wrong;
    c->season_wrong += m->decisions_wrong;
    c->missed += m->decisions_missed;
    c->season_missed += m->decisions_missed;
    c->yellows += yellows;
    c->season_yellows += yellows;
    c->reds += reds;
    c->season_reds += reds;
    c->grade_sum += g;
    c->season_grade_sum += g;
    // The best single match is kept in tenths, rounded, like the season averages.
    int grade_x10 = (int)(g * 10.0f + 0.5f);
    if (grade_x10 > c->best_match_grade)
        c->best_match_grade = grade_x10;
    if (yellows + reds > c->most_cards)
        c->most_cards = yellows + reds;

    c->trust = ref_clampi(c->trust + ref_trust_change(m, g), 10, 100);
    if (m->decisions_wrong == 0 && m->decisions_missed == 0)
        c->clean_matches++;

    ref_move_points(c, m);

    // Going past the last week files the season. Then either a new season starts, or the career
    // finishes with week pinned to the last week, which keeps it valid for saving.
    c->week++;
    if (c->week > ZV_REF_WEEKS) {
        ref_record_season(c, w);
        if (c->season < ZV_REF_SEASONS) {
            ref_next_season(c, w);
        } else {
            c->finished = 1;
            c->week = ZV_REF_WEEKS;
        }
    }

    // Confederation abbreviation for the first status line, with "FIFA" passed as the fallback
    // text.
    char abbr[8];
    zv_ref_confed_abbr(w, m->ref_confed, "FIFA", abbr, sizeof abbr);
    snprintf(c->status_line, sizeof c->status_line, "%s GRADE %.1f/10 (%+d PTS -> %d)", abbr,
             (double)g, m->ref_points_change, m->ref_points_after);
    // The second line shows fallout first. Without fallout, a gain of 12 or more points shows
    // praise, any loss shows criticism, and anything else shows the neutral line.
    if (injuries > 0 || bans > 0)
        snprintf(c->status_line2, sizeof c->status_line2, "FALLOUT: %d BAN(S)  %d INJURY  FIT:%d%%",
                 bans, injuries, c->fitness);
    else if (m->ref_points_change > 11)
        snprintf(c->status_line2, sizeof c->status_line2, "ASSESSOR PRAISE: COMMANDING DISPLAY!");
    else if (m->ref_points_change < 0)
        snprintf(c->status_line2, sizeof c->status_line2, "CRITICISM OVER KEY CALLS - PTS LOST!");
    else
        snprintf(c->status_line2, sizeof c->status_line2, "SOLID PERFORMANCE UNDER PRESSURE");
    zv_news_log_add(c->news, &c->news_count, c->date_year, c->date_month, c->date_day, 1,
                    c->status_line);
    // A week of 1 means ref_next_season has just reset the date, so no advance follows. A finished
    // career keeps its last week and still moves on 21 days.
    if (c->week != 1)
        zv_date_advance(&c->date_year, &c->date_month, &c->date_day, 21);
    // New assignments are drawn only when the world has at least two clubs.
    if (w->n_clubs > 1)
        zv_ref_generate_assignments(c, w);
}
