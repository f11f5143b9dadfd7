// pause_panel.cpp -- the panel over a paused match: the broadcast form for referee mode and
// computer-only matches, the coach form with the team-management keys otherwise.
#include "game/present/hud.h"
#include "game/present/toolkit.h"
#include "game/sim/match.h"

void zv_hud_pause_panel(uint8_t* buffer, const zv_match* match, float ui_time)
{
    (void)ui_time;
    if (!buffer || !match)
        return;
    zv_ui_panel_dark(buffer, 56, 68, 264, 170, 121, 88);
    gfx_text8(buffer, 126, 76, "PAUSED", 121);
    gfx_text5(buffer, 70, 94, "ESC / FIRE : RESUME MATCH", 255);
    if (match->referee_mode) {
        gfx_text5(buffer, 70, 106, "FIRE:WHISTLE   P:PLAY ON", 247);
        gfx_text5(buffer, 70, 118, "V : PITCHSIDE VAR MONITOR", 88);
    } else if (match->teams[0].control >= 2 && match->teams[1].control >= 2) {
        gfx_text5(buffer, 70, 108, "CPU VS CPU BROADCAST MATCH", 88);
        gfx_text5(buffer, 70, 120, "AI COACHES MANAGE TACTICS & SUBS", 247);
    } else {
        gfx_text5(buffer, 70, 105, "S / F3 : SUBSTITUTIONS & BENCH", 50);
        gfx_text5(buffer, 70, 116, "F1/F2  : CYCLE FORMATION", 247);
        gfx_text5(buffer, 70, 127, "F4     : MENTALITY (BUS/CTR/BAL/PRS/CRT)", 88);
    }
    gfx_text5(buffer, 70, 139, "O : OPTIONS & AUDIO", 125);
    gfx_text5(buffer, 70, 152, "Q : EXIT MATCH", 143);
}
