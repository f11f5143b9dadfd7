// referee_hooks.cpp -- stand-ins for the referee career's screens with their final interfaces:
// the referee menu opens as its named panel (which leads back to the main menu).
#include "game/shell/referee_hooks.h"

#include "game/shell/shell.h"

void zv_ref_menu_enter(int) { zv_shell_get()->screen = ZV_SCR_REF_MENU; }
void zv_assessor_scroll_reset() {}
