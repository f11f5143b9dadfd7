// The renderer benchmark's statistics from a fixed set of samples and its report, line by line
// (31 lines, 70-character rules, CR LF in the file form), printing the hour the match is
// played at.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "game/present/frame.h"
#include "game/shell/bench.h"

namespace {

// Splits text at each eol and drops the separators; a last piece with no eol after it gets "<no
// line end>" appended, so a report whose final line is unterminated fails the line comparisons.
// For example "a\nb" gives {"a", "b<no line end>"}, while "a\n" gives just {"a"}.
std::vector<std::string> lines_of(const std::string& text, const std::string& eol)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(eol, at);
        if (end == std::string::npos) {
            out.push_back(text.substr(at) + "<no line end>");
            break;
        }
        out.push_back(text.substr(at, end - at));
        at = end + eol.size();
    }
    return out;
}

struct BenchReport : ::testing::Test {
    zv_bench_sums sums;
    zv_render_profile prof{};
    zv_bench_stats st;
    zv_bench_fixture fx{"Alder Vale", 81, "Birchmoor", 64, 2, 4, "RAINY", 21, 95, "C-4K"};

    void SetUp() override
    {
        zv_bench_sums_clear(&sums);
        // 100 samples: 1..100 ms in a shuffled order.
        for (int i = 0; i < 100; i++) {
            // 37 and 100 share no factor, so i*37 mod 100 visits 0..99 exactly once: i=0 gives 1,
            // i=1 gives 38, i=2 gives 75. The sum is 5050 and the average 50.5.
            float ms = (float)((i * 37) % 100 + 1);
            sums.samples[sums.count++] = ms;
            sums.ms_sum += ms;
            // The cleared sums start min and max at extremes, so the first sample sets both.
            if (ms < sums.ms_min)
                sums.ms_min = ms;
            if (ms > sums.ms_max)
                sums.ms_max = ms;
        }
        // One tick is 1/1193.18 ms: 1,193,180 ticks per frame is 1000 ms.
        sums.ticks_frame = 100ull * 1193180;
        // Each figure is ticks per frame times 100 frames: 596590 is 500 ms, 119318 is 100 ms,
        // 238636 is 200 ms. The 11931 for the engine is just under 10 ms, which still prints as
        // 10.00.
        sums.ticks_draw = 100ull * 596590;
        sums.ticks_flip = 100ull * 119318;
        sums.ticks_sim = 100ull * 238636;
        sums.ticks_engine = 100ull * 11931;
        prof.ticks_pitch = 100ull * 298295;
        prof.ticks_actors = 100ull * 119318;
        // 1450 visible actors over 100 frames gives the 14.5 average.
        prof.visible_actors = 1450;
        zv_bench_compute(&sums, &prof, &st);
    }
};

TEST_F(BenchReport, StatisticsFromAFixedSampleSet)
{
    // zv_bench_compute leaves the samples in ascending order in place, which the 1% low reads
    // from.
    for (int i = 1; i < 100; i++)
        ASSERT_LE(sums.samples[i - 1], sums.samples[i]);
    EXPECT_EQ(st.frames, 100);
    EXPECT_DOUBLE_EQ(st.avg_ms, 50.5);
    EXPECT_NEAR(st.avg_fps, 1000.0 / 50.5, 1e-9);
    // With 100 samples the 1% low is 1000 / sample[99] = 1000 / 100 = 10 FPS.
    EXPECT_NEAR(st.low_fps, 1000.0 / 100.0, 1e-9);   // sample[99] of the sorted set
    EXPECT_NEAR(st.min_fps, 10.0, 1e-9);
    EXPECT_NEAR(st.max_fps, 1000.0, 1e-9);
    EXPECT_NEAR(st.frame_ms, 1000.0, 1e-6);
    EXPECT_NEAR(st.draw_ms, 500.0, 1e-6);
    // The render-only rate is 1000 / draw_ms = 1000 / 500 = 2.
    EXPECT_NEAR(st.render_fps, 2.0, 1e-6);
    EXPECT_NEAR(st.pct, 0.1, 1e-9);
    EXPECT_NEAR(st.stage_ms[0], 250.0, 1e-6);
    EXPECT_NEAR(st.stage_ms[2], 100.0, 1e-6);
    EXPECT_NEAR(st.avg_actors, 14.5, 1e-9);
    // 5050 ms of samples is 5.05 seconds.
    EXPECT_NEAR(st.seconds, 5.05, 1e-9);
}

TEST_F(BenchReport, EdgeCountsOfSamples)
{
    zv_bench_sums one;
    zv_bench_sums_clear(&one);
    one.samples[one.count++] = 4.0f;
    one.ms_sum = 4.0;
    one.ms_min = one.ms_max = 4.0;
    zv_bench_stats s;
    zv_bench_compute(&one, &prof, &s);
    // A single 4 ms sample is its own 1% low: 1000 / 4 = 250.
    EXPECT_NEAR(s.low_fps, 250.0, 1e-9);
    zv_bench_sums none;
    zv_bench_sums_clear(&none);
    zv_render_profile empty{};
    zv_bench_compute(&none, &empty, &s);
    EXPECT_EQ(s.frames, 0);
    EXPECT_EQ(s.avg_fps, 0.0);
    EXPECT_EQ(s.low_fps, 0.0);
    EXPECT_EQ(s.min_fps, 0.0);
    // With no samples, min stays at its start, so max_fps is 1000 / 1e9.
    EXPECT_NEAR(s.max_fps, 1e-6, 1e-12);   // the smallest time still holds its 1e9 start
    EXPECT_EQ(s.pct, 0.0);
}

TEST_F(BenchReport, ReportLinesByteForByte)
{
    char text[4096];
    // Passing 0 gives the console form with LF line ends. The return value counts the characters
    // written, without the terminator.
    int len = zv_bench_format(text, sizeof text, &st, &fx, 0);
    ASSERT_GT(len, 0);
    EXPECT_EQ((size_t)len, strlen(text));
    auto l = lines_of(text, "\n");
    ASSERT_EQ(l.size(), 31u);
    const std::string eq(70, '='), dash(70, '-');
    for (int i : {0, 2, 30})
        EXPECT_EQ(l[i], eq) << i;
    for (int i : {7, 15, 17, 28})
        EXPECT_EQ(l[i], dash) << i;
    EXPECT_EQ(l[1], "             ZARN VELLO IN-MATCH 2D RENDERER BENCHMARK");
    EXPECT_EQ(l[3].substr(0, 18), "Platform:         ");
    EXPECT_NE(l[3].find("486"), std::string::npos);
    EXPECT_NE(l[3].find("Mode X 320x240"), std::string::npos);
    EXPECT_EQ(l[4], "Fixture:          Alder Vale (81) vs Birchmoor (64)");
    EXPECT_EQ(l[5], "Stadium / Mow:    Tier 2 (Grand Bowl) | Diagonal (48)");
    EXPECT_EQ(l[6], "Environment:      RAINY | 21:00 | Attendance: 95%");
    EXPECT_EQ(l[8], "Benchmark Frames: 100 frames (warmup: 10)");
    EXPECT_EQ(l[9], "Benchmark Time:   5.05 seconds");
    EXPECT_EQ(l[10], "Average FPS:      19.80 FPS");
    EXPECT_EQ(l[11], "1% Low FPS:       10.00 FPS");
    EXPECT_EQ(l[12], "Min / Max FPS:    10.00 FPS / 1000.00 FPS");
    EXPECT_EQ(l[13], "Avg Frame Time:   50.50 ms (Min: 1.00 ms, Max: 100.00 ms)");
    EXPECT_EQ(l[14], "Avg Visible Act:  14.5 / 26 actors");
    EXPECT_EQ(l[16], "IN-MATCH BREAKDOWN (Per-frame average & % of total frame):");
    EXPECT_EQ(l[18], "1. zv_rndr_match (2D Total):  500.00 ms ( 50.0%)  [2.0 FPS render-only]");
    EXPECT_EQ(l[19], "   - Pitch+Stands+Ads+Mark:   250.00 ms ( 25.0%)");
    EXPECT_EQ(l[20], "   - Goals (Top + Bottom):      0.00 ms (  0.0%)");
    EXPECT_EQ(l[21], "   - Actors (Sort+Figures):   100.00 ms ( 10.0%)");
    // The lighting label is padded to eight characters inside the parentheses.
    EXPECT_EQ(l[22], "   - Match Lighting (C-4K    ):   0.00 ms (  0.0%)");
    EXPECT_EQ(l[23], "   - Weather FX:                0.00 ms (  0.0%)");
    EXPECT_EQ(l[24], "   - HUD + TV Bug + Radar:      0.00 ms (  0.0%)");
    EXPECT_EQ(l[25], "2. vga_flip (Mode X Blit):    100.00 ms ( 10.0%)");
    EXPECT_EQ(l[26], "3. zv_sim_update (Match AI):  200.00 ms ( 20.0%)");
    EXPECT_EQ(l[27], "4. engine_update (Core/IO):    10.00 ms (  1.0%)");
    EXPECT_EQ(l[29], "TOTAL FRAME TIME:             1000.00 ms (100.0%)");
}

TEST_F(BenchReport, FileFormEndsEveryLineWithCrLf)
{
    char plain[4096], file[4096];
    int a = zv_bench_format(plain, sizeof plain, &st, &fx, 0);
    int b = zv_bench_format(file, sizeof file, &st, &fx, 1);
    // The file form puts a CR before each of the 31 LFs, so it is exactly 31 bytes longer.
    ASSERT_EQ(b, a + 31);
    auto l = lines_of(file, "\r\n");
    ASSERT_EQ(l.size(), 31u);
    // Once the line ends are removed, both forms must hold identical text.
    EXPECT_EQ(lines_of(plain, "\n"), l);
    // A buffer too small is refused, not cut.
    EXPECT_EQ(zv_bench_format(file, 200, &st, &fx, 1), -1);
}

}  // namespace
