// The asset loaders' folder walk: what it enters once, and where its budgets stop it.
#include "engine/assets/assetio.h"

#include "tests/support/asset_tree.h"

class AssetWalk : public AssetTree {
protected:
    asset_walk walk;
    void SetUp() override
    {
        AssetTree::SetUp();
        asset_walk_begin(&walk);
    }
    // Lines of the log that tell a walk stopped.
    static int stop_lines()
    {
        const console_ring* ring = console_get();
        int n = 0;
        for (int i = 0; i < ring->line_count; i++)
            n += strncmp(ring->lines[i], "Too many ", 9) == 0;
        return n;
    }
};

// A folder is the same whatever name reaches it; a name that leads nowhere is never entered.
TEST_F(AssetWalk, SecondNamesOfAFolderAreRefused)
{
    put_raw("REAL/A.RAW", 16);
    put_link("TWIN", "REAL");
    EXPECT_EQ(asset_walk_enter(&walk, "real"), 1);
    EXPECT_EQ(asset_walk_enter(&walk, "REAL"), 0);
    EXPECT_EQ(asset_walk_enter(&walk, "TWIN"), 0);
    EXPECT_EQ(asset_walk_enter(&walk, "NONE"), -1) << "a name that leads nowhere, left to its listing";
    asset_walk_begin(&walk);
    EXPECT_EQ(asset_walk_enter(&walk, "TWIN"), 1) << "a new walk starts afresh";
    EXPECT_EQ(stop_lines(), 0);
}

// Each budget stops the whole walk at the first call past it, with one line naming the folder
// (its end, when the name is longer than a log line holds); nothing is entered or looked at
// after that.
TEST_F(AssetWalk, EachBudgetStopsTheWalkWithOneLine)
{
    const std::string long_folder = "assts\\textr\\albdo\\" + std::string(40, 'N') + "\\LAST";
    struct {
        const char* what;
        int budget;
        const char* said;
    } cases[] = {
        {"folders", ASSET_WALK_FOLDERS, "Too many folders, scan stops at D"},
        {"entries", ASSET_WALK_ENTRIES, "Too many entries, scan stops at ..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        console_reset("test");
        asset_walk_begin(&walk);
        int past = -1;
        for (int i = 0; i <= c.budget && past < 0; i++) {
            char name[32];
            int ok;
            if (strcmp(c.what, "folders") == 0) {
                snprintf(name, sizeof name, "D%04d", i);
                dir(name);
                ok = asset_walk_enter(&walk, name);
            } else {
                ok = asset_walk_entry(&walk, long_folder.c_str());
            }
            if (!ok)
                past = i;
        }
        EXPECT_EQ(past, c.budget);
        EXPECT_EQ(stop_lines(), 1);
        EXPECT_TRUE(logged(c.said));
        if (strcmp(c.what, "entries") == 0) {
            const console_ring* ring = console_get();
            const char* line = ring->lines[(ring->write_index - 1 + CONSOLE_LINES) % CONSOLE_LINES];
            EXPECT_EQ(strlen(line), (size_t)CONSOLE_LINE_LEN - 1);
            EXPECT_STREQ(line + strlen(line) - 5, "\\LAST");
        }
        put_raw("LATER/A.RAW", 16);
        EXPECT_FALSE(asset_walk_enter(&walk, "LATER"));
        EXPECT_FALSE(asset_walk_entry(&walk, "LATER"));
        EXPECT_EQ(stop_lines(), 1);
    }
}
