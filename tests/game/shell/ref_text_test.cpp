// Texts of the referee career's screens: the assessor report's decision lines in their fixed
// columns, and the press strip's title cut to its field (the same strip carries the referee's
// briefing and the manager's conference).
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

zv_match g_match;

} // namespace

// Each log line is the minute, the decision text in a 30-character column (a longer text,
// tag and all, is cut) and the points, in the verdict's colour, and nothing else on its row.
TEST(RefText, AssessorLogLinesKeepTheirColumns)
{
    static const struct {
        int minute;
        const char* text;
        int points;
        int verdict;
        const char* line;
        int colour;
    } cases[] = {
        {40, "RECKLESS FOUL -> YELLOW OK [SPLIT]", 11, 0,
         "40' RECKLESS FOUL -> YELLOW OK [SP +11", 50},
        {5, "FOUL CALL SPOT ON", -6, 1,
         " 5' FOUL CALL SPOT ON               -6", 143},
        {88, "DISALLOWED VALID GOAL (FOUL)! [BLK]", 0, 2,
         "88' DISALLOWED VALID GOAL (FOUL)!   +0", 148},
        {120, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD", -12, 1,
         "120' ABCDEFGHIJKLMNOPQRSTUVWXYZABCD -12", 143},
    };
    zv_match* m = &g_match;
    memset(m, 0, sizeof(*m));
    m->referee_mode = 1;
    const int n = (int)(sizeof cases / sizeof cases[0]);
    for (int i = 0; i < n; i++) {
        zv_ref_decision* d = &m->decisions[i];
        d->minute = cases[i].minute;
        d->verdict = cases[i].verdict;
        d->points = cases[i].points;
        snprintf(d->text, sizeof d->text, "%s", cases[i].text);
    }
    m->decision_count = n;
    std::vector<uint8_t> frame(320 * 240, 0);
    zv_ui_draw_assessor_report(frame.data(), nullptr, m, 0, 1);
    for (int i = 0; i < n; i++) {
        // The row as it must look: the log box's black with the line alone on it, up to the
        // scroll marks' column.
        int y = 114 + 12 * i;
        std::vector<uint8_t> want(320 * 240, 0);
        gfx_text5(want.data(), 14, y, cases[i].line, cases[i].colour);
        for (int row = y; row < y + 5; row++)
            for (int x = 10; x < 300; x++)
                ASSERT_EQ(frame[row * 320 + x], want[row * 320 + x])
                    << cases[i].line << " at " << x << "," << row;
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
