// Texts the referee career's screens print: every judged decision of the assessor
// report with the tag its judging appended, and the press strip's title cut to its field (the
// same strip carries the referee's briefing and the manager's conference).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "game/career/press.h"
#include "game/present/toolkit.h"
#include "game/shell/career_screens.h"
#include "game/shell/ref_screens.h"
#include "game/sim/match.h"

namespace {

// 1 when every pixel `text` sets at (x, y) in the 5x5 font holds `colour` in `frame`.
int shows_text(const std::vector<uint8_t>& frame, int x, int y, const char* text, int colour)
{
    std::vector<uint8_t> alone(320 * 240, 0);
    gfx_text5(alone.data(), x, y, text, 1);
    int lit = 0;
    for (size_t i = 0; i < alone.size(); i++) {
        if (!alone[i])
            continue;
        lit++;
        if (frame[i] != colour)
            return 0;
    }
    return lit > 0;
}

zv_match g_match;

} // namespace

TEST(RefText, AssessorLogShowsEachDecisionWithItsTag)
{
    // Texts as the judging writes them: a 28-character cut plus a tag is the longest.
    const char* texts[] = {
        "RECKLESS FOUL -> YELLOW OK [SPLIT]",
        "WRONG CORNER/GOAL KICK [FAR]",
        "DISALLOWED VALID GOAL (FOUL)! [BLK]",
        "FOUL CALL SPOT ON",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQ",   // the field's 43 characters
    };
    zv_match* m = &g_match;
    memset(m, 0, sizeof(*m));
    m->referee_mode = 1;
    const int n = (int)(sizeof texts / sizeof texts[0]);
    for (int i = 0; i < n; i++) {
        zv_ref_decision* d = &m->decisions[i];
        d->minute = 40 + i;
        d->verdict = 0;
        d->points = 11;
        snprintf(d->text, sizeof d->text, "%s", texts[i]);
    }
    m->decision_count = n;
    std::vector<uint8_t> frame(320 * 240, 0);
    zv_ui_draw_assessor_report(frame.data(), nullptr, m, 0, 1);
    for (int i = 0; i < n; i++) {
        char line[64];
        snprintf(line, sizeof line, "%2d' %s", 40 + i, texts[i]);
        EXPECT_TRUE(shows_text(frame, 14, 114 + 12 * i, line, 50)) << texts[i];
    }
}

// The strip shows the title's first 30 characters before the question count.
TEST(RefText, PressStripShowsTheTitlesFirst30CharactersAndTheQuestion)
{
    struct Case {
        int referee, current, count;
        const char* title;
        const char* strip;
    } cases[] = {
        {1, 0, 2, "VELLO TV REFEREE BRIEFING (KESTRALOV)", "VELLO TV REFEREE BRIEFING (KES  Q1/2"},
        {0, 2, 3, "VELLO TV POST-MATCH PRESSER (ARV)", "VELLO TV POST-MATCH PRESSER (A  Q3/3"},
        {0, 0, 1, "PRESSER", "PRESSER  Q1/1"},
    };
    for (const Case& c : cases) {
        static zv_presser p;
        memset(&p, 0, sizeof p);
        p.active = 1;
        p.referee = c.referee;
        p.current = c.current;
        p.question_count = c.count;
        snprintf(p.title, sizeof p.title, "%s", c.title);
        std::vector<uint8_t> frame(320 * 240, 0);
        zv_ui_draw_press_room(frame.data(), &p, 0.0f);
        std::vector<uint8_t> want(320 * 240, 0);
        gfx_fill_rect(want.data(), 15, 7, 319, 11, 0);
        gfx_text5(want.data(), 15, 7, c.strip, 121);
        for (int y = 7; y < 12; y++)
            for (int x = 15; x < 320; x++)
                ASSERT_EQ(frame[y * 320 + x] == 121, want[y * 320 + x] == 121)
                    << c.title << " at " << x << "," << y;
    }
}
