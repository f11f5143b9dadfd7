// Tests of the formation table and its accessors.
#include <gtest/gtest.h>

#include <cstring>

#include "game/world/world.h"

TEST(Formation, RoleCountsMatchEachName)
{
    // Expected line counts per formation, in table order; the three digits of each name are
    // defenders, midfielders and forwards, and the goalkeeper is counted on its own.
    const struct {
        const char* name;
        int def, mid, fwd;
    } expect[FORMATION_COUNT] = {
        {"4-4-2", 4, 4, 2}, {"4-3-3", 4, 3, 3}, {"3-5-2", 3, 5, 2}, {"5-3-2", 5, 3, 2}, {"4-2-4", 4, 2, 4},
    };
    for (unsigned f = 0; f < FORMATION_COUNT; f++) {
        // Indexed by the role value, so every role returned must lie in 0..3.
        int count[4] = {};
        for (unsigned s = 0; s < FORMATION_SLOTS; s++)
            count[zv_formation_slot_role(f, s)]++;
        EXPECT_STREQ(zv_formation_name(f), expect[f].name);
        EXPECT_EQ(count[POS_GOALKEEPER], 1) << f;
        EXPECT_EQ(zv_formation_slot_role(f, 0), POS_GOALKEEPER) << f;
        EXPECT_EQ(count[POS_DEFENDER], expect[f].def) << f;
        EXPECT_EQ(count[POS_MIDFIELDER], expect[f].mid) << f;
        EXPECT_EQ(count[POS_FORWARD], expect[f].fwd) << f;
    }
}

TEST(Formation, OutOfRangeIndicesReadFormation0AndSlot0Independently)
{
    // Formation and slot fall back separately: (2,4) and (3,5) are in range, while (7,9) reads
    // slot 9 of formation 0, which is a 4-4-2 forward.
    EXPECT_EQ(zv_formation_slot_role(2, 4), POS_MIDFIELDER);
    EXPECT_EQ(zv_formation_slot_role(3, 5), POS_DEFENDER);
    EXPECT_EQ(zv_formation_slot_role(7, 9), POS_FORWARD);
    EXPECT_EQ(zv_formation_slot_role(static_cast<unsigned>(-1), 5), zv_formation_slot_role(0, 5));
    EXPECT_STREQ(zv_formation_name(5), "4-4-2");
    EXPECT_STREQ(zv_formation_name(static_cast<unsigned>(-1)), "4-4-2");

    float x = -1.0f;
    float y = -1.0f;
    // Slot 11 is past the eleven, so this reads slot 0 of formation 1, the goalkeeper at (0.50,
    // 0.05).
    zv_formation_slot_pos(1, 11, &x, &y);
    EXPECT_EQ(x, 0.50f);
    EXPECT_EQ(y, 0.05f);
    zv_formation_slot_pos(9, 10, &x, &y);
    EXPECT_EQ(x, 0.63f);
    EXPECT_EQ(y, 0.74f);
    // Either output pointer may be null; only the non-null one is written.
    zv_formation_slot_pos(4, 7, &x, nullptr);
    EXPECT_EQ(x, 0.15f);
    zv_formation_slot_pos(4, 7, nullptr, nullptr);
}

TEST(Formation, SlotsRunFromDefenceToAttackAndLeftToRightWithinALine)
{
    for (unsigned f = 0; f < FORMATION_COUNT; f++) {
        // Starting at 2 makes slot 1 the first compared, so the goalkeeper in slot 0 is left to
        // the role-count test.
        for (unsigned s = 2; s < FORMATION_SLOTS; s++) {
            const zv_formation_slot& a = zv_formations[f][s - 1];
            const zv_formation_slot& b = zv_formations[f][s];
            EXPECT_LE(a.role, b.role) << f << "/" << s;
            if (a.role == b.role) {
                EXPECT_LT(a.x, b.x) << f << "/" << s;
            }
            EXPECT_EQ(b.reserved[0] | b.reserved[1] | b.reserved[2], 0);
        }
    }
}
