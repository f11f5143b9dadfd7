// hud.h -- the broadcast graphics the match frame draws over the scene: state overlays, the
// score bug, the referee's decision panel, status strips, radar, event banner and pause panel.
#pragma once
#include <cstdint>

struct zv_match;
struct zv_tv_network;

// State overlays.
void zv_hud_prematch(uint8_t* buffer, const zv_match* match, const zv_tv_network* tv,
                     float ui_time);
void zv_hud_restart_aim(uint8_t* buffer, const zv_match* match, float ui_time);
void zv_hud_free_kick_aim(uint8_t* buffer, const zv_match* match, float ui_time);
void zv_hud_penalty(uint8_t* buffer, const zv_match* match, float ui_time);
void zv_hud_postmatch(uint8_t* buffer, const zv_match* match, const zv_tv_network* tv,
                      float ui_time);
void zv_hud_sub_board(uint8_t* buffer, const zv_match* match, float ui_time);
void zv_hud_call_banner(uint8_t* buffer, const zv_match* match, float ui_time);

// Drawn in every state; the score bug ends by drawing the TV bug.
void zv_hud_score_bug(uint8_t* buffer, const zv_match* match, const zv_tv_network* tv,
                      float ui_time);
void zv_hud_tv_bug(uint8_t* buffer, const zv_match* match, const zv_tv_network* tv,
                   float ui_time);
// The score bug's clock: "44:30", or stoppage time as "45+1'" past the end of a period.
void zv_hud_clock_text(const zv_match* match, char* out, int size);

void zv_hud_referee_decision(uint8_t* buffer, const zv_match* match, float ui_time);

// Status strips, radar and pause panel.
void zv_hud_ref_strip(uint8_t* buffer, const zv_match* match, float ui_time);
void zv_hud_officials_panel(uint8_t* buffer, const zv_match* match, float ui_time);
void zv_hud_player_card(uint8_t* buffer, const zv_match* match, float ui_time);
void zv_hud_sub_queue(uint8_t* buffer, const zv_match* match, float ui_time);
void zv_hud_radar(uint8_t* buffer, const zv_match* match, float ui_time);
// Chooses its broadcast or coach form from the match's referee mode and control modes.
void zv_hud_pause_panel(uint8_t* buffer, const zv_match* match, float ui_time);

void zv_hud_event_banner(uint8_t* buffer, const zv_match* match, const zv_tv_network* tv,
                         float ui_time);
