// trailer.cpp -- trailer mode: its command words, the staged fixture and the showcase records
// (kept in memory; the trailer never saves), staging a short, the per-frame keys and the cue
// line. The shorts' timelines are in trailer_timelines.cpp.
#include "game/shell/trailer.h"

#include <cstdio>
#include <cstring>

#include "engine/input/kbd.h"
#include "engine/video/font.h"
#include "game/audio/sfx.h"
#include "game/career/car_save.h"
#include "game/career/career.h"
#include "game/career/referee.h"
#include "game/present/toolkit.h"
#include "game/sim/match.h"
#include "game/sim/scene.h"
#include "game/sim/setup.h"
#include "game/world/world.h"

// Folds only the ASCII upper-case letters to lower case by adding 32. Every other byte, including
// bytes above 127, passes through unchanged.
static int trailer_fold(int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// Case-insensitive compare that returns the difference of the first pair of folded bytes that
// differ, or 0 when both strings end together. Neither pointer is checked, so both must be
// non-null.
int zv_trailer_strcasecmp(const char* a, const char* b)
{
    // Bytes are read as unsigned, so characters above 127 compare as large positive values rather
    // than as negative chars.
    const unsigned char* p = (const unsigned char*)a;
    const unsigned char* q = (const unsigned char*)b;
    for (;; p++, q++) {
        int x = trailer_fold(*p), y = trailer_fold(*q);
        // Stopping on x == 0 is enough. If y is also 0 the strings are equal and 0 is returned; if
        // y differs, the difference already reports it. For example, "Tech" against "tech" folds
        // to equal bytes until both reach 0, giving 0.
        if (x != y || !x)
            return x - y;
    }
}

// The word without its one "-" or "/" prefix.
static const char* trailer_bare(const char* word)
{
    // A null word becomes an empty string, which the parse loop skips.
    if (!word)
        return "";
    // Only one leading character is stripped, so "--trailer" leaves "-trailer", which matches no
    // command word.
    return *word == '-' || *word == '/' ? word + 1 : word;
}

// Nonzero when bare equals either alias, ignoring case. The second alias is optional and is never
// compared when it is null.
static int trailer_is(const char* bare, const char* a, const char* b = nullptr)
{
    return zv_trailer_strcasecmp(bare, a) == 0 || (b && zv_trailer_strcasecmp(bare, b) == 0);
}

// Resets the whole record before scanning, so every setting not named defaults to zero; for
// example, penalty_truth 0 means the dive ground truth. Returns t->on, which is nonzero only if a
// trailer word appeared.
int zv_trailer_parse_args(zv_trailer* t, int argc, const char* const* argv)
{
    if (!t)
        return 0;
    *t = zv_trailer{};
    if (!argv)
        return 0;
    // argv[0] is skipped. Words may come in any order, except the word right after a trailer word,
    // which this loop may consume.
    for (int i = 1; i < argc; i++) {
        const char* w = trailer_bare(argv[i]);
        if (!*w)
            continue;
        // Any trailer word first selects short 1, and the next word may refine that. A repeated
        // trailer word resets short_id to 1 but leaves full_reel and loop as they were.
        if (trailer_is(w, "trailer", "short") || trailer_is(w, "t")) {
            t->on = 1;
            t->short_id = 1;
            // At the end of argv, the default short 1 stands.
            if (i + 1 >= argc)
                continue;
            // The peeked word is stripped of its prefix too, so "-trailer -2" acts like "-trailer
            // 2". Any other word is left in place and is parsed as a command on the next pass. For
            // example, "-trailer -loop" keeps short 1 and also sets loop.
            const char* n = trailer_bare(argv[i + 1]);
            if (trailer_is(n, "1", "var")) {
                t->short_id = 1;
                i++;
            } else if (trailer_is(n, "2", "scale")) {
                t->short_id = 2;
                i++;
            } else if (trailer_is(n, "3", "tech")) {
                t->short_id = 3;
                i++;
            } else if (trailer_is(n, "all")) {
                t->full_reel = 1;
                t->loop = 1;
                i++;
            } else if (trailer_is(n, "help")) {
                puts("ZARN VELLO Trailer Mode:");
                puts("  -trailer 1|2|3|all  Launch Short 1 (VAR), 2 (Scale+50Yr), 3 (Tech), or Full Reel");
                puts("  -manual             Stage scene & give full manual control (F7 trigger, F8 restart)");
                puts("  -dive / -penalty    Select Short 1 ground truth (default: -dive)");
                puts("  -cue                Show rehearsal timestamp HUD (toggle anytime with F11)");
                puts("  -loop               Auto-repeat scenario after end-card");
                i++;
            }
        } else if (trailer_is(w, "manual", "interactive")) {
            t->manual = 1;
        } else if (trailer_is(w, "penalty", "pen")) {
            // Later words win, so "-penalty -dive" ends with the dive truth.
            t->penalty_truth = 1;
        } else if (trailer_is(w, "dive")) {
            t->penalty_truth = 0;
        } else if (trailer_is(w, "cue", "hud")) {
            t->cue_line = 1;
        } else if (trailer_is(w, "loop")) {
            t->loop = 1;
        }
    }
    return t->on;
}


// Keyboard scan codes for kbd_key_pressed.
static const int TRAILER_SCAN_ESC = 0x01;
static const int TRAILER_SCAN_F6 = 0x40;
static const int TRAILER_SCAN_F7 = 0x41;
static const int TRAILER_SCAN_F8 = 0x42;
static const int TRAILER_SCAN_F11 = 0x57;
static const int TRAILER_SCAN_F12 = 0x58;
// Screen ids written into *ctx->screen and compared against it.
static const int TRAILER_SCREEN_MATCH = 2;
static const int TRAILER_SCREEN_SPLASH = 12;
static const int TRAILER_SCREEN_ATLAS = 21;
// Short 3's F7 walks through these screens.
static const int trailer_tech_screens[7] = {12, 0, 2, 22, 7, 11, 21};

// Truncates the cue to 47 characters, always terminated within t->cue. A null cue clears the line.
void zv_trailer_set_cue(zv_trailer* t, const char* cue)
{
    snprintf(t->cue, sizeof t->cue, "%.47s", cue ? cue : "");
}

// A null address in the context is skipped.
static void trailer_set(int32_t* field, int32_t value)
{
    if (field)
        *field = value;
}

// A club qualifies only if its league is tier 1 and that league's nation has confed 0. A missing
// league or nation disqualifies it.
static int trailer_is_candidate(const zv_world* w, const zv_club* club)
{
    const zv_league* league = zv_club_league(w, club);
    if (!league || league->tier != 1)
        return 0;
    const zv_nation* nation = zv_league_nation(w, league);
    return nation && nation->confed == 0;
}

// Home: the best top-flight club of confederation 0; away: the best other one whose shirt
// differs in its top three colour bits.
static void trailer_pick_fixture(zv_trailer* t, const zv_world* w)
{
    // Both ids are zeroed first, so a world with one club or none leaves club 0 against club 0.
    t->home_club = 0;
    t->away_club = 0;
    if (!w || w->n_clubs <= 1 || !w->clubs)
        return;
    int home = -1;
    // The strict greater-than keeps the earliest club when ratings tie.
    for (int i = 0; i < w->n_clubs; i++)
        if (trailer_is_candidate(w, &w->clubs[i]) &&
            (home < 0 || w->clubs[i].rating > w->clubs[home].rating))
            home = i;
    // With no candidate at all, club 0 hosts.
    if (home < 0)
        home = 0;
    int away = -1;
    for (int i = 0; i < w->n_clubs; i++) {
        if (i == home || !trailer_is_candidate(w, &w->clubs[i]))
            continue;
        // Dividing the first kit byte by 32 keeps its top three bits. So 40 and 63 (both give 1)
        // clash, while 31 and 32 (0 and 1) do not.
        if (w->clubs[i].home_kit[0] / 32 == w->clubs[home].home_kit[0] / 32)
            continue;
        if (away < 0 || w->clubs[i].rating > w->clubs[away].rating)
            away = i;
    }
    // When no candidate has a distinct shirt, the next index is used, wrapping around. For
    // example, home 9 of 10 clubs gives away 0. Because n_clubs is above 1, this never equals
    // home.
    if (away < 0)
        away = (home + 1) % w->n_clubs;
    t->home_club = home;
    t->away_club = away;
}

// Returns the first club whose league has tier 3 or higher and whose rating is 62 to 70 inclusive.
// Otherwise it returns zv_league_weakest_club's answer, or 0 when that index is out of range.
// Callers must pass a world with clubs.
static int trailer_modest_club(const zv_world* w)
{
    for (int i = 0; i < w->n_clubs; i++) {
        const zv_league* league = zv_club_league(w, &w->clubs[i]);
        if (league && league->tier >= 3 && w->clubs[i].rating >= 62 && w->clubs[i].rating <= 70)
            return i;
    }
    int weakest = zv_league_weakest_club(w, 0);
    return weakest >= 0 && weakest < w->n_clubs ? weakest : 0;
}

static void trailer_copy(char* out, size_t size, const char* text)
{
    // The text is copied through snprintf, so it is cut to size-1 characters and terminated. Null
    // text gives an empty string.
    snprintf(out, size, "%s", text ? text : "");
}

// Fills season j of a scripted climb: j 0-2 in tier 3, j 3-5 in tier 2, and j 6 onward in tier 1.
// Club, league and names come from the given club index.
static void trailer_season(zv_season_record* r, const zv_world* w, int club, int j)
{
    const zv_club* c = zv_world_club(w, club);
    const zv_league* league = c ? zv_club_league(w, c) : nullptr;
    *r = zv_season_record{};
    r->year = (uint16_t)(2026 + j);
    r->season = (uint8_t)(j + 1);
    r->table_size = 20;
    // Wins rise with j inside each tier. Losses fill the rest of 38 games but never drop below 2,
    // so a strong season can total more than 38. For example, j=7 gives 29 wins, 9 draws and 2
    // losses.
    int wins;
    if (j < 3) {
        r->tier = 3;
        wins = 18 + j;
    } else if (j < 6) {
        r->tier = 2;
        wins = 21 + j % 4;
    } else {
        r->tier = 1;
        wins = 24 + (3 * j) % 8;
    }
    int draws = 6 + j % 4;
    int losses = 38 - wins - draws > 2 ? 38 - wins - draws : 2;
    r->won = (uint8_t)wins;
    r->drawn = (uint8_t)draws;
    r->lost = (uint8_t)losses;
    // Goals and points come from the results. For j=0: 18 wins, 6 draws and 14 losses give 60
    // goals for, 46 against and 60 points.
    r->goals_for = (uint16_t)(j % 9 + 2 * wins + 24);
    r->goals_against = (uint16_t)(j % 5 + 2 * losses + 18);
    r->points = (uint16_t)(3 * wins + draws);
    // Reputation climbs by 2 a season from 38 and is held at 99 from j=31 on, where 38+62 would be
    // 100.
    r->reputation = (uint8_t)(38 + 2 * j < 99 ? 38 + 2 * j : 99);
    // Seasons 2 and 5 are title-winning promotions, matching the tier changes at j=3 and j=6. From
    // j=6, every third season (6, 9, 12 and so on) is a top-flight title.
    if (j == 2 || j == 5) {
        r->position = 1;
        r->promotion = 1;
        r->champion = 1;
    } else if (j >= 6 && j % 3 == 0) {
        r->position = 1;
        r->champion = 1;
    } else {
        r->position = (uint8_t)(2 + j % 4);
    }
    // Cups fall on j = 7, 12, 17 and so on, inside the top-tier run.
    if (j >= 6 && j % 5 == 2)
        r->cup_won = 1;
    // Cut to the record's fields, as the career's own season end cuts them.
    if (c) {
        snprintf(r->club_code, sizeof r->club_code, "%.3s", c->abbr);
        snprintf(r->club_name, sizeof r->club_name, "%.19s", c->name);
    }
    if (league)
        snprintf(r->league_name, sizeof r->league_name, "%.19s", league->name);
}

// Creates the career with zv_career_new on the home club, then overwrites its totals with fixed
// showcase figures. History seasons 0-5 use the modest club and the rest use the home club, so the
// climb starts low down.
static void trailer_showcase_manager(zv_trailer* t, zv_world* w, zv_career* c, int modest)
{
    zv_career_new(c, w, t->home_club, 0, 5, "BOSS");
    c->season = 50;
    c->year = 2075;
    c->budget = 48500;
    c->reputation = 99;
    c->board = 96;
    c->fans = 94;
    c->attendance = 99;
    c->last_gate = 1480;
    c->matches = 1862;
    c->wins = 1294;
    c->draws = 318;
    c->losses = 250;
    c->goals_for = 3814;
    c->goals_against = 1492;
    c->league_titles = 14;
    c->cup_titles = 9;
    c->win_streak = 11;
    c->best_win_streak = 21;
    c->best_position = 1;
    c->best_points = 96;
    c->best_points_year = 2064;
    c->best_wins = 31;
    c->best_goals = 98;
    c->best_reputation = 99;
    c->clubs_managed = 4;
    c->promotions = 4;
    c->relegations = 1;
    c->biggest_win_margin = 7;
    // If the away club lookup fails, the text holds only the score and "VS". The club name is cut
    // to 12 characters.
    const zv_club* away = zv_world_club(w, t->away_club);
    snprintf(c->biggest_win_text, sizeof c->biggest_win_text, "7-0 VS %.12s",
             away ? away->name : "");
    trailer_copy(c->status_line, sizeof c->status_line,
                 "50-YEAR DYNASTY! 14 LEAGUE TITLES & 9 CUPS!");
    trailer_copy(c->status_line2, sizeof c->status_line2,
                 "HALL OF FAME MANAGER - REP 99 - SOLD OUT ARENA!");
    // The loop stops at the smaller of ZV_CAREER_SEASONS and 50.
    for (int j = 0; j < ZV_CAREER_SEASONS && j < 50; j++)
        trailer_season(&c->history[j], w, j < 6 ? modest : t->home_club, j);
    c->history_count = 50;
}

// Same approach for the referee: a fresh career from zv_ref_career_new, then fixed figures.
// peak_points equals the largest confed_points entry, 445.
static void trailer_showcase_referee(zv_world* w, zv_ref_career* r)
{
    static const int points[6] = {445, 392, 328, 310, 348, 276};
    zv_ref_career_new(r, w, 0, 5, "VELLANDRO");
    r->season = 50;
    r->season_year = 2075;
    r->week = 11;
    for (int i = 0; i < 6; i++)
        r->confed_points[i] = points[i];
    r->intl_points = 520;
    r->intl_matches = 94;
    r->badge = 1;
    r->matches = 598;
    r->correct = 2140;
    r->wrong = 98;
    r->missed = 64;
    r->yellows = 1488;
    r->reds = 142;
    r->fitness = 96;
    r->trust = 95;
    r->grade_sum = 5441.8f;
    r->best_match_grade = 100;
    r->best_season_avg = 96;
    r->best_season_year = 2068;
    r->most_cards = 9;
    r->clean_matches = 64;
    r->peak_points = 445;
    r->peak_intl_points = 520;
    trailer_copy(r->status_line, sizeof r->status_line,
                 "FIFA INTERNATIONAL BADGE ACTIVE! WORLD FINAL REF");
    trailer_copy(r->status_line2, sizeof r->status_line2,
                 "50-YEAR CAREER: 598 MATCHES | 9.1 AVG | 142 REDS");
    // Per season: correct cycles 40-46 with m%7, and badge and intl_points start at m=8 (m=8 gives
    // 120). home_points rises 8 a season from 140 and is pinned at 445 from m=39, since m=38 gives
    // 444.
    for (int m = 0; m < ZV_REF_HISTORY && m < 50; m++) {
        zv_ref_season_record* h = &r->history[m];
        *h = zv_ref_season_record{};
        h->year = (uint16_t)(2026 + m);
        h->season = (uint8_t)(m + 1);
        h->matches = 12;
        h->correct = (uint8_t)(40 + m % 7);
        h->wrong = (uint8_t)(1 + m % 3);
        h->missed = (uint8_t)(m % 2);
        h->yellows = (uint8_t)(26 + m % 9);
        h->reds = (uint8_t)(2 + m % 3);
        h->badge = m > 7;
        h->grade_x10 = (uint16_t)(82 + m % 14);
        h->home_points = (uint16_t)(m >= 39 ? 445 : 140 + 8 * m);
        h->intl_points = (uint16_t)(m >= 8 ? 40 + 10 * m : 0);
        trailer_copy(h->top_confed, sizeof h->top_confed, m > 7 ? "FIFA" : "UEFA");
    }
    r->history_count = 50;
}

// Builds a summary marked valid, with the career magic and version, so the slot lists like a saved
// one. The year is a fixed base plus the season. Club and league names stay empty if the club
// lookup fails.
static void trailer_slot_header(zv_career_save_header* h, const zv_world* w, int club,
                                int season, int position, int budget, int reputation,
                                int trophies, const char* name)
{
    const zv_club* c = zv_world_club(w, club);
    const zv_league* league = c ? zv_club_league(w, c) : nullptr;
    *h = zv_career_save_header{};
    h->magic = ZV_CAREER_MAGIC;
    h->version = ZV_CAR_VERSION;
    h->valid = 1;
    h->club_count = w->n_clubs;
    h->season = season;
    h->year = 2025 + season;
    h->position = position;
    h->budget = budget;
    h->reputation = reputation;
    h->trophies = trophies;
    trailer_copy(h->manager_name, sizeof h->manager_name, name);
    if (c)
        trailer_copy(h->club_name, sizeof h->club_name, c->name);
    if (league)
        trailer_copy(h->league_name, sizeof h->league_name, league->name);
}

// The fabricated fifty-year careers and slot summaries the second short shows. They replace
// the records in memory only: nothing here writes a file.
static void trailer_showcase(zv_trailer* t, zv_game_ctx* ctx)
{
    // Showcase records are built once. Only zv_trailer_parse_args clears showcase_staged, so
    // restaging with F6 or F8 keeps the first records.
    zv_world* w = ctx->world;
    if (t->showcase_staged || !w || w->n_clubs <= 1 || !w->clubs)
        return;
    t->showcase_staged = 1;
    int modest = trailer_modest_club(w);
    // Each target is optional. The context's untyped pointers are cast to the career types.
    if (ctx->manager_career)
        trailer_showcase_manager(t, w, (zv_career*)ctx->manager_career, modest);
    if (ctx->referee_career)
        trailer_showcase_referee(w, (zv_ref_career*)ctx->referee_career);
    // The slot array must hold at least four headers. The fourth is zeroed, so its valid flag is
    // 0.
    if (ctx->manager_slot_headers) {
        zv_career_save_header* h = (zv_career_save_header*)ctx->manager_slot_headers;
        trailer_slot_header(&h[0], w, t->home_club, 50, 1, 48500, 99, 23, "BOSS");
        trailer_slot_header(&h[1], w, t->away_club, 18, 2, 12400, 84, 6, "GAFFER");
        trailer_slot_header(&h[2], w, modest, 4, 1, 1850, 58, 1, "HUMBLE");
        h[3] = zv_career_save_header{};
    }
}

// Staging happens only when the parsed settings turned trailer mode on.
void zv_trailer_start(zv_trailer* t, zv_game_ctx* ctx)
{
    if (t && ctx && t->on)
        zv_trailer_stage_scene(t, ctx);
}

// Initialises a referee match on the picked fixture, sets the late-attack scene for the given
// weather, and clears pause, substitution and career-match flags. It then switches to the match
// screen and arms the incident trigger with triggered cleared.
void zv_trailer_stage_ref_match(zv_trailer* t, zv_game_ctx* ctx, int weather)
{
    if (!t || !ctx || !ctx->match)
        return;
    zv_match* m = ctx->match;
    zv_sim_init_referee(m, ctx->world, t->home_club, t->away_club, 0, 4, 0.94f, 5);
    m->opt_replays = 1;
    m->opt_radar = 1;
    m->opt_momentum = 1;
    zv_sim_set_conditions(m, weather, 20, 0);
    zv_scene_setup_late_attack(m, weather);
    trailer_set(ctx->paused, 0);
    trailer_set(ctx->sub_open, 0);
    trailer_set(ctx->manager_match, 0);
    trailer_set(ctx->referee_match, 0);
    trailer_set(ctx->screen, TRAILER_SCREEN_MATCH);
    t->armed = 1;
    t->triggered = 0;
    t->freeze_frame = 18;
}

// Same screen switch as the referee staging, but with a plain sim and the final scene. It neither
// arms nor resets the trigger flags.
void zv_trailer_showcase_match(zv_trailer* t, zv_game_ctx* ctx)
{
    if (!t || !ctx || !ctx->match)
        return;
    zv_match* m = ctx->match;
    zv_sim_init(m, ctx->world, t->home_club, t->away_club, 1, 0, 2, 2, 5, 1);
    m->opt_replays = 1;
    m->opt_radar = 1;
    m->opt_momentum = 1;
    zv_sim_set_conditions(m, 0, 20, 0);
    zv_scene_setup_final(m);
    trailer_set(ctx->paused, 0);
    trailer_set(ctx->sub_open, 0);
    trailer_set(ctx->manager_match, 0);
    trailer_set(ctx->referee_match, 0);
    trailer_set(ctx->screen, TRAILER_SCREEN_MATCH);
}

// Called from start, F6, F8 and short 1's F7 restage. Each call re-picks the fixture, resets the
// timers and flags, and opens the short's first screen and cue.
void zv_trailer_stage_scene(zv_trailer* t, zv_game_ctx* ctx)
{
    if (!t || !ctx)
        return;
    trailer_pick_fixture(t, ctx->world);
    trailer_showcase(t, ctx);
    t->total_time = 0;
    t->step = 0;
    t->step_timer = 0;
    t->beat_timer = 0;
    t->armed = 0;
    t->triggered = 0;
    t->tech_screen = 0;
    trailer_set(ctx->leave_dialog, 0);
    trailer_set(ctx->paused, 0);
    trailer_set(ctx->sub_open, 0);
    trailer_set(ctx->setup_sheet, -1);
    trailer_set(ctx->atlas_sheet, -1);
    if (t->short_id == 2) {
        trailer_set(ctx->atlas_category, 2);
        trailer_set(ctx->atlas_cup_confed, 0);
        trailer_set(ctx->atlas_league, 0);
        trailer_set(ctx->atlas_cursor, 0);
        trailer_set(ctx->atlas_scroll, 0);
        trailer_set(ctx->atlas_return, 0);
        trailer_set(ctx->screen, TRAILER_SCREEN_ATLAS);
        zv_trailer_set_cue(t, "S2 0:00 211 FIFA NATIONS");
    } else if (t->short_id == 3) {
        if (ctx->splash_timer)
            *ctx->splash_timer = 0;
        trailer_set(ctx->menu_cursor, 2);
        trailer_set(ctx->screen, TRAILER_SCREEN_SPLASH);
        zv_trailer_set_cue(t, "S3 0:00 TESSARON BOOT");
    } else {
        t->short_id = 1;
        zv_trailer_stage_ref_match(t, ctx, 0);
        zv_trailer_set_cue(t, t->penalty_truth ? "S1 0:00 REF BUILDUP (PEN)"
                                               : "S1 0:00 REF BUILDUP (DIVE)");
    }
}

// Live means the match screen is shown and match state is 1. A null screen or match pointer counts
// as not live.
static int trailer_match_live(const zv_game_ctx* ctx)
{
    return ctx->screen && *ctx->screen == TRAILER_SCREEN_MATCH && ctx->match &&
           ctx->match->state == 1;
}

// Clearing armed stops trailer_manual moving the scripted actors, and setting triggered stops it
// firing again.
static void trailer_trigger(zv_trailer* t, zv_game_ctx* ctx, int kind, const char* cue)
{
    t->armed = 0;
    t->triggered = 1;
    zv_scene_trigger_incident(ctx->match, kind);
    zv_trailer_set_cue(t, cue);
}

// In short 1, a live match fires incident 1 for penalty truth or 0 for dive. Otherwise the ground
// truth flips and the scene is restaged.
static void trailer_f7(zv_trailer* t, zv_game_ctx* ctx)
{
    if (t->short_id == 1) {
        if (trailer_match_live(ctx)) {
            trailer_trigger(t, ctx, t->penalty_truth ? 1 : 0,
                            t->penalty_truth ? "TRIGGERED: PENALTY! HIT [V]"
                                             : "TRIGGERED: BOX DIVE! HIT [V]");
        } else {
            t->penalty_truth = !t->penalty_truth;
            zv_trailer_stage_scene(t, ctx);
        }
    } else if (t->short_id == 2) {
        // Short 2: the first press, made off the match screen, stages a referee match in weather
        // 1. A press while live fires incident 2. A press on the match screen while not live does
        // nothing.
        if (!ctx->screen || *ctx->screen != TRAILER_SCREEN_MATCH) {
            zv_trailer_stage_ref_match(t, ctx, 1);
            zv_trailer_set_cue(t, "S2 REF MATCH STAGED (F7:RED)");
        } else if (trailer_match_live(ctx)) {
            trailer_trigger(t, ctx, 2, "TRIGGERED: RED FOUL! HIT [V]");
        }
    } else {
        // tech_screen starts at 0, the splash entry, so the first press shows index 1. After index
        // 6 it wraps to the splash, whose timer is reset.
        t->tech_screen = (t->tech_screen + 1) % 7;
        int screen = trailer_tech_screens[t->tech_screen];
        if (screen == TRAILER_SCREEN_MATCH) {
            zv_trailer_showcase_match(t, ctx);
        } else {
            trailer_set(ctx->screen, screen);
            if (screen == TRAILER_SCREEN_SPLASH && ctx->splash_timer)
                *ctx->splash_timer = 0;
        }
        zv_sfx_play(ZV_SFX_TICK, 0.45f);
    }
}

// Manual control: the scene is staged and armed; the player referees it with the match
// screen's own keys.
static void trailer_manual(zv_trailer* t, zv_game_ctx* ctx, float dt)
{
    // Timers advance before the early return, so time spent off a live match still counts toward
    // the deadlines below.
    t->total_time += dt;
    t->step_timer += dt;
    if (t->short_id == 3 || !trailer_match_live(ctx))
        return;
    int phase = t->short_id == 1 ? 0 : 1;
    if (t->armed)
        zv_scene_move_actors(ctx->match, phase, dt);
    if (t->triggered)
        return;
    // The trigger fires on whichever comes first: the deadline, or team 0's player 9 reaching the
    // y line. Short 1 uses 4.6 s or y ≤ 184; short 2 uses 2.2 s or y ≤ 270.
    float attacker_y = ctx->match->teams[0].players[9].y;
    if (t->short_id == 1 && (t->total_time >= 4.6f || attacker_y <= 184.0f))
        trailer_trigger(t, ctx, t->penalty_truth ? 1 : 0, "S1 MANUAL: HIT [V] VAR!");
    else if (t->short_id == 2 && (t->total_time >= 2.2f || attacker_y <= 270.0f))
        trailer_trigger(t, ctx, 2, "S2 MANUAL: HIT [V] -> RED CARD!");
}

// Per-frame entry. It returns 0 when off or in manual mode and 1 when auto playback handled the
// frame. F6 and F8 restage and return at once, skipping the other keys that frame. F11, F12 and F7
// work in both modes, while Esc quits only in auto mode.
int zv_trailer_update(zv_trailer* t, zv_game_ctx* ctx, float dt)
{
    if (!t || !ctx || !t->on)
        return 0;
    if (kbd_key_pressed(TRAILER_SCAN_F6)) {
        // Cycles 1, 2, 3, then back to 1.
        t->short_id = t->short_id % 3 + 1;
        zv_trailer_stage_scene(t, ctx);
        return !t->manual;
    }
    if (kbd_key_pressed(TRAILER_SCAN_F8)) {
        zv_trailer_stage_scene(t, ctx);
        return !t->manual;
    }
    if (kbd_key_pressed(TRAILER_SCAN_F11))
        t->cue_line = !t->cue_line;
    if (kbd_key_pressed(TRAILER_SCAN_F12)) {
        t->manual = !t->manual;
        zv_trailer_set_cue(t, t->manual ? "MANUAL CONTROL ACTIVE (F12:AUTO)"
                                        : "AUTO PLAYBACK RESUMED");
        zv_sfx_play(ZV_SFX_TICK, 0.5f);
    }
    if (kbd_key_pressed(TRAILER_SCAN_F7))
        trailer_f7(t, ctx);
    if (t->manual) {
        trailer_manual(t, ctx, dt);
        return 0;
    }
    if (kbd_key_pressed(TRAILER_SCAN_ESC)) {
        trailer_set(ctx->quit, 1);
        return 1;
    }
    // Auto mode advances all three timers, then hands the frame to zv_trailer_timeline.
    t->total_time += dt;
    t->step_timer += dt;
    t->beat_timer += dt;
    zv_trailer_timeline(t, ctx, dt);
    return 1;
}

// Draws a bar in colour 0 over rows 0-11 with a colour-121 line on row 12. The text shows time,
// mode and the first 26 cue characters; 3.4 seconds in auto mode reads "T03.4S AUT | ...".
void zv_trailer_draw_cue(uint8_t* buffer, const zv_trailer* t)
{
    if (!buffer || !t || !t->on || !t->cue_line)
        return;
    gfx_fill_rect(buffer, 0, 0, GFX_WIDTH - 1, 11, 0);
    gfx_fill_rect(buffer, 0, 12, GFX_WIDTH - 1, 12, 121);
    char line[72];
    snprintf(line, sizeof line, "T%04.1fS %s | %.26s | F8 F12", (double)t->total_time,
             t->manual ? "MAN" : "AUT", t->cue);
    text_draw(buffer, GFX_WIDTH, GFX_HEIGHT, 4, 3, GFX_WIDTH - 1, line, 1, 121, -1);
}
