// career_hooks.h -- what the match flow needs of the manager and referee careers, under the
// careers' own names: saves-found tests, the hand-over of a finished match, grading, the
// post-match press conference, and the screens they lead to.
#pragma once

struct zv_world;
struct zv_match;
struct zv_career;
struct zv_ref_career;
struct zv_presser;

// The shell's career records (the careers own their layouts).
zv_presser* zv_shell_presser();

// A finished manager-career match applied to the career.
void zv_career_after_played_match(zv_career* career, zv_world* world, zv_match* match);
// 1 when a post-match press conference was built.
int zv_press_postmatch(zv_presser* presser, zv_career* career, zv_world* world,
                       zv_match* match, int force);

// What the match screen and the report read of the manager career: whether the managed club
// plays the current fixture at home, and whether the season is over (all league rounds
// played and no cup tie pending).
int zv_career_user_at_home(const zv_career* career);
int zv_career_season_over(const zv_career* career);

// Screens of the careers opened from the match flow and the main menu.
void zv_career_creation_enter(int saves_found);   // manager career creation (screen 4)
void zv_press_set_return(int screen);             // where the press room goes afterwards
