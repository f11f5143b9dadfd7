// ref_standings.cpp -- the continental referee standings (screen 18): points, matches and the
// licence tier per confederation and the international badge's state.
#include <cstdio>

#include "engine/input/kbd.h"
#include "game/audio/sfx.h"
#include "game/career/referee.h"
#include "game/present/toolkit.h"
#include "game/shell/career_screens.h"
#include "game/shell/gamepad.h"
#include "game/shell/ref_screens.h"
#include "game/shell/shell.h"

// Runs the continental standings screen. H opens the records with this screen as the return, and
// confirm or Escape goes back to the hub. The drawing lists each confederation's points, matches
// and rank title, highlighting the home confederation. A box below shows the badge's state and
// points.
static const int STAND_SCAN_ESC = 0x01;
static const int STAND_SCAN_H = 0x23;

void zv_ref_standings_input()
{
    zv_shell* s = zv_shell_get();
    if (kbd_key_pressed(STAND_SCAN_H)) {
        zv_open_records(ZV_SCR_REF_RECORDS, ZV_SCR_REF_STANDINGS);
        return;
    }
    // Confirm and Escape both return to the hub.
    if (zv_input_confirm() || kbd_key_pressed(STAND_SCAN_ESC))
        s->screen = ZV_SCR_REF_HUB;
}

void zv_ui_draw_ref_standings(uint8_t* buffer, const zv_world* world, const zv_ref_career* c)
{
    char line[96];
    char abbr[8];
    if (!c)
        return;
    gfx_fill_rect(buffer, 0, 0, 319, 239, 71);
    gfx_fill_rect(buffer, 0, 0, 319, 22, 0);
    gfx_text8(buffer, 16, 7, "CONTINENTAL REFEREE STANDINGS", 121);
    gfx_panel(buffer, 6, 26, 314, 174, 227, 117, 71);
    gfx_text5(buffer, 12, 32, "CONFED      PTS  MATCHES  LICENSE TIER", 88);
    gfx_line(buffer, 10, 41, 310, 41, 240);
    for (int i = 0; i < 6; i++) {
        int y = 48 + 19 * i;
        int points = c->confed_points[i];
        // Only the home confederation's row gets the highlight bar.
        int home = i == c->home_confed;
        if (home)
            gfx_fill_rect(buffer, 10, 46 + 19 * i, 310, 57 + 19 * i, 81);
        zv_ref_confed_abbr(world, i, "---", abbr, sizeof abbr);
        snprintf(line, sizeof line, "%-9s  %3d     %2d     %s", abbr, points,
                 (int)c->confed_matches[i], zv_ref_rank_title(points));
        // The home row's colour overrides the point bands, which are 280 or more, 80 or more, and
        // below 80, the same limits the hub uses for its bars.
        gfx_text5(buffer, 12, y, line,
                  home ? 121 : points >= 280 ? 50 : points >= 80 ? 255 : 143);
    }
    gfx_fill_rect(buffer, 6, 178, 314, 212, 0);
    // The box frame takes the unlocked colour only when the badge is held.
    gfx_draw_frame(buffer, 6, 178, 314, 212, c->badge ? 50 : 240);
    gfx_draw_frame(buffer, 7, 179, 313, 211, 71);
    snprintf(line, sizeof line, "FIFA INTERNATIONAL BADGE: %s (PTS:%d)",
             c->badge ? "UNLOCKED!" : "LOCKED", (int)c->intl_points);
    gfx_text5(buffer, 14, 185, line, c->badge ? 50 : 148);
    gfx_text5(buffer, 14, 197, "REQ: ANY CONFED >=320 PTS & TOP-2 AVG >=220", 247);
    gfx_fill_rect(buffer, 0, 218, 319, 239, 0);
    gfx_text5(buffer, 46, 226, "FIRE / ENTER / ESC : RETURN TO HUB", 121);
}
