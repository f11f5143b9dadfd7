// match_reel.cpp -- the reel of the match just played on the full-time report: saved or why
// not, and the archive opened on it after one more try at saving.
#include "game/shell/match_reel.h"

#include <cstdio>

#include "game/present/hgl_file.h"
#include "game/present/highlight.h"
#include "game/shell/hgl_archive.h"
#include "game/shell/shell.h"
#include "game/shell/trailer.h"

const char* zv_match_reel_failure()
{
    if (!zv_hgl_unsaved() && zv_shell_get()->last_hgl_slot >= 0)
        return nullptr;
    return zv_hgl_save_error();
}

void zv_match_reel_unsaved_line(char* out, size_t size, const char* reason)
{
    if (!out || size == 0)
        return;
    if (!reason)
        reason = "";
    snprintf(out, size, "HIGHLIGHTS NOT SAVED%s%s", reason[0] ? ": " : "", reason);
}

void zv_match_reel_open(int return_screen)
{
    zv_shell* s = zv_shell_get();
    // The match end tried once; asking for the reel tries once more.
    if (zv_match_reel_failure() && !zv_shell_trailer()->on) {
        int slot = zv_hgl_save(zv_shell_match());
        if (slot >= 0)
            s->last_hgl_slot = slot;
    }
    zv_open_highlights(return_screen, s->last_hgl_slot);
}
