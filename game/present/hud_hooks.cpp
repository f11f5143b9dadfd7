// hud_hooks.cpp -- stand-ins for the broadcast graphics, the replay view and the lighting pass
// until they are built: each keeps its final interface and draws nothing.
#include "game/present/hud.h"
#include "game/present/lighting.h"
#include "game/present/replay_view.h"

// Each function here takes the full parameter list of its declaration, unnamed, and returns at
// once, so the frame buffer leaves every call exactly as it came in.
void zv_hud_prematch(uint8_t*, const zv_match*, const zv_tv_network*, float) {}
void zv_hud_restart_aim(uint8_t*, const zv_match*, float) {}
void zv_hud_free_kick_aim(uint8_t*, const zv_match*, float) {}
void zv_hud_penalty(uint8_t*, const zv_match*, float) {}
void zv_hud_postmatch(uint8_t*, const zv_match*, const zv_tv_network*, float) {}
void zv_hud_sub_board(uint8_t*, const zv_match*, float) {}
void zv_hud_call_banner(uint8_t*, const zv_match*, float) {}
// With an empty body the score bug draws neither itself nor the TV bug, whatever state the match
// is in.
void zv_hud_score_bug(uint8_t*, const zv_match*, const zv_tv_network*, float) {}
void zv_hud_referee_decision(uint8_t*, const zv_match*, float) {}
void zv_hud_ref_strip(uint8_t*, const zv_match*, float) {}
void zv_hud_officials_panel(uint8_t*, const zv_match*, float) {}
void zv_hud_player_card(uint8_t*, const zv_match*, float) {}
void zv_hud_sub_queue(uint8_t*, const zv_match*, float) {}
void zv_hud_radar(uint8_t*, const zv_match*, float) {}
// No choice between the broadcast and coach forms is made here, since nothing reads the match.
void zv_hud_pause_panel(uint8_t*, const zv_match*, float) {}
void zv_hud_event_banner(uint8_t*, const zv_match*, const zv_tv_network*, float) {}
void zv_replay_view(uint8_t*, const zv_match*, float) {}
// The lighting pass ignores its tables and leaves every pixel's palette index as it was.
void zv_light_apply(uint8_t*, float, float, const float*, const float*, const int32_t*) {}
void zv_light_floodlight_glare(uint8_t*, const zv_match*, int, float) {}
