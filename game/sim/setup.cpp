// setup.cpp -- match set-up: clearing the match record and filling it from two clubs, the
// referee-mode set-up, and the match conditions.
#include "game/sim/setup.h"

#include <cstdio>
#include <cstring>

#include "game/audio/sfx.h"
#include "game/present/highlight.h"
#include "game/sim/match.h"
#include "game/sim/motion.h"
#include "game/sim/officials.h"
#include "game/sim/refmode.h"
#include "game/sim/team_setup.h"
#include "game/world/world.h"

// Builds the match record before kick-off. zv_sim_init reads the two clubs, clears the whole
// record, sets up both teams, the competition text, the computer tactics, the officials and the
// walk-out line-up, and leaves the match in the walk-out state. zv_sim_init_referee runs
// zv_sim_init with both sides computer-controlled and then switches on referee mode. Weather and
// kick-off time are either set directly, with out-of-range values replaced, or drawn from a seed.
// Weather names and codes fall back to entry 0 for any code outside 0 to 3.
static const char* const weather_names[4] = {"CLEAR", "RAINY", "SNOWY", "HOT"};
static const char* const weather_codes[4] = {"CLR", "RAN", "SNW", "HOT"};

const char* zv_weather_name(int weather)
{
    return weather >= 0 && weather <= 3 ? weather_names[weather] : weather_names[0];
}

const char* zv_weather_code(int weather)
{
    return weather >= 0 && weather <= 3 ? weather_codes[weather] : weather_codes[0];
}

static int colours_clash(int a, int b)
{
    // Kit colour values within 8 of each other count as a clash: 12 and 20 clash, but 12 and 21 do
    // not.
    int d = a - b;
    return d <= 8 && d >= -8;
}

static int squad_carries_condition(const zv_club* c)
{
    for (int i = 0; i < SQUAD_SIZE; i++) {
        const zv_player* p = &c->players[i];
        // Only a fitness strictly between 0 and 100 counts, so fitness 0 and 100 both mean no
        // condition.
        if (p->injury || p->suspension || (p->fitness >= 1 && p->fitness <= 99))
            return 1;
    }
    return 0;
}

// Opening mentality of a computer side from the rating difference and one table draw.
static int opening_tactic(int d, int b)
{
    // A side rated well below its opponent (d under −6) opens with tactic 0 or 1, and one well
    // above it (d over 6) with 3 or 4. An even match (d from −1 to 1) can get any tactic except 0;
    // for example, d = 0 with b = 150 gives 4.
    if (d < -6)
        return b <= 122 ? 0 : 1;
    if (d <= -2)
        return b <= 140 ? 1 : (b <= 217 ? 2 : 0);
    if (d <= 1)
        return b <= 71 ? 2 : (b <= 138 ? 1 : (b <= 199 ? 4 : 3));
    if (d <= 6)
        return b <= 92 ? 4 : (b <= 184 ? 3 : 2);
    return b <= 133 ? 3 : 4;
}

// Where a formation anchor puts a player, without the kick-off's halfway limit.
static void anchor_position(const zv_team* t, const zv_match_player* p, float* x, float* y)
{
    // Maps anchors across the width from 84 to 704 and outwards from the own goal line. For the
    // side with negative direction, anchor (0.5, 0) gives (394, 1072); the other side is mirrored,
    // so anchor (0, 0) gives (704, 92).
    if (t->direction < 0) {
        *x = 84.0f + 620.0f * p->anchor_x;
        *y = 1072.0f - 529.2f * p->anchor_y;
    } else {
        *x = 704.0f - 620.0f * p->anchor_x;
        *y = 92.0f + 529.2f * p->anchor_y;
    }
}

static void reset_officials(zv_match* m)
{
    zv_officials_take_positions(m);
    m->ref_stamina = 1.0f;
    m->heat = 15.0f;
    m->ref_factor = 0.85f;
}

// Clears every field from ball_x up to trail_on and puts the ball on the centre spot.
static void reset_ball_block(zv_match* m, float height)
{
    // The memset relies on ball_x through trail_on lying contiguously, in this order, in zv_match.
    // Reordering those fields changes what is cleared.
    char* from = (char*)&m->ball_x;
    char* to = (char*)&m->trail_on + sizeof(m->trail_on);
    memset(from, 0, (size_t)(to - from));
    m->ball_x = ZV_CENTRE_X;
    m->ball_y = ZV_CENTRE_Y;
    m->ball_z = height;
    // Team and player indices use −1 for none, because 0 is a real team and slot, so these are set
    // after the clear.
    m->holder_team = -1;
    m->holder_player = -1;
    m->kick_team = -1;
    m->chain_team = m->chain_player = -1;
    m->assist_team = m->assist_player = -1;
}

// 0 for a world without two clubs; otherwise a club index out of range falls back to the
// world's first (home) or second (away) club.
static int pick_clubs(const zv_world* w, int* home_club, int* away_club)
{
    if (!w || !w->clubs || w->n_clubs < 2)
        return 0;
    if (*home_club < 0 || *home_club >= w->n_clubs)
        *home_club = 0;
    if (*away_club < 0 || *away_club >= w->n_clubs)
        *away_club = 1;
    return 1;
}

void zv_sim_init(zv_match* m, const zv_world* w, int home_club, int away_club, int home_formation,
                 int away_formation, int home_control, int away_control, int length_minutes,
                 int cup_tie)
{
    if (!m || !pick_clubs(w, &home_club, &away_club))
        return;
    const zv_club* home = &w->clubs[home_club];
    const zv_club* away = &w->clubs[away_club];

    // Only index 0 of each kit is compared. On a clash the away side wears its away kit, and each
    // side is passed the other's shirt colour.
    int kit_clash = colours_clash(home->home_kit[0], away->home_kit[0]);
    int away_shirt = kit_clash ? away->away_kit[0] : away->home_kit[0];

    // The decision table is built before the tactic draws below use it. The record is cleared only
    // after the clubs have been read from w.
    zv_sim_decision_table_build();
    zv_hgl_clear();
    memset(m, 0, sizeof(*m));

    // A length below 1 minute becomes 5 minutes with one added minute. Other lengths get one added
    // minute only when above 3.
    if (length_minutes < 1) {
        m->length_minutes = 5;
        m->added_minutes = 1;
    } else {
        m->length_minutes = length_minutes;
        m->added_minutes = length_minutes > 3 ? 1 : 0;
    }
    m->cup_tie = cup_tie;

    m->opt_replays = 1;
    m->opt_radar = 1;
    m->opt_momentum = 1;
    m->forced_sub_team = -1;
    m->restart_receiver = -1;
    m->celebration_team = -1;
    m->call_off_team = m->call_off_player = -1;
    m->call_other_team = m->call_other_player = -1;
    m->replay_speed = 0.55f;
    m->attendance_pct = 80;
    m->home_support = 68;
    m->weather = 0;
    m->kickoff_hour = 15;
    m->kickoff_minute = 0;
    m->period = 1;
    m->clock = 0.0f;
    zv_sim_copy_text(m->tv_channel_text, sizeof(m->tv_channel_text), "VELLO TV");

    m->carry_condition = squad_carries_condition(home) || squad_carries_condition(away);

    zv_team_setup(&m->teams[0], home, home_club, home_formation, home_control, -1, 0, away_shirt,
                  0, m->carry_condition);
    zv_team_setup(&m->teams[1], away, away_club, away_formation, away_control, 1, kit_clash,
                  home->home_kit[0], 1, m->carry_condition);

    const zv_league* league = zv_world_league(w, home->league);
    if (league) {
        m->league_tier = league->tier;
        zv_sim_copy_text(m->league_name, sizeof(m->league_name), league->name);
        const zv_nation* nation = zv_world_nation(w, league->nation);
        m->teams[0].confed = nation ? (uint8_t)nation->confed : 0;
        if (nation) {
            zv_sim_copy_text(m->comp_code, sizeof(m->comp_code), nation->code);
            zv_sim_copy_text(m->comp_name, sizeof(m->comp_name), nation->name);
        }
    } else {
        m->teams[0].confed = 0;
    }
    // A nation coded "WLD" is replaced by the home club's abbreviation and, if a nation has that
    // code, by its name. Without a league, comp_code is still empty from the clear, so this step
    // is skipped.
    if (strcmp(m->comp_code, "WLD") == 0 && home->abbr[0]) {
        zv_sim_copy_text(m->comp_code, sizeof(m->comp_code), home->abbr);
        for (int i = 0; i < w->n_nations && w->nations; i++) {
            if (strncmp(w->nations[i].code, m->comp_code, sizeof(w->nations[i].code)) == 0) {
                zv_sim_copy_text(m->comp_name, sizeof(m->comp_name), w->nations[i].name);
                break;
            }
        }
    }

    for (int t = 0; t < 2; t++) {
        zv_team* team = &m->teams[t];
        if (team->control != 2)
            continue;
        // The rating gap gets 2 added for the home side and 2 taken off for the away side. Home 70
        // against 72 gives d = 0, and away 72 against 70 also gives d = 0.
        int d = t == 0 ? team->rating - m->teams[1].rating + 2
                       : team->rating - m->teams[0].rating - 2;
        // The salt differs for each side and each pairing of clubs, so each fixture draws its own
        // tactic.
        uint32_t salt = t == 0 ? (uint32_t)(17 * home_club + away_club)
                               : (uint32_t)(29 * away_club + home_club);
        int b = zv_sim_draw_decision(salt);
        team->tactic = opening_tactic(d, b);
    }
    m->teams[0].coach_timer = 14.0f;
    m->teams[1].coach_timer = 16.0f;

    reset_officials(m);

    // Each side's first active player is the outfielder whose formation anchor lies nearest the
    // centre spot; slot 0 is skipped.
    for (int t = 0; t < 2; t++) {
        zv_team* team = &m->teams[t];
        int best = -1;
        float best_d2 = 0.0f;
        for (int i = 1; i < ZV_TEAM_PLAYERS; i++) {
            const zv_match_player* p = &team->players[i];
            if (p->off_pitch)
                continue;
            float x, y;
            anchor_position(team, p, &x, &y);
            float d2 = (x - ZV_CENTRE_X) * (x - ZV_CENTRE_X) + (y - ZV_CENTRE_Y) * (y - ZV_CENTRE_Y);
            if (best < 0 || d2 < best_d2) {
                best = i;
                best_d2 = d2;
            }
        }
        if (best >= 0)
            team->active_slot = best;
        team->charge_time = 0.0f;
        team->charge_active = 0;
    }

    m->state = ZV_STATE_WALKOUT;
    m->walkout_timer = 8.5f;
    m->walkout_length = 8.5f;
    m->walkout_phase = 0;
    m->walkout_cheered = 0;
    m->kickoff_team = 0;
    m->incident.active = 0;
    m->restart_whistle = 0;
    m->dead_ball_timer = 0.0f;
    m->advice_timer = 0.0f;
    // The ball starts 5 units up on the centre spot, and the first last touch goes to the home
    // side's active player.
    reset_ball_block(m, 5.0f);
    m->last_touch_team = 0;
    m->last_touch_player = m->teams[0].active_slot;

    for (int t = 0; t < 2; t++) {
        for (int i = 0; i < ZV_TEAM_PLAYERS; i++) {
            zv_match_player* p = &m->teams[t].players[i];
            // The walk-out line-up stands in columns at x 54, 51 and 48 by slot modulo 3, with
            // home at y 575 and away at 589. The referee is placed between the two lines.
            p->x = 54.0f - 3.0f * (float)(i % 3);
            p->y = t == 0 ? 575.0f : 589.0f;
            p->vx = p->vy = 0.0f;
            p->face_x = 1.0f;
            p->face_y = 0.0f;
            zv_player_settle(p);
            p->keeper_ball_state = 0;
            if (p->stride_factor < 0.5f)
                zv_sim_player_build(p);
        }
    }

    m->ref_x = 66.0f;
    m->ref_y = 582.0f;
    m->ref_vx = m->ref_vy = 0.0f;
    m->ref_face_x = 1.0f;
    m->ref_face_y = 0.0f;
    m->ar_x[0] = 62.0f;
    m->ar_y[0] = 574.0f;
    m->ar_x[1] = 62.0f;
    m->ar_y[1] = 590.0f;
    m->camera_x = 34.0f;
    m->camera_y = 448.0f;

    zv_sfx_play(4, 0.72f);
}

void zv_sim_init_referee(zv_match* m, const zv_world* w, int home_club, int away_club,
                         int ref_confed, int ref_level, float ref_factor, int length_minutes)
{
    // Club indices are corrected before formations are read from them, and zv_sim_init repeats the
    // same check.
    if (!m || !pick_clubs(w, &home_club, &away_club))
        return;
    zv_sim_init(m, w, home_club, away_club, zv_club_formation(&w->clubs[home_club]),
                zv_club_formation(&w->clubs[away_club]), 2, 2, length_minutes, 0);
    m->referee_mode = 1;
    m->ref_confed = ref_confed;
    // Levels outside 1 to 4 become 1, and the factor is kept within 0.72 to 0.96.
    m->ref_level = ref_level >= 1 && ref_level <= 4 ? ref_level : 1;
    m->restart_whistle = 0;
    m->time_up = 0;
    m->goal_check_kind = 0;
    m->last_playon_kind = 0;
    m->dead_ball_timer = 0.0f;
    m->advice_timer = 0.0f;
    m->last_playon_age = 99.0f;
    // NaN fails both comparisons and would survive a plain clamp.
    if (!(ref_factor >= 0.72f))
        ref_factor = 0.72f;
    if (ref_factor > 0.96f)
        ref_factor = 0.96f;
    m->ref_factor = ref_factor;
    m->ref_stamina = 1.0f;
    m->heat = 18.0f;
    zv_sim_copy_text(m->tv_channel_text, sizeof(m->tv_channel_text), "REF CAM");
    zv_officials_restart_advice(m, 1.0f);
    zv_sim_copy_text(m->banner, sizeof(m->banner), "YOU ARE REFEREE!");
    zv_sim_copy_text(m->hint, sizeof(m->hint), "FIRE:WHISTLE  V:VAR  P:PLAY ON");
    m->banner_timer = 2.1f;
}

void zv_sim_set_conditions(zv_match* m, int weather, int hour, int minute)
{
    if (!m)
        return;
    m->weather = weather >= 0 && weather <= 3 ? weather : 0;
    // The hour is clamped to 12 through 22. The minute snaps to :30 for 15 to 44 and to :00
    // otherwise, so 17:40 becomes 17:30 and 17:50 becomes 17:00.
    m->kickoff_hour = hour < 12 ? 12 : (hour > 22 ? 22 : hour);
    m->kickoff_minute = minute >= 15 && minute <= 44 ? 30 : 0;
}

void zv_sim_roll_conditions(int confed, int month, int big_match, int level, uint32_t seed,
                            int* out_weather, int* out_hour, int* out_minute)
{
    uint32_t x = zv_sim_lcg_step(seed);
    // Two percentile dice come from one generator step, taken from bit 8 up and from bit 16 up, so
    // they share bits.
    int d1 = (int)((x >> 8) % 100u);
    int d2 = (int)((x >> 16) % 100u);
    int winter = month == 12 || month == 1 || month == 2;
    int summer = month >= 5 && month <= 9;
    int warm = confed == 1 || confed == 2 || confed == 3 || confed == 5;

    int hour, minute = 0;
    // Ordinary fixtures at level 2 or below kick off at 13:00 for 18% of d1, 15:00 for 38%, 17:30
    // for 22% and 20:00 for 22%. Other fixtures kick off at 20:00 for 52%, 21:00 for 30% and 18:30
    // for 18%.
    if (big_match == 0 && level <= 2) {
        if (d1 <= 17)
            hour = 13;
        else if (d1 <= 55)
            hour = 15;
        else if (d1 <= 77) {
            hour = 17;
            minute = 30;
        } else
            hour = 20;
    } else {
        if (d1 <= 51)
            hour = 20;
        else if (d1 <= 81)
            hour = 21;
        else {
            hour = 18;
            minute = 30;
        }
    }

    int weather;
    // Winter outside the warm confederations gives snow for 34% of d2, rain for 36% and clear for
    // 30%.
    if (winter && !warm) {
        weather = d2 <= 33 ? ZV_WEATHER_SNOW : (d2 <= 69 ? ZV_WEATHER_RAIN : ZV_WEATHER_CLEAR);
    } else if (winter || summer || warm) {
        int t;
        if (hour <= 16)
            t = confed == 3 ? 62 : 46;
        else
            t = confed == 3 ? 40 : 24;
        if (d2 < t)
            weather = ZV_WEATHER_HOT;
        else if (d2 <= t + 15)
            weather = ZV_WEATHER_RAIN;
        else
            weather = ZV_WEATHER_CLEAR;
    } else {
        // In spring and autumn, rain takes 36%. The next 10% are hot for kick-offs up to 16:00,
        // and otherwise snow in March and November or clear. The next 8% are snow in those months
        // and otherwise clear, and the rest are clear.
        int late_season = month == 3 || month == 11;
        if (d2 <= 35)
            weather = ZV_WEATHER_RAIN;
        else if (d2 <= 45)
            weather = hour <= 16 ? ZV_WEATHER_HOT
                                 : (late_season ? ZV_WEATHER_SNOW : ZV_WEATHER_CLEAR);
        else if (d2 <= 53)
            weather = late_season ? ZV_WEATHER_SNOW : ZV_WEATHER_CLEAR;
        else
            weather = ZV_WEATHER_CLEAR;
    }

    if (out_weather)
        *out_weather = weather;
    if (out_hour)
        *out_hour = hour;
    if (out_minute)
        *out_minute = minute;
}
