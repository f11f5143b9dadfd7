// atlas_hooks.cpp -- the world atlas's opening operation with its final interface; until the
// atlas screen exists it opens the atlas's named panel.
#include "game/shell/atlas_hooks.h"

#include "game/audio/sfx.h"
#include "game/shell/shell.h"

void zv_open_atlas(int return_screen, int confed, int league)
{
    (void)return_screen;
    (void)confed;
    (void)league;
    zv_shell_get()->screen = ZV_SCR_ATLAS;
    zv_sfx_play(ZV_SFX_TICK, 0.35f);
}
