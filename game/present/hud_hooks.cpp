// hud_hooks.cpp -- stand-ins for the broadcast graphics and the replay view
// until they are built: each keeps its final interface and draws nothing.
#include "game/present/hud.h"
#include "game/present/replay_view.h"

void zv_hud_prematch(uint8_t*, const zv_match*, const zv_tv_network*, float) {}
void zv_hud_free_kick_aim(uint8_t*, const zv_match*, float) {}
void zv_hud_postmatch(uint8_t*, const zv_match*, const zv_tv_network*, float) {}
void zv_hud_referee_decision(uint8_t*, const zv_match*, float) {}
void zv_hud_event_banner(uint8_t*, const zv_match*, const zv_tv_network*, float) {}
void zv_replay_view(uint8_t*, const zv_match*, float) {}
