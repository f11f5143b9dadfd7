// referee_hooks.h -- the referee career's screens that the match flow and the main menu open,
// under their final names.
#pragma once

void zv_ref_menu_enter(int saves_found);          // referee menu (screen 13)
void zv_assessor_scroll_reset();
