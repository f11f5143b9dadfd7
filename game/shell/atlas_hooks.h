// atlas_hooks.h -- opening the world atlas (screen 21) from the menus and set-up screens.
#pragma once

// Remembers where ESC goes back to and opens the atlas on a confederation and league.
void zv_open_atlas(int return_screen, int confed, int league);
