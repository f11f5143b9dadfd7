// calendar.cpp -- career dates, the news log and the calendar screen's day marks and day text.
// Fixtures the careers do not schedule are derived from the date alone, so a day always reads
// the same.
#include "game/career/calendar.h"

#include <cstdio>
#include <cstring>

#include "game/career/career.h"
#include "game/career/schedule.h"
#include "game/sim/quick.h"
#include "game/sim/setup.h"
#include "game/world/world.h"

// Filler headlines. zv_calendar_day_text picks one from the day's seed when a day has fewer than
// three other lines, so a given date always shows the same headline.
static const char* const zv_ticker_lines[8] = {
    "VELLO TV: TITLE RACE HEATS UP ACROSS WORLD LEAGUES",
    "SCOUT WATCH: YOUNG ACADEMY TALENTS RISING FAST",
    "FITNESS DESK: ROTATE SQUADS FOR HOT MIDDAY GAMES",
    "REFEREE PANEL: VAR ACCURACY HITS SEASON HIGH",
    "CONTINENTAL CUPS: FLOODLIT NIGHTS DRAW PACKED CROWDS",
    "WINTER WATCH: SNOW & RAIN TEST PITCH DRAINAGE",
    "TRANSFER WIRE: CLUBS EYE DEADLINE DAY BARGAINS",
    "FAN FORUM: HOME SUPPORT LIFTS LATE-GAME STAMINA",
};

static const char* const month_names[12] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",
                                             "MAY",     "JUNE",     "JULY",      "AUGUST",
                                             "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

// Gregorian rule: 2024 and 2000 are leap years, but 1900 is not.
static int is_leap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int zv_days_in_month(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // An out-of-range month reads as 31 days rather than indexing outside the table.
    if (month < 1 || month > 12)
        return 31;
    if (month == 2 && is_leap(year))
        return 29;
    return days[month - 1];
}

int zv_day_of_week(int year, int month, int day)
{
    // Table-offset weekday sum that counts Sunday as 0; the last step rotates it so Monday is 0.
    // For 2026-08-15: t = 1, s = 2026 + 506 - 20 + 5 + 1 + 15 = 2533, 2533 % 7 = 6 (Saturday),
    // returned as (6 + 6) % 7 = 5.
    static const int offsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    int t;
    int y;
    // Months outside 1..12 take fixed offsets so the table is never indexed out of range; the
    // result is still 0..6.
    if (month < 1) {
        t = 0;
        y = year - 1;
    } else if (month > 12) {
        t = 4;
        y = year;
    } else {
        t = offsets[month - 1];
        // January and February count as months of the previous year, so a leap day falls at the
        // end of the counted year.
        y = month < 3 ? year - 1 : year;
    }
    // Widened: a wild year or day must not overflow the sum.
    int64_t s = (int64_t)y + y / 4 - y / 100 + y / 400 + t + day;
    int g = (int)(s % 7);
    // The C++ remainder keeps the sign of a negative sum, so it is lifted into 0..6 before the
    // rotation.
    if (g < 0)
        g += 7;
    return (g + 6) % 7;
}

const char* zv_month_name(int month)
{
    // Out-of-range months read as August, the same default month the date routines use.
    if (month < 1 || month > 12)
        return "AUGUST";
    return month_names[month - 1];
}

int zv_date_add_days(int32_t* year, int32_t* month, int32_t* day, int n)
{
    // A broken date is first replaced field by field with the default 15 August 2026: a year
    // before 1900, a month outside 1..12, or a day of zero or less.
    int y = *year < 1900 ? 2026 : *year;
    int m = *month < 1 || *month > 12 ? 8 : *month;
    int d = *day <= 0 ? 15 : *day;
    // Steps one day at a time, so the cost grows with the size of n. Example: 2024-02-28 plus 2
    // gives 29 February (a leap year) and then 1 March.
    for (; n > 0; n--) {
        d++;
        if (d > zv_days_in_month(y, m)) {
            d = 1;
            if (++m > 12) {
                m = 1;
                y++;
            }
        }
    }
    // Backward steps land on the last day of the previous month: 1 March 2025 minus 1 gives 28
    // February.
    for (; n < 0; n++) {
        d--;
        if (d <= 0) {
            if (--m < 1) {
                m = 12;
                y--;
            }
            d = zv_days_in_month(y, m);
        }
    }
    *year = y;
    *month = m;
    *day = d;
    return d;
}

void zv_date_advance(int32_t* year, int32_t* month, int32_t* day, int n)
{
    if (year && month && day)
        zv_date_add_days(year, month, day, n);
}

void zv_news_log_add(zv_news_entry* log, int32_t* count, int year, int month, int day, int kind,
                     const char* text)
{
    if (!log || !count || !text || !text[0])
        return;
    int at;
    // A negative count is treated as a broken log and restarted with this entry at slot 0.
    if (*count < 0) {
        at = 0;
        *count = 1;
    } else if (*count < 24) {
        at = *count;
        (*count)++;
    } else {
        memmove(&log[0], &log[1], 23 * sizeof(zv_news_entry));
        at = 23;
        *count = 24;
    }
    zv_news_entry* e = &log[at];
    // Zeroes everything from kind onward (offset 4), so the text tail is zero; year, month and day
    // are written just after.
    memset(reinterpret_cast<uint8_t*>(e) + 4, 0, sizeof *e - 4);
    e->year = static_cast<uint16_t>(year);
    e->month = static_cast<uint8_t>(month);
    e->day = static_cast<uint8_t>(day);
    e->kind = static_cast<uint8_t>(kind);
    // At most 51 characters are copied, and the memset has left the remaining bytes zero, so the
    // text is always terminated.
    strncpy(e->text, text, 51);
}

static int date_key(int year, int month, int day)
{
    // Packs a date into one comparable integer: 2026-08-15 becomes 20260815, so earlier dates
    // compare smaller as long as month and day stay below 100.
    return year * 10000 + month * 100 + day;
}

// The date a calendar query reads against, with its news log and confederation.
struct calendar_source {
    int kind; // 0 none, 1 manager career, 2 referee career
    int year, month, day;
    int confed;
    const zv_news_entry* news;
    int news_count;
    zv_calendar_ref_view ref;
};

static void source_of(const zv_career* c, const zv_ref_career* rc, int mode, calendar_source* s)
{
    // Starts from the default date 15 August 2026 with no news. A nonzero mode prefers the referee
    // view; the manager career is read only when that view is not used and the career is active.
    memset(s, 0, sizeof *s);
    s->year = 2026;
    s->month = 8;
    s->day = 15;
    if (mode && rc && zv_ref_calendar_view(rc, &s->ref)) {
        s->kind = 2;
        s->year = s->ref.year;
        s->month = s->ref.month;
        s->day = s->ref.day;
        s->confed = s->ref.confed;
        s->news = s->ref.news;
        s->news_count = s->ref.news_count;
        // Board and news counts are clamped to the array sizes (6 assignments, 24 entries) so
        // later loops never read past them.
        if (s->ref.board_count < 0)
            s->ref.board_count = 0;
        if (s->ref.board_count > 6)
            s->ref.board_count = 6;
    } else if (c && c->active) {
        s->kind = 1;
        s->year = c->date_year;
        s->month = c->date_month;
        s->day = c->date_day;
        s->confed = c->confed;
        s->news = c->news;
        s->news_count = c->news_count;
    }
    if (s->news_count < 0)
        s->news_count = 0;
    if (s->news_count > 24)
        s->news_count = 24;
}

// The date of a referee assignment: the referee's date moved by its day offset.
static int ref_assignment_on(const calendar_source* s, int a, int key)
{
    int32_t y = s->year, m = s->month, d = s->day;
    // The offset goes through the full date walk, so an assignment six days after 28 December
    // reads as 3 January of the next year.
    zv_date_add_days(&y, &m, &d, s->ref.board[a].day_offset);
    return date_key(y, m, d) == key;
}

int zv_calendar_day_info(const zv_world*, const zv_career* c, const zv_ref_career* rc, int mode,
                         int year, int month, int day)
{
    calendar_source s;
    source_of(c, rc, mode, &s);
    int flags = 0;
    int w = zv_day_of_week(year, month, day);
    // Tuesdays, Wednesdays, Saturdays and Sundays (1, 2, 5, 6 with Monday as 0) are marked; these
    // are the same days on which world_matches adds fixtures.
    if (w == 1 || w == 2 || w == 5 || w == 6)
        flags |= ZV_DAY_WORLD_MATCH;
    int key = date_key(year, month, day);
    if (s.kind == 2) {
        for (int a = 0; a < s.ref.board_count; a++)
            if (ref_assignment_on(&s, a, key))
                flags |= ZV_DAY_USER_MATCH;
    } else if (s.kind == 1 && c->next_opponent >= 0) {
        // The next fixture sits on the career date, and further ones are marked at weekly steps
        // (today, +7, +14, +21); no round count is checked here.
        for (int k = 0; k < 4; k++) {
            int32_t y = s.year, m = s.month, d = s.day;
            zv_date_add_days(&y, &m, &d, 7 * k);
            if (date_key(y, m, d) == key)
                flags |= ZV_DAY_USER_MATCH;
        }
    }
    for (int i = 0; i < s.news_count; i++)
        if (date_key(s.news[i].year, s.news[i].month, s.news[i].day) == key)
            flags |= ZV_DAY_NEWS;
    if (date_key(s.year, s.month, s.day) == key)
        flags |= ZV_DAY_TODAY;
    return flags;
}

static zv_calendar_match* add_match(zv_calendar_day* out, int home, int away, int users)
{
    // No bounds check here: every caller tests match_count before adding, which keeps it within
    // ZV_CALENDAR_MATCHES (5).
    zv_calendar_match* e = &out->matches[out->match_count++];
    memset(e, 0, sizeof *e);
    e->home = home;
    e->away = away;
    e->users = users;
    return e;
}

static void roll(zv_calendar_match* e, int confed, int month, int evening, int level,
                 uint32_t seed)
{
    // 15:00 and weather 0 are the values kept if the roll leaves them unchanged.
    int weather = 0, hour = 15, minute = 0;
    zv_sim_roll_conditions(confed, month, evening, level, seed, &weather, &hour, &minute);
    e->weather = static_cast<uint8_t>(weather);
    e->hour = static_cast<uint8_t>(hour);
    e->minute = static_cast<uint8_t>(minute);
}

static const char* league_name(const zv_world* w, int league)
{
    const zv_league* l = zv_world_league(w, league);
    return l ? l->name : "";
}

static const char* club_name(const zv_world* w, int club)
{
    const zv_club* c = zv_world_club(w, club);
    return c ? c->name : "";
}

static const char* club_abbr(const zv_world* w, int club)
{
    const zv_club* c = zv_world_club(w, club);
    return c ? c->abbr : "";
}

static void add_line(zv_calendar_day* out, int kind, const char* text)
{
    // %.55s keeps the text inside the 56-byte line with its terminator; callers keep line_count
    // below ZV_CALENDAR_LINES.
    snprintf(out->lines[out->line_count], ZV_CALENDAR_LINE, "%.55s", text);
    out->line_kind[out->line_count] = static_cast<uint8_t>(kind);
    out->line_count++;
}

// The manager's own fixtures of the date: today's match with its round, or a later round.
static void manager_matches(const zv_world* w, const zv_career* c, const calendar_source* s,
                            int key, int past, int today, uint32_t seed, zv_calendar_day* out)
{
    int32_t home[16], away[16];
    // Today's fixture uses the conditions stored on the career rather than a fresh roll, so the
    // calendar agrees with the match that will be played.
    if (today) {
        int h = c->next_at_home ? c->club : c->next_opponent;
        int a = c->next_at_home ? c->next_opponent : c->club;
        zv_calendar_match* e = add_match(out, h, a, 1);
        e->weather = c->next_weather;
        e->hour = c->next_hour;
        e->minute = c->next_minute;
        snprintf(e->label, sizeof e->label, "%.21s",
                 c->next_is_cup ? "CONT. CUP" : league_name(w, c->league));
        out->users_day = 1;
        // A cup day shows only the user's tie; the league round's other pairings appear only on
        // league days.
        if (c->next_is_cup)
            return;
        int n = zv_round_robin_pairings(c, c->rounds_played, home, away);
        // The round's other pairings fill the list up to five matches, skipping the user's pairing
        // because it is already listed first. Each pairing gets its own seed offset (41 per
        // pairing), so their conditions differ.
        for (int p = 0; p < n && out->match_count <= 4; p++) {
            if (home[p] == c->club || away[p] == c->club)
                continue;
            e = add_match(out, home[p], away[p], 0);
            roll(e, s->confed, out->month, 0, 2, seed + 41u * (uint32_t)p);
            snprintf(e->label, sizeof e->label, "%.20s", league_name(w, c->league));
        }
        return;
    }
    // Past manager fixtures are not rebuilt; a past day can show only world matches.
    if (past)
        return;
    // Future rounds fall at weekly steps. A date 14 days ahead is k = 2, so with rounds_played 3
    // it shows round index 5, labelled "RD 6". A round at or past rounds_total shows nothing.
    for (int k = 1; k <= 3; k++) {
        int32_t y = s->year, m = s->month, d = s->day;
        zv_date_add_days(&y, &m, &d, 7 * k);
        int r = c->rounds_played + k;
        if (date_key(y, m, d) != key || r >= c->rounds_total)
            continue;
        out->users_day = 1;
        int n = zv_round_robin_pairings(c, r, home, away);
        for (int p = 0; p < n && out->match_count <= 4; p++) {
            int mine = home[p] == c->club || away[p] == c->club;
            // When four matches are already listed, other pairings are skipped so the fifth slot
            // stays free for the user's own pairing.
            if (!mine && out->match_count == 4)
                continue;
            zv_calendar_match* e = add_match(out, home[p], away[p], mine);
            roll(e, s->confed, out->month, 0, 2, seed + 31u * (uint32_t)p + 73u * (uint32_t)k);
            snprintf(e->label, sizeof e->label, "RD %d", r + 1);
        }
        // At most one k can fall on the date, so the search stops after it.
        break;
    }
}

// Matches of the wider world on weekends and midweek cup nights.
static void world_matches(const zv_world* w, int weekday, int past, uint32_t seed,
                          zv_calendar_day* out)
{
    int target, flag;
    // Weekends fill the list up to four matches with league fixtures. Tuesday and Wednesday add
    // evening cup-night matches (flag 1, level 3) up to three. Other days add none.
    if (weekday == 5 || weekday == 6) {
        target = 4;
        flag = 0;
    } else if (weekday == 1 || weekday == 2) {
        if (out->match_count == 3)
            return;
        target = 3;
        flag = 1;
    } else {
        return;
    }
    if (!w->leagues || w->n_leagues <= 0)
        return;
    // Makes up to 16 attempts, each picking a league from the seed. A league with fewer than two
    // clubs is passed over, so a sparse world can end with fewer matches.
    for (uint32_t j = 0; j < 16 && out->match_count < target; j++) {
        int league = (int)((seed + 19u * j) % (uint32_t)w->n_leagues);
        int32_t list[32];
        int k = zv_world_clubs_in_league(w, league, list, 32);
        if (k < 2)
            continue;
        uint32_t h = (seed + 37u * (j + 1)) % (uint32_t)k;
        // a is drawn from k - 1 values and moved past h, so home and away always differ: with k =
        // 5 and h = 2, a draw of 2 or 3 becomes 3 or 4.
        uint32_t a = (seed + 54u + 53u * j) % (uint32_t)(k - 1);
        if (a >= h)
            a++;
        const zv_nation* nat = zv_league_nation(w, &w->leagues[league]);
        int confed = nat ? nat->confed : 0;
        zv_calendar_match* e = add_match(out, list[h], list[a], 0);
        roll(e, confed, out->month, flag, 2 + flag, seed + 71u * (j + 1));
        snprintf(e->label, sizeof e->label, "%.20s", flag ? "CUP NIGHT" : w->leagues[league].name);
        // Past days get a score from zv_sim_quick_result with a seed built from the date, so
        // revisiting the day shows the same result.
        if (past) {
            int32_t res[5];
            zv_sim_quick_result(&w->clubs[list[h]], &w->clubs[list[a]], (997u * (j + 1)) ^ seed,
                                res);
            e->home_goals = res[0];
            e->away_goals = res[1];
            e->played = 1;
        }
    }
}

void zv_calendar_day_text(const zv_world* w, const zv_career* c, const zv_ref_career* rc,
                          int mode, int year, int month, int day, zv_calendar_day* out)
{
    if (!w || !out)
        return;
    memset(out, 0, sizeof *out);
    out->year = year;
    out->month = month;
    out->day = day;
    out->weekday = zv_day_of_week(year, month, day);

    calendar_source s;
    source_of(c, rc, mode, &s);
    int key = date_key(year, month, day);
    int now = date_key(s.year, s.month, s.day);
    // Past and today are judged against the career's date, not the real clock.
    int past = key < now;
    int today = key == now;
    out->today = today;
    // The seed depends only on the date and the confederation, and unsigned arithmetic wraps
    // instead of overflowing, so the same date always yields the same matches and lines.
    uint32_t seed = (uint32_t)year * 10007u + (uint32_t)month * 313u + (uint32_t)day * 29u +
                    (uint32_t)s.confed * 97u;

    // World matches are added only while at most three user matches are listed, leaving them room.
    int world_step = 1;
    if (s.kind == 2 && s.ref.board_count > 0) {
        for (int a = 0; a < s.ref.board_count && out->match_count <= 4; a++) {
            if (!ref_assignment_on(&s, a, key))
                continue;
            const zv_calendar_ref_assignment* ra = &s.ref.board[a];
            zv_calendar_match* e = add_match(out, ra->home, ra->away, 1);
            e->weather = ra->weather;
            e->hour = ra->hour;
            e->minute = ra->minute;
            snprintf(e->label, sizeof e->label, "%.20s", ra->competition);
            out->users_day = 1;
        }
        world_step = out->match_count <= 3;
    } else if (s.kind == 1 && c->next_opponent >= 0) {
        manager_matches(w, c, &s, key, past, today, seed, out);
        world_step = out->match_count <= 3;
    }
    if (world_step)
        world_matches(w, out->weekday, past, seed, out);

    // The news log runs oldest to newest, so reading from the end shows the day's latest entries
    // first, up to four lines.
    for (int i = s.news_count - 1; i >= 0 && out->line_count < 4; i--)
        if (date_key(s.news[i].year, s.news[i].month, s.news[i].day) == key) {
            char text[56];
            snprintf(text, sizeof text, "%.54s", s.news[i].text);
            add_line(out, s.news[i].kind, text);
        }
    // Three lines stop the generated extras; only news can fill the fourth line.
    if (out->line_count >= 3)
        return;
    if (out->users_day) {
        char text[96];
        if (s.kind == 2) {
            add_line(out, ZV_NEWS_MATCH, "OFFICIAL CALL-UP: CHECK ASSIGNMENTS BOARD!");
        } else if (s.kind == 1 && c->next_opponent >= 0) {
            snprintf(text, sizeof text, "MATCHDAY: %02d:%02d (%s) vs %.18s", c->next_hour,
                     c->next_minute, zv_weather_name(c->next_weather),
                     club_name(w, c->next_opponent));
            add_line(out, ZV_NEWS_MATCH, text);
        }
        if (out->line_count >= 3)
            return;
    }
    // The first listed match gives a result line if it was played, and otherwise a forecast of its
    // conditions.
    if (out->match_count > 0) {
        const zv_calendar_match* e = &out->matches[0];
        char text[96];
        if (e->played)
            snprintf(text, sizeof text, "FT: %s %d-%d %s (%.14s)", club_abbr(w, e->home),
                     e->home_goals, e->away_goals, club_abbr(w, e->away), e->label);
        else
            snprintf(text, sizeof text, "FORECAST %02d:%02d: %s CONDITIONS EXPECTED", e->hour,
                     e->minute, zv_weather_name(e->weather));
        add_line(out, ZV_NEWS_GENERAL, text);
        if (out->line_count >= 3)
            return;
    }
    // The seed bits above the lowest three pick the headline, so a day always shows the same one.
    add_line(out, ZV_NEWS_GENERAL, zv_ticker_lines[(seed >> 3) % 8u]);
}
