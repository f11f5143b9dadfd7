// The boot sequence's lighting step brings up the real shading mode: the generated loop with
// the pair table by default on this machine, no pair table with -lowram, the table shader with
// -nojit, and the lighting option off with -nolight.
#include "tests/game/shell/shell_fixture.h"

#include "game/present/lighting.h"
#include "platform/dos/codemem.h"

namespace {

struct BootLighting : ShellTree {
    void boot_with(std::vector<const char*> args)
    {
        ASSERT_TRUE(add_palette(game));
        enter(game);
        args.insert(args.begin(), "zarnvello");
        testing::internal::CaptureStdout();
        int code = zv_shell_boot((int)args.size(), args.data(), &camera);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(code, -1);
        booted = 1;
    }
    void TearDown() override
    {
        ShellTree::TearDown();
        zv_light_set_lowmem(0);
        zv_light_set_enabled(1);
    }
};

TEST_F(BootLighting, DefaultBootUsesTheGeneratedLoopAndThePairTable)
{
    boot_with({});
    EXPECT_EQ(zv_light_has_pair_lut(), 1);
    EXPECT_EQ(zv_light_jit_active(), codemem_cpu_is_x86_64());
    EXPECT_EQ(zv_light_enabled(), 1);
}

TEST_F(BootLighting, LowRamKeepsToTheSmallTable)
{
    boot_with({"-lowram"});
    EXPECT_EQ(zv_light_has_pair_lut(), 0);
    EXPECT_EQ(zv_light_jit_active(), codemem_cpu_is_x86_64());
}

TEST_F(BootLighting, NoJitSelectsTheTableShaderAndNoLightTurnsLightingOff)
{
    boot_with({"-nojit", "-nolight"});
    EXPECT_EQ(zv_light_jit_active(), 0);
    EXPECT_EQ(zv_light_enabled(), 0);
}

}  // namespace
