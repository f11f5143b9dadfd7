// stadium.h -- the per-fixture scene description (stadium size, mowing, colours, crowd,
// broadcaster, banners) built reproducibly from the match and cached, and the TV networks.
#pragma once
#include <cstdint>

struct zv_match;

// One broadcaster. Colours 0, 2, 3 paint its ad board; 0..5 the score and TV bugs; 6, 7 the
// banners and walk-out overlays; 1, 2 the photographers; 2 the tunnel band.
struct zv_tv_network {
    const char* code;        // bug code, up to 5 letters
    const char* badge;       // up to 2 characters
    const char* long_name;   // up to 16 characters
    const char* short_name;  // up to 11 characters
    uint8_t style;           // bug design 0..10
    uint8_t badge_kind;      // 0..3
    uint8_t colours[8];
};

// One crowd seat; all zero is empty.
struct zv_seat {
    uint8_t shirt;
    uint8_t head;            // 217, 207 or 197
    uint8_t flags;           // bit 0 occupied, bit 1 flag always, bit 2 flag while celebrating
    uint8_t phase;           // desynchronises bobbing and flashes
};
static_assert(sizeof(zv_seat) == 4, "a seat is four bytes");

struct zv_stadium {
    int32_t valid;
    // Cache keys: the record is rebuilt when any of them changes.
    int32_t key_home_club;
    int32_t key_away_club;
    uint8_t key_home_bytes[4];   // rating, confederation, first two kit colours
    uint8_t key_away_kit;
    int32_t key_weather;
    int32_t key_hour;
    int32_t key_level;
    int32_t key_attendance;
    char key_comp_code[4];
    char key_home_code[4];
    char key_tv_text[12];
    // The look.
    uint32_t seed;
    int32_t tier;                // 0..3
    int32_t mow;                 // 0..5
    int32_t grass;               // 0..3
    int32_t track;
    int32_t board_style;         // 0..3
    int32_t net_style;           // 0..2
    int32_t bench_style;         // 0..2
    uint8_t grass_a;             // odd mowing bands
    uint8_t grass_b;             // even mowing bands
    uint8_t surround;
    uint8_t stand_shade1;
    uint8_t stand_shade2;
    uint8_t roof_band;
    uint8_t home_kit;
    uint8_t home_kit2;
    uint8_t away_kit;
    uint8_t sky;
    int32_t night;               // kick-off hour above 18
    int32_t dusk;                // kick-off hour 17 or 18
    int32_t lighting;            // the match-lighting option when built
    zv_tv_network tv;
    char home_banner[24];
    char arena_banner[24];
    zv_seat end_seats[2][4][54];       // [far, near][row from the pitch][seat]
    zv_seat side_seats[2][10][3][6];   // [left, right][section][seat row][seat]
};

constexpr int ZV_TV_NETWORKS = 136;
constexpr int ZV_TV_MARKETS = 212;

struct zv_tv_market_row {
    const char* code;            // three letters
    uint8_t league;              // network for league matches
    uint8_t cup;                 // network for cup matches
};

extern const zv_tv_network zv_tv_networks[ZV_TV_NETWORKS];
extern const zv_tv_market_row zv_tv_market[ZV_TV_MARKETS];
extern const char* const zv_ad_boards[16];

// The fixture's stadium record, rebuilt only when a key of the fixture changes; never null.
const zv_stadium* zv_stadium_setup(const zv_match* match);
// Copies the match's broadcaster into out (nothing when out is null; row 0 for no match).
void zv_tv_broadcaster_for(const zv_match* match, zv_tv_network* out);
// The ink of the badge letters on the badge colour c1: black on the light badges, else white.
int zv_tv_badge_ink(int c1);
