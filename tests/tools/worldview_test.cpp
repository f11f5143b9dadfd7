// worldview on a copy of the samples: a world file that is there but cannot be used is a
// failure named with its reason; a missing one is only left out.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/file_bytes.h"
#include "tests/support/fresh_process.h"
#include "tests/support/shell_step.h"

namespace {

struct worldview_run {
    int status;
    std::string said;   // standard output and standard error together
};

// Copies the palette and the samples into a scratch folder, lets damage change the town, and
// runs worldview there with its pictures going to a folder of their own.
worldview_run run_worldview(const char* damage)
{
    worldview_run r = {-1, ""};
    std::string dir;
    testing::AssertionResult scratch = test_make_scratch("zv_worldview", &dir);
    EXPECT_TRUE(scratch);
    if (!scratch)
        return r;
    std::string setup = "mkdir -p '" + dir + "/ASSTS/PAL' '" + dir + "/shots' && cp '" ZV_SOURCE_DIR
                        "/ASSTS/PAL/DERIDO.PAL' '" + dir + "/ASSTS/PAL/' && cp -r '" ZV_SOURCE_DIR
                        "/samples' '" + dir + "/' && cd '" + dir + "/samples/WORLDS' && " + damage;
    testing::AssertionResult made = test_shell(setup);
    EXPECT_TRUE(made);
    if (made) {
        std::string cmd = "cd '" + dir + "' && '" + fresh_process_beside("worldview") + "' shots > out.txt 2>&1";
        r.status = system(cmd.c_str());
        std::vector<uint8_t> out = test_file_bytes((dir + "/out.txt").c_str());
        r.said.assign(out.begin(), out.end());
    }
    EXPECT_TRUE(test_remove_tree(dir));
    return r;
}

TEST(Worldview, DamagedTownIsNamedWithItsReasonAndFails)
{
    if (access(fresh_process_beside("worldview").c_str(), X_OK) != 0)
        GTEST_SKIP() << "worldview is not built next to the tests";
    static const struct {
        const char* name;
        const char* damage;
        const char* said;
        int fails;
    } cases[] = {
        {"cut short", "head -c 100 TOWN.ZWR > T && mv T TOWN.ZWR",
         "WORLDS\\TOWN.ZWR cannot be used (not a valid world file)", 1},
        {"random", "head -c 4000 /dev/urandom > TOWN.ZWR",
         "WORLDS\\TOWN.ZWR cannot be used (not a valid world file)", 1},
        {"a pipe", "rm TOWN.ZWR && mkfifo TOWN.ZWR", "WORLDS\\TOWN.ZWR cannot be used (a named pipe", 1},
        {"missing", "rm TOWN.ZWR", "WORLDS\\TOWN.ZWR not found, its shots are left out", 0},
    };
    for (const auto& c : cases) {
        worldview_run r = run_worldview(c.damage);
        ASSERT_NE(r.status, -1) << c.name;
        ASSERT_TRUE(WIFEXITED(r.status)) << c.name;
        EXPECT_EQ(WEXITSTATUS(r.status) != 0, c.fails != 0) << c.name << ": " << r.said;
        EXPECT_NE(r.said.find(c.said), std::string::npos) << c.name << ": " << r.said;
    }
}

} // namespace
