// The two careers' save-slot screens as pixels: whole frames pinned by their checksum for
// saved and empty rows in both modes, with and without a status line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "game/career/car_save.h"
#include "game/career/ref_save.h"
#include "game/shell/career_screens.h"
#include "game/shell/ref_screens.h"
#include "tests/support/frame_hash.h"

namespace {

// Slot 1 is filled and slot 3 is its copy with an empty manager name. Slots 0 and 2 stay zeroed,
// so the frames show full, nameless and empty rows.
void manager_slots(zv_career_save_header h[4])
{
    memset(h, 0, 4 * sizeof *h);
    h[1].valid = 1;
    h[1].season = 3;
    h[1].year = 2028;
    h[1].position = 4;
    h[1].budget = 1250;
    h[1].reputation = 61;
    h[1].trophies = 2;
    snprintf(h[1].manager_name, sizeof h[1].manager_name, "MARIK TOLLEN");
    snprintf(h[1].club_name, sizeof h[1].club_name, "DORVAST UNITED");
    snprintf(h[1].league_name, sizeof h[1].league_name, "VELLAN PREMIER DIVISION");
    h[3] = h[1];
    h[3].manager_name[0] = 0;
}

// Slot 0 is filled. Slot 2 copies it with a badge, international points and an empty name; slots 1
// and 3 stay zeroed.
void referee_slots(zv_ref_save_header h[4])
{
    memset(h, 0, 4 * sizeof *h);
    h[0].valid = 1;
    h[0].season = 2;
    h[0].matches = 17;
    h[0].points = 188;
    h[0].intl_points = 0;
    h[0].grade_x10 = 78;
    snprintf(h[0].name, sizeof h[0].name, "ORVIK DELLANE");
    snprintf(h[0].confed, sizeof h[0].confed, "WLD");
    h[2] = h[0];
    h[2].badge = 1;
    h[2].intl_points = 120;
    h[2].name[0] = 0;
}

struct Case {
    int cursor, save_mode;
    const char* status;
    uint32_t manager, referee;   // frame checksums
};

// The cursor visits every slot, alternating save and load mode. The last two cases add a save
// status line and an empty-slot status line.
const Case cases[] = {
    {0, 1, "", 0xD925660Au, 0xC8F0A7CFu},
    {1, 0, "", 0xC68F89F4u, 0x24B0ECE3u},
    {2, 1, "CAREER SAVED TO SLOT 3 (CAR_2.SAV)!", 0x97C3F21Eu, 0xAEF49525u},
    {3, 0, "SLOT 4 IS EMPTY OR INVALID!", 0xA77BEE3Cu, 0x2B0B9CA5u},
};

TEST(SlotScreen, FramesOfBothCareersAreUnchanged)
{
    zv_career_save_header mgr[4];
    zv_ref_save_header ref[4];
    manager_slots(mgr);
    referee_slots(ref);
    std::vector<uint8_t> frame(320 * 240);
    for (const Case& c : cases) {
        // The frame is refilled with 0xEE before each draw, so a draw cannot hide behind the
        // pixels of the previous one. Untouched pixels still count in the checksum.
        memset(frame.data(), 0xEE, frame.size());
        zv_ui_draw_mgr_slots(frame.data(), mgr, c.cursor, c.save_mode, c.status);
        // The checksum is an FNV-1a hash over all 320×240 bytes, so any change to a single pixel
        // changes the pinned value.
        uint32_t got_mgr = test_fnv1a(frame.data(), frame.size());
        memset(frame.data(), 0xEE, frame.size());
        zv_ui_draw_ref_slots(frame.data(), ref, c.cursor, c.save_mode, c.status);
        uint32_t got_ref = test_fnv1a(frame.data(), frame.size());
        EXPECT_EQ(got_mgr, c.manager) << "manager, cursor " << c.cursor;
        EXPECT_EQ(got_ref, c.referee) << "referee, cursor " << c.cursor;
    }
}

} // namespace
