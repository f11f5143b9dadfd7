// team_setup.h -- building one side of a match from a club: kit, squad order, footballers,
// bench and formation anchors; in-match formation and tactic changes.
#pragma once

struct zv_match;
struct zv_team;
struct zv_club;
struct zv_match_player;

// Fills `team` from `club` (club_index is its index in the world).
void zv_team_setup(zv_team* team, const zv_club* club, int club_index, int formation, int control,
                   int direction, int kit_clash, int avoid_colour, int team_index,
                   int carry_condition);

// Derives stride_factor and mass_factor from name, shirt, role and skills.
void zv_sim_player_build(zv_match_player* p);

// Nobody chasing, covering or marking, and no recent passer.
void zv_team_clear_marking(zv_team* team);
// Copies src into dst of `size` bytes, cut to fit and always terminated.
void zv_sim_copy_text(char* dst, int size, const char* src);
void zv_sim_set_formation(zv_match* m, int team_index, int formation);
void zv_sim_set_tactic(zv_match* m, int team_index, int tactic);

const char* zv_tactic_name(int tactic);
const char* zv_tactic_code(int tactic);
