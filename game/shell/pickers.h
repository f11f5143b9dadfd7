// pickers.h -- team pickers: a confederation, nation, league, club, formation and controller
// chosen by browsing the world, kept consistent with it; the home, away and career pickers.
#pragma once
#include <cstdint>

struct zv_world;

struct zv_team_picker {
    int32_t confed;
    int32_t nation;
    int32_t league;
    int32_t club;
    int32_t formation;   // 0..4
    int32_t controller;  // 0 play and coach, 1 coach only, 2 computer, 3 full simulation (career)
};
static_assert(sizeof(zv_team_picker) == 24);

// Picker fields as zv_picker_edit and zv_picker_cycle number them.
enum { ZV_PICK_CONFED = 0, ZV_PICK_NATION = 1, ZV_PICK_LEAGUE = 2, ZV_PICK_CLUB = 3,
       ZV_PICK_FORMATION = 4, ZV_PICK_CONTROLLER = 5 };

// The world every picker operation reads (the shell's one world).
void zv_pickers_bind(zv_world* world);

zv_team_picker* zv_picker_home();
zv_team_picker* zv_picker_away();
zv_team_picker* zv_picker_career();

void zv_picker_normalize(zv_team_picker* picker);
void zv_picker_cycle(zv_team_picker* picker, int field, int delta);
void zv_picker_edit(zv_team_picker* picker, int field, int delta);
void zv_picker_set_club(zv_team_picker* picker, int n);
void zv_career_picker_fix();
// The boot step: home on the first club, away twelve clubs on within the same league (wrapping,
// so possibly the home club again) and computer-controlled, the career picker on a club a new
// manager may take.
void zv_pickers_boot();
