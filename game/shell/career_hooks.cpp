// career_hooks.cpp -- stand-ins for the career operations the match flow calls, with their
// final interfaces: no career exists yet, so no save is found, nothing is applied, and the
// career screens open as their named panels (which lead back to the main menu).
#include "game/shell/career_hooks.h"

#include "game/shell/shell.h"

zv_presser* zv_shell_presser() { return nullptr; }

void zv_career_after_played_match(zv_career*, zv_world*, zv_match*) {}

int zv_press_postmatch(zv_presser*, zv_career*, zv_world*, zv_match*, int) { return 0; }

int zv_career_user_at_home(const zv_career*) { return 1; }
int zv_career_season_over(const zv_career*) { return 0; }

void zv_career_creation_enter(int) { zv_shell_get()->screen = ZV_SCR_CAREER_NEW; }
void zv_press_set_return(int) {}
