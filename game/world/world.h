// world.h -- the football world of one run: confederations, nations, leagues, clubs and their
// squads, the look-ups and accessors every other subsystem reads them through, the loaders,
// player generation and the formation table.
#pragma once
#include <cstdint>

constexpr int MAX_CONFEDS = 8;
constexpr int MAX_NATIONS = 256;
constexpr int MAX_LEAGUES = 768;
constexpr int MAX_CLUBS = 8192;
constexpr int SQUAD_SIZE = 20;
constexpr int SKILL_COUNT = 7;

// Confederation indices; the continental cups, surname tables and appearance rules rely on them.
constexpr int CONFED_EUROPE = 0;
constexpr int CONFED_SOUTH_AMERICA = 1;
constexpr int CONFED_NORTH_AMERICA = 2; // with Central America and the Caribbean
constexpr int CONFED_AFRICA = 3;
constexpr int CONFED_ASIA = 4;
constexpr int CONFED_OCEANIA = 5;
constexpr int CONFED_INTERNATIONAL = 6; // national teams; no tier above or below its leagues

// Player positions, also the formation slot roles.
constexpr int POS_GOALKEEPER = 0;
constexpr int POS_DEFENDER = 1;
constexpr int POS_MIDFIELDER = 2;
constexpr int POS_FORWARD = 3;

constexpr int FORMATION_COUNT = 5;
constexpr int FORMATION_SLOTS = 11;
constexpr int BENCH_SLOTS = SQUAD_SIZE - FORMATION_SLOTS;

struct zv_confed {
    int32_t id;
    char name[32];
    char abbr[4];
};
static_assert(sizeof(zv_confed) == 40);

struct zv_nation {
    int32_t id;
    int32_t confed;
    char name[28];
    char code[4];  // three-letter code
    int32_t spare; // carried from the world file, read by nothing
};
static_assert(sizeof(zv_nation) == 44);

struct zv_league {
    int32_t id;
    int32_t nation;
    int32_t tier; // 1 = top flight
    char name[32];
};
static_assert(sizeof(zv_league) == 44);

// Stored whole in the manager-career saves and copied between squads, so the layout is fixed.
struct zv_player {
    uint8_t shirt;
    uint8_t position;    // POS_*
    uint8_t age;         // years
    uint8_t skin_tone;   // 0..2
    uint8_t hair_colour; // 0..2
    uint8_t skills[SKILL_COUNT]; // 1..7 each
    uint8_t form;
    uint8_t injury;      // matches still to miss; 0 = fit
    uint8_t fitness;     // 0..100
    uint8_t yellows;
    uint8_t suspension;  // matches still to miss
    uint8_t temperament; // 1..7, the higher the more cards
    uint16_t value;      // thousands of dollars
    uint16_t wage;       // thousands of dollars
    char name[20];
};
static_assert(sizeof(zv_player) == 42);

struct zv_club {
    int32_t id;
    int32_t league;      // current league; promotion and relegation change it
    int32_t home_league; // league from the world file
    char abbr[4];
    char name[28];
    uint8_t home_kit[3]; // palette indices
    uint8_t away_kit[2]; // the second colour also replaces the home kit's third
    uint8_t formation;   // 0..4; read it through zv_club_formation
    uint8_t reputation;
    uint8_t rating;      // 22..94
    int32_t wealth;      // thousands of dollars
    uint8_t player_count;
    zv_player players[SQUAD_SIZE]; // 0 goalkeeper, 0..10 the eleven, 11..19 the bench
};
static_assert(sizeof(zv_club) == 900);

struct zv_world {
    zv_confed* confeds;
    zv_nation* nations;
    zv_league* leagues;
    zv_club* clubs;
    int32_t n_confeds;
    int32_t n_nations;
    int32_t n_leagues;
    int32_t n_clubs;
};

struct zv_formation_slot {
    float x;  // fraction of the pitch width, 0.5 the middle
    float y;  // fraction of the length from the own goal line
    uint8_t role; // POS_*
    uint8_t reserved[3];
};
static_assert(sizeof(zv_formation_slot) == 12);

extern const zv_formation_slot zv_formations[FORMATION_COUNT][FORMATION_SLOTS];
extern const uint8_t zv_bench_roles[BENCH_SLOTS]; // roles squad completion gives slots 11..19

// The integer hash behind every deterministic draw of the world database.
uint32_t lowbias32(uint32_t x);

// Allocation and release (world.cpp).
int zv_world_alloc(zv_world* w);
void zv_world_free(zv_world* w);

// Checked accessors: null for a missing world or array, or an index outside the count. Every
// parent reference is followed through these, never used directly as an index.
zv_confed* zv_world_confed(const zv_world* w, int index);
zv_nation* zv_world_nation(const zv_world* w, int index);
zv_league* zv_world_league(const zv_world* w, int index);
zv_club* zv_world_club(const zv_world* w, int index);
// The club count, never past the table's capacity.
int zv_world_club_count(const zv_world* w);
zv_nation* zv_league_nation(const zv_world* w, const zv_league* league);
zv_confed* zv_nation_confed(const zv_world* w, const zv_nation* nation);
zv_league* zv_club_league(const zv_world* w, const zv_club* club); // current league
zv_nation* zv_club_nation(const zv_world* w, const zv_club* club); // through the current league
// Confederation index of the club's nation, or 0 when any link of the chain is out of range.
int zv_club_region(const zv_world* w, const zv_club* club);
// The club's formation, 0..4; anything stored above 4 reads as 0.
int zv_club_formation(const zv_club* club);

// Look-ups by parent: indices in ascending order, at most cap; returns the number written.
int zv_world_nations_in_conf(const zv_world* w, int confed, int32_t* out, int cap);
int zv_world_leagues_in_nation(const zv_world* w, int nation, int32_t* out, int cap);
int zv_world_clubs_in_league(const zv_world* w, int league, int32_t* out, int cap);

void zv_world_reset_leagues(zv_world* w);
void zv_world_reset_condition(zv_world* w);

// League pyramid: step -1 the tier above, +1 the tier below; -1 when there is none.
int zv_league_adjacent(const zv_world* w, int league, int step);
// Clubs exchanged with the league above (upward non-zero) or below: 0..3.
int zv_league_exchange_places(const zv_world* w, int league, int upward);

// World file (world_load.cpp): 1 when filled from the file; 0 with the world untouched when
// the file cannot be opened, 0 with the built-in world installed when it holds one club or none.
int zv_world_load(zv_world* w, const char* path);
// Why the last zv_world_load gave 0, short and lower case ("not found", "it holds no clubs", ...).
const char* zv_world_load_error();
// 1 when the last zv_world_load gave 0 because no file stands at its name (no fault).
int zv_world_load_missing();

// Roster file (roster.cpp): 1 when every club's squad was read.
int zv_players_vdb_load(zv_world* w, const char* path);
int zv_world_load_players(zv_world* w, const char* path);

// Built-in two-club world (builtin.cpp).
void zv_world_load_fallback(zv_world* w);
void zv_world_fallback(zv_world* w);

// Players and squads (players.cpp).
void zv_squad_complete(const zv_world* w, zv_club* club);
void zv_player_generate(const zv_world* w, int club, int position, uint32_t seed, int quality,
                        int shirt, zv_player* out);
void zv_player_recalc_value(zv_player* p);
// The skills as stored, unclamped: value and rating price the bytes themselves.
int zv_player_skill_sum(const zv_player* p);
// "GK", "DF", "MD", or "FW" for a forward and anything else.
const char* zv_position_code(int position);
void zv_club_recalc_rating(zv_club* club);

// Formation table (formation.cpp); an index out of range reads formation 0 or slot 0.
const char* zv_formation_name(unsigned formation);
void zv_formation_slot_pos(unsigned formation, unsigned slot, float* x, float* y);
int zv_formation_slot_role(unsigned formation, unsigned slot);
