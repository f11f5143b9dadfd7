// world_fixture.h -- shared test fixture of the world tests: an allocated world, a scratch
// folder that the DOS file layer treats as its tree, and a record of progress reports.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "game/world/world.h"
#include "platform/dos/dosfile.h"
#include "tests/support/remove_tree.h"

struct world_progress {
    int percent;
    std::string label;
    std::string detail;
};

inline std::vector<world_progress>& world_progress_log()
{
    static std::vector<world_progress> log;
    return log;
}

inline void world_progress_record(int percent, const char* label, const char* detail)
{
    world_progress_log().push_back({percent, label ? label : "", detail ? detail : ""});
}

class WorldFiles : public ::testing::Test {
protected:
    zv_world world{};
    std::filesystem::path home;
    std::filesystem::path dir;

    void SetUp() override
    {
        home = std::filesystem::current_path();
        std::string made;
        ASSERT_TRUE(test_make_scratch("zvworld", &made));
        dir = made;
        ASSERT_TRUE(dos_set_tree(dir.c_str()));
        std::filesystem::current_path(dir);
        ASSERT_EQ(zv_world_alloc(&world), 1);
        world_progress_log().clear();
        engine_set_progress_callback(world_progress_record);
    }

    void TearDown() override
    {
        engine_set_progress_callback(nullptr);
        zv_world_free(&world);
        std::filesystem::current_path(home);
        dos_set_tree(home.parent_path().c_str());
        if (!dir.empty()) {
            EXPECT_TRUE(test_remove_tree(dir.string()));
        }
    }

    void write_file(const std::string& name, const std::string& bytes)
    {
        std::filesystem::path p = dir / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary);
        out << bytes;
    }
};

// A world file holding n clubs in one league of one nation, with optional extra lines.
inline std::string world_text_with_clubs(int n, int first_rating = 60)
{
    std::string s = "C|0|Europe|EUR\nN|0|0|Arvland|ARV|1\nL|0|0|1|Arvland Top Division\n";
    for (int i = 0; i < n; i++)
        s += "T|" + std::to_string(i) + "|0|C" + std::to_string(i % 100) + "|Club " + std::to_string(i) +
             "|143|255|255|81|71|" + std::to_string(i % 5) + "|50|1000|" +
             std::to_string(first_rating) + "\n";
    return s;
}
