// bench_career.cpp -- a fifty-season manager career in the shipped world by quick results,
// headless; run from the repository root. Reports milliseconds per matchday (the managed
// club's fixture with the rest of its league round and the league's squads), per season
// roll-over and for the whole career, the slowest of each, the other-league standings a
// screen asks for, and peak memory. Exits 1 above the targets.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "game/career/career.h"
#include "game/career/results.h"
#include "game/career/rollover.h"
#include "game/world/world.h"

static const double TARGET_MATCHDAY_MS = 5.0;
static const double TARGET_ROLLOVER_MS = 100.0;
static const char* BENCH_WORLD = "ASSTS\\ZVDB\\WORLD.VDB";

static double ms_since(std::chrono::steady_clock::time_point a)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
}

int main()
{
    static zv_world w;
    if (!zv_world_alloc(&w) || zv_world_load(&w, BENCH_WORLD) != 1) {
        fprintf(stderr, "bench_career: %s did not load (run from the repository root)\n",
                BENCH_WORLD);
        return 1;
    }
    // The weakest club of the largest league: the longest seasons and the most other results.
    int largest = 0, most = 0;
    for (int l = 0; l < w.n_leagues; l++) {
        int32_t list[64];
        int n = zv_world_clubs_in_league(&w, l, list, 64);
        if (n > most) {
            most = n;
            largest = l;
        }
    }
    int club = zv_league_weakest_club(&w, largest);
    static zv_career c;
    auto start = std::chrono::steady_clock::now();
    zv_career_new(&c, &w, club < 0 ? 0 : club, 3, 5, "BENCH");
    double matchday_total = 0.0, matchday_worst = 0.0;
    double rollover_total = 0.0, rollover_worst = 0.0;
    double table_total = 0.0, table_worst = 0.0;
    long matchdays = 0, rollovers = 0, tables = 0;
    std::vector<double> matchday_ms, rollover_ms;
    zv_league_row rows[32];
    for (;;) {
        while (c.next_opponent >= 0) {
            auto a = std::chrono::steady_clock::now();
            zv_career_quick_sim_quiet(&c, &w);
            double ms = ms_since(a);
            matchday_total += ms;
            matchday_ms.push_back(ms);
            matchday_worst = ms > matchday_worst ? ms : matchday_worst;
            matchdays++;
            // What the atlas shows of another league after this matchday.
            int league = (int)(matchdays * 37 % w.n_leagues);
            a = std::chrono::steady_clock::now();
            zv_league_table_build(&c, &w, league, rows, 32);
            ms = ms_since(a);
            table_total += ms;
            table_worst = ms > table_worst ? ms : table_worst;
            tables++;
        }
        if (c.season >= ZV_CAREER_SEASONS)
            break;
        auto a = std::chrono::steady_clock::now();
        zv_career_season_rollover(&c, &w);
        double ms = ms_since(a);
        rollover_total += ms;
        rollover_ms.push_back(ms);
        rollover_worst = ms > rollover_worst ? ms : rollover_worst;
        rollovers++;
    }
    double whole = ms_since(start);
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    double matchday = matchday_total / (double)(matchdays ? matchdays : 1);
    double rollover = rollover_total / (double)(rollovers ? rollovers : 1);
    printf("bench_career: club %d of league %d (%d clubs)\n", club, largest, most);
    printf("bench_career: %d seasons, %ld matchdays, %ld roll-overs in %.0f ms\n", c.season,
           matchdays, rollovers, whole);
    std::sort(matchday_ms.begin(), matchday_ms.end());
    std::sort(rollover_ms.begin(), rollover_ms.end());
    double matchday_median = matchday_ms.empty() ? 0.0 : matchday_ms[matchday_ms.size() / 2];
    double rollover_median = rollover_ms.empty() ? 0.0 : rollover_ms[rollover_ms.size() / 2];
    printf("bench_career: matchday mean %.3f ms, median %.3f, worst %.3f (target %.0f)\n",
           matchday, matchday_median, matchday_worst, TARGET_MATCHDAY_MS);
    printf("bench_career: roll-over mean %.2f ms, median %.2f, worst %.2f (target %.0f)\n",
           rollover, rollover_median, rollover_worst, TARGET_ROLLOVER_MS);
    printf("bench_career: another league's table %.3f ms (worst %.3f)\n",
           table_total / (double)(tables ? tables : 1), table_worst);
    printf("bench_career: peak memory %ld KB\n", ru.ru_maxrss);
    zv_world_free(&w);
    return matchday < TARGET_MATCHDAY_MS && rollover < TARGET_ROLLOVER_MS ? 0 : 1;
}
