// hud_hooks.cpp -- stand-ins for the broadcast graphics and the replay view
// until they are built: each keeps its final interface and draws nothing.
#include "game/present/hud.h"
#include "game/present/replay_view.h"

