// stadium.cpp -- the per-fixture stadium record: a look seed from the home club, the stadium
// tier, mowing, colours by weather and time of day, banners and the crowd of every seat,
// cached and rebuilt only when a key value of the fixture changes.
#include "game/present/stadium.h"

#include <cstdio>
#include <cstring>

#include "game/present/lighting.h"
#include "game/present/projection.h"
#include "game/sim/match.h"

// The one cached record that zv_stadium_setup hands out. Being static, it starts all zero, so
// valid is 0 and the first call with a match builds it.
static zv_stadium stadium_record;

// Shirt colours for fans who wear neither club's kit. stadium_home_fan picks one with (h >> 4) % 6
// and stadium_away_fan with h % 6.
static const uint8_t stadium_crowd[6] = {255, 88, 121, 227, 24, 247};
// Head colours, picked per seat by h % 3. These are the only head values a filled seat can get.
static const uint8_t stadium_heads[3] = {217, 207, 197};
// The three tables below are all indexed by s->grass (0..3), so entries in the same position
// belong together: grass 2 gives bands 40 and 45 and, without a track, surround 36.
static const uint8_t stadium_surround[4] = {35, 34, 36, 33};
static const uint8_t stadium_grass_a[4] = {38, 37, 40, 36};
static const uint8_t stadium_grass_b[4] = {43, 41, 45, 40};

// Reads four bytes as one 32-bit word through memcpy, so no aligned access is needed and four key
// bytes compare in one integer test.
static uint32_t stadium_word(const void* four)
{
    uint32_t w;
    memcpy(&w, four, 4);
    return w;
}

// True only when the record was built for the same fixture values. Every key stadium_build copies,
// plus the current lighting option, must agree, so a change to any of them forces a rebuild.
static int stadium_keys_match(const zv_stadium* s, const zv_match* m)
{
    const zv_team* home = &m->teams[0];
    // Packed in the same order stadium_build writes key_home_bytes, so the word compare lines up
    // byte for byte.
    uint8_t home_bytes[4] = {home->rating, home->confed, home->kit[0], home->kit[1]};
    char tv[12];
    // key_tv_text received 11 bytes over a zeroed record, so its twelfth byte is zero. Padding tv
    // the same way lets the 12-byte memcmp agree.
    memset(tv, 0, sizeof tv);
    memcpy(tv, m->tv_channel_text, 11);
    return s->valid && s->key_home_club == home->club && s->key_away_club == m->teams[1].club &&
           stadium_word(s->key_home_bytes) == stadium_word(home_bytes) &&
           s->key_away_kit == m->teams[1].kit[0] && s->key_weather == m->weather &&
           s->key_hour == m->kickoff_hour && s->key_level == m->competition_level &&
           s->key_attendance == m->attendance_pct && s->lighting == zv_light_enabled() &&
           stadium_word(s->key_comp_code) == stadium_word(m->comp_code) &&
           stadium_word(s->key_home_code) == stadium_word(home->code) &&
           memcmp(s->key_tv_text, tv, sizeof tv) == 0;
}

// Uses bits 8 and up of the seat hash. With attendance 60, a (h >> 8) % 100 of 0..59 fills the
// seat, about 60 seats in 100. Zero or negative attendance fills every candidate seat.
static int stadium_occupied(uint32_t h, int attendance)
{
    return attendance <= 0 || (int)((h >> 8) % 100u) < attendance;
}

// Chooses by h % 10: 0..3 gives the first home kit colour, 4..5 the second, and 6..9 a neutral
// colour, so about 40, 20 and 40 percent.
static uint8_t stadium_home_fan(const zv_stadium* s, uint32_t h)
{
    uint32_t r = h % 10u;
    if (r < 4)
        return s->home_kit;
    if (r < 6)
        return s->home_kit2;
    return stadium_crowd[(h >> 4) % 6u];
}

// An h % 10 of 0..5 (about 60 percent) gives the away kit; the rest get a neutral colour by h % 6.
static uint8_t stadium_away_fan(const zv_stadium* s, uint32_t h)
{
    return h % 10u <= 5 ? s->away_kit : stadium_crowd[h % 6u];
}

// Fills rows 0..tier of both ends from the seed alone, so the same seed and attendance always give
// the same crowd. Skipped seats keep the zero from stadium_build and stay empty.
static void stadium_end_crowd(zv_stadium* s, int attendance)
{
    // In the near stand, seats above away_from take away fans: seats 22..27 of 28 at tier 0, or
    // 41..53 of 54 otherwise.
    int seats = s->tier == 0 ? 28 : 54;
    int away_from = s->tier == 0 ? 21 : 40;
    for (int r = 0; r <= s->tier; r++) {
        for (int i = 0; i < seats; i++) {
            // Row 1, seat 2 gives 131 + 11 + 74 = 216. The near stand adds 986 to the key, so the
            // two ends don't repeat each other.
            uint32_t key = 131u * (uint32_t)r + 11u + 37u * (uint32_t)i;
            for (int stand = 0; stand < 2; stand++) {
                uint32_t h = lowbias32(s->seed ^ (stand ? key + 986u : key));
                // A third of seats are candidates at tier 0, four in five at tier 1, and every
                // seat at tiers 2 and 3. Attendance then thins these.
                int candidate = s->tier == 0 ? h % 3u == 0 : s->tier == 1 ? h % 5u != 0 : 1;
                if (!candidate || !stadium_occupied(h, attendance))
                    continue;
                zv_seat* seat = &s->end_seats[stand][r][i];
                // Bit 0 is always set. When h & 3 is zero, bit 2 makes the fan wave a flag only
                // while celebrating. At tiers 2 and 3, one seat in 13 also sets bit 1 for a flag
                // at all times, giving 1, 3, 5 or 7.
                int big = s->tier >= 2 && h % 13u == 0;
                seat->flags = (uint8_t)((h & 3u) ? (big ? 3 : 1) : (big ? 7 : 5));
                seat->shirt = stand == 1 && i > away_from ? stadium_away_fan(s, h)
                                                          : stadium_home_fan(s, h);
                seat->head = stadium_heads[h % 3u];
                seat->phase = (uint8_t)(h & 255u);
            }
        }
    }
}

static void stadium_side_crowd(zv_stadium* s, int attendance)
{
    if (s->tier == 0)
        return;
    int rows = s->tier == 1 ? 2 : 3;
    for (int side = 0; side < 2; side++) {
        for (int n = 0; n < 10; n++) {
            for (int b = 0; b < rows; b++) {
                for (int m = 0; m < 6; m++) {
                    // Side 1, section 2, row 0, seat 3 gives 911 + 106 + 0 + 21 = 1038.
                    uint32_t key = 911u * (uint32_t)side + 53u * (uint32_t)n + 19u * (uint32_t)b +
                                   7u * (uint32_t)m;
                    uint32_t h = lowbias32(s->seed ^ key);
                    // Tier 1 leaves about a quarter of seats empty (h & 3 zero) before attendance
                    // applies.
                    if ((s->tier == 1 && (h & 3u) == 0) || !stadium_occupied(h, attendance))
                        continue;
                    zv_seat* seat = &s->side_seats[side][n][b][m];
                    seat->flags = 1;
                    // Sections 7..9 of side 1 hold away fans; every other section holds home fans.
                    seat->shirt = side == 1 && n >= 7 ? stadium_away_fan(s, h)
                                                      : stadium_home_fan(s, h);
                    seat->head = stadium_heads[h % 3u];
                    seat->phase = (uint8_t)(h & 255u);
                }
            }
        }
    }
}

// Sky and grass by weather and time of day; the night step darkens the stands and, without
// the lighting pass to darken it, the grass.
static void stadium_weather(zv_stadium* s, int weather)
{
    // The surround colour is kept as the sky only on a day without weather 1 or 2, night or dusk.
    s->sky = s->surround;
    int night_step = 0;
    // Weather 2 sets the sky and both bands outright, replacing the grass-table values, and dusk
    // gets no sky of its own.
    if (weather == 2) {
        if (s->night) {
            s->sky = 240;
            s->grass_a = 36;
            s->grass_b = 39;
            night_step = 1;
        } else {
            s->sky = 247;
            s->grass_a = 39;
            s->grass_b = 43;
        }
    } else {
        // Every grass-table value is above the 35 and 38 floors, so weather 1 always darkens both
        // bands by 2; 40 and 45 become 38 and 43.
        if (weather == 1) {
            s->sky = 34;
            if (s->grass_a > 35)
                s->grass_a -= 2;
            if (s->grass_b > 38)
                s->grass_b -= 2;
        } else if (weather == 3 && !s->night) {
            if (s->grass_a <= 41)
                s->grass_a += 1;
            if (s->grass_b <= 46)
                s->grass_b += 2;
        }
        // Night outranks dusk and replaces weather 1's sky.
        if (s->night) {
            s->sky = 71;
            night_step = 1;
        } else if (s->dusk) {
            s->sky = 6;
        }
    }
    // stadium_build calls this after its tier branch, so at night these stand shades replace the
    // ones chosen there. Without lighting, grass 2 with weather 1 ends at 36 and 41.
    if (night_step) {
        s->stand_shade1 = 0;
        s->stand_shade2 = 227;
        if (!s->lighting) {
            if (s->grass_a > 34)
                s->grass_a -= 2;
            if (s->grass_b > 37)
                s->grass_b -= 2;
        }
    }
}

// The memset empties every seat and zeroes every look field, so any field a branch leaves unset is
// zero, as track is at tier 0.
static void stadium_build(zv_stadium* s, const zv_match* m)
{
    const zv_team* home = &m->teams[0];
    const zv_team* away = &m->teams[1];
    memset(s, 0, sizeof *s);
    s->valid = 1;
    s->key_home_club = home->club;
    s->key_away_club = away->club;
    s->key_home_bytes[0] = home->rating;
    s->key_home_bytes[1] = home->confed;
    s->key_home_bytes[2] = home->kit[0];
    s->key_home_bytes[3] = home->kit[1];
    s->key_away_kit = away->kit[0];
    s->key_weather = m->weather;
    s->key_hour = m->kickoff_hour;
    s->key_level = m->competition_level;
    s->key_attendance = m->attendance_pct;
    memcpy(s->key_comp_code, m->comp_code, 4);
    memcpy(s->key_home_code, home->code, 4);
    memcpy(s->key_tv_text, m->tv_channel_text, 11);

    // The seed depends only on the home club and its confederation, so a club keeps its mowing,
    // grass, boards, crowd pattern and trees across fixtures. Rating changes only the tier.
    uint32_t h = ((uint32_t)home->club + 17u) * 0x9E3779B1u ^ ((uint32_t)home->confed * 97u);
    uint32_t seed = lowbias32(h);
    // Table setup runs, if not yet done, before any of the look is derived from it.
    if (!zv_tables_ready)
        zv_rndr_init_tables();
    int rating = home->rating;
    // Above 82 gives tier 3, 76..82 gives 2, 70..75 gives 1, and anything lower gives 0; a rating
    // of 80 gives tier 2.
    s->tier = rating > 82 ? 3 : rating >= 76 ? 2 : rating >= 70 ? 1 : 0;
    // Separate bit fields of the seed pick each option, such as grass from bits 3..4 and board
    // style from bits 9..10.
    s->mow = (int)(seed % 6u);
    s->grass = (int)((seed >> 3) & 3u);
    s->board_style = (int)((seed >> 9) & 3u);
    s->net_style = (int)((seed >> 12) % 3u);
    s->grass_a = stadium_grass_a[s->grass];
    s->grass_b = stadium_grass_b[s->grass];
    s->home_kit = home->kit[0];
    s->home_kit2 = home->kit[1];
    s->away_kit = away->kit[0];
    if (s->tier == 0) {
        s->bench_style = 2;
        s->surround = stadium_surround[s->grass];
        s->stand_shade1 = 6;
        s->stand_shade2 = 13;
        s->roof_band = 233;
    } else {
        // A (seed >> 6) % 7 of 0 or 1 gives a track in about 2 stadiums of 7, and the track
        // replaces the surround colour.
        s->track = (seed >> 6) % 7u < 2;
        s->bench_style = (int)((seed >> 15) & 1u);
        s->surround = s->track ? 13 : stadium_surround[s->grass];
        // Rows are indexed by tier; the columns are stand shade 1, stand shade 2 and roof band.
        static const uint8_t shades[4][3] = {{0, 0, 0}, {233, 240, 247}, {0, 227, 247}, {71, 227, 255}};
        s->stand_shade1 = s->tier == 2 ? zv_shade_remap[s->home_kit] : shades[s->tier][0];
        s->stand_shade2 = shades[s->tier][1];
        s->roof_band = shades[s->tier][2];
    }
    s->seed = seed;
    zv_tv_broadcaster_for(m, &s->tv);
    s->night = m->kickoff_hour > 18;
    s->dusk = m->kickoff_hour == 17 || m->kickoff_hour == 18;
    // night, dusk, lighting, surround and the grass bands must all be set before stadium_weather
    // reads them.
    s->lighting = zv_light_enabled();
    stadium_weather(s, m->weather);
    zv_light_setup_match(m, s->tier);

    char code[4];
    // Only three code characters are used: a code of ABC gives "GO ABC!" and "ABC ARENA".
    memcpy(code, home->code, 3);
    code[3] = 0;
    snprintf(s->home_banner, sizeof s->home_banner, "GO %s!", code);
    snprintf(s->arena_banner, sizeof s->arena_banner, "%s ARENA", code);
    // The crowd comes last because it reads the seed and kit fields set above.
    stadium_end_crowd(s, m->attendance_pct);
    stadium_side_crowd(s, m->attendance_pct);
}

// Rebuilds only on a key mismatch. A null match returns the record as it stands, which is all zero
// before any build.
const zv_stadium* zv_stadium_setup(const zv_match* match)
{
    if (match && !stadium_keys_match(&stadium_record, match))
        stadium_build(&stadium_record, match);
    return &stadium_record;
}
