// bench_sim.cpp -- the match simulation's benchmark: whole computer-against-computer matches
// run headless at the game's 60 Hz frame time; reports microseconds per simulated frame, peak
// memory, and the per-match statistics of a season of matches between shipped-world clubs.
// Run from the repository root: bench_sim [matches] [length_minutes]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

#include "game/sim/match.h"
#include "game/sim/setup.h"
#include "game/sim/update.h"
#include "game/world/world.h"

// 1092/65536 is about 0.016663 s, because 65536/60 truncates to 1092, so each simulated frame is
// slightly shorter than 1/60 s.
static const float FRAME_DT = 1092.0f / 65536.0f;  // FX_ONE / 60, as the engine measures it
// 60 * 60 * 40 = 144,000 frames, which is 40 minutes at 60 Hz; a match not over by then is counted
// in unfinished.
static const int FRAME_LIMIT = 60 * 60 * 40;        // a match that never ends is cut here
static const char* WORLD_PATH = "ASSTS\\ZVDB\\WORLD.VDB";
static const char* ROSTER_PATH = "ASSTS\\ZVDB\\PLAYERS.VDB";
static const double TARGET_US = 10.0;

// Shared by play_match and main; play_match reinitialises the match for each fixture, so only one
// match exists at a time.
static zv_world world;
static zv_match match;

// Running sums over every match played, zeroed once in main and turned into averages only when
// printed.
struct totals {
    long matches;
    long frames;
    long unfinished;
    long goals, shots, fouls, cards, corners, offsides;
    // rated_games counts only matches between unequal ratings; a draw that has no shootout
    // difference adds to neither higher_won nor higher_lost.
    long rated_games, higher_won, higher_lost;
    double seconds;
};

// Plays one match to the final whistle; returns the frames it took.
static int play_match(int home, int away, int length, totals* t)
{
    // Resets the shared match for these two clubs, each with its own club formation, at the length
    // in minutes given on the command line.
    zv_sim_init(&match, &world, home, away, zv_club_formation(&world.clubs[home]),
                zv_club_formation(&world.clubs[away]), 2, 2, length, 0);
    int frames = 0;
    // Only the update loop is timed, so setting up the match is left out of the per-frame figure.
    auto start = std::chrono::steady_clock::now();
    while (match.state != ZV_STATE_OVER && frames < FRAME_LIMIT) {
        zv_sim_update(&match, nullptr, nullptr, FRAME_DT);
        frames++;
    }
    auto end = std::chrono::steady_clock::now();
    t->seconds += std::chrono::duration<double>(end - start).count();
    t->frames += frames;
    t->matches++;
    if (match.state != ZV_STATE_OVER)
        t->unfinished++;
    // Both sides are summed, so the figures are per match, not per team; cards are yellows plus
    // players sent off.
    for (int s = 0; s < 2; s++) {
        const zv_team* side = &match.teams[s];
        t->goals += side->goals;
        t->shots += side->shots;
        t->fouls += side->fouls;
        t->cards += side->yellows + side->sent_off_count;
        t->corners += side->corners;
        t->offsides += side->offsides;
    }
    // The higher-rated side wins on goals, or on shootout goals when goals are level; for example,
    // 1-1 with a 4-3 shootout counts as a win.
    int hr = match.teams[0].rating, ar = match.teams[1].rating;
    if (hr != ar) {
        t->rated_games++;
        int higher = hr > ar ? 0 : 1;
        const zv_team* hi = &match.teams[higher];
        const zv_team* lo = &match.teams[1 - higher];
        if (hi->goals > lo->goals ||
            (hi->goals == lo->goals && hi->shootout_goals > lo->shootout_goals))
            t->higher_won++;
        else if (hi->goals < lo->goals ||
                 (hi->goals == lo->goals && hi->shootout_goals < lo->shootout_goals))
            t->higher_lost++;
    }
    return frames;
}

// Returns 0 rather than dividing by zero when nothing was counted.
static double per_match(long v, long n)
{
    return n > 0 ? (double)v / (double)n : 0.0;
}

int main(int argc, char** argv)
{
    int matches = argc > 1 ? atoi(argv[1]) : 200;
    int length = argc > 2 ? atoi(argv[2]) : 5;
    // atoi gives 0 for text that is not a number, so at least one match is always played.
    if (matches < 1)
        matches = 1;
    if (!zv_world_alloc(&world)) {
        fprintf(stderr, "bench_sim: cannot allocate the world\n");
        return 1;
    }
    const char* source = "shipped world";
    // When loading returns anything other than 1, the built-in world is used and no roster is
    // loaded.
    if (zv_world_load(&world, WORLD_PATH) != 1) {
        zv_world_load_fallback(&world);
        source = "built-in world (run from the repository root for the shipped one)";
    } else {
        zv_world_load_players(&world, ROSTER_PATH);
    }
    // Two clubs are needed so that the away club can always differ from the home club.
    if (world.n_clubs < 2) {
        fprintf(stderr, "bench_sim: fewer than two clubs\n");
        return 1;
    }

    // Fixtures spread over the whole world, the same every run.
    totals t = {};
    // The seed is fixed and each pick depends only on the previous one and k, so the fixtures are
    // the same on every run.
    uint32_t pick = 12345u;
    for (int k = 0; k < matches; k++) {
        pick = lowbias32(pick + (uint32_t)k);
        int home = (int)(pick % (uint32_t)world.n_clubs);
        int away = (int)(lowbias32(pick ^ 0x9E3779B9u) % (uint32_t)world.n_clubs);
        // A clash moves away to the next club, wrapping round; with 20 clubs, home 19 gives away
        // 0.
        if (away == home)
            away = (home + 1) % world.n_clubs;
        play_match(home, away, length, &t);
    }

    struct rusage ru;
    // ru_maxrss is the peak resident size of the whole process, which Linux reports in kilobytes.
    getrusage(RUSAGE_SELF, &ru);
    // Wall time per frame, pooled over all matches, so longer matches weigh more.
    double us = t.frames > 0 ? t.seconds * 1e6 / (double)t.frames : 0.0;
    printf("bench_sim: %s, %d clubs; %ld matches of %d minutes, %ld frames at %.6f s\n", source,
           world.n_clubs, t.matches, length, t.frames, (double)FRAME_DT);
    printf("bench_sim: %.3f us per simulated frame (target %.0f), peak memory %ld KB\n", us,
           TARGET_US, ru.ru_maxrss);
    printf("bench_sim: per match: goals %.2f, shots %.2f, fouls %.2f, cards %.2f, corners %.2f, "
           "offsides %.2f\n",
           per_match(t.goals, t.matches), per_match(t.shots, t.matches),
           per_match(t.fouls, t.matches), per_match(t.cards, t.matches),
           per_match(t.corners, t.matches), per_match(t.offsides, t.matches));
    printf("bench_sim: higher-rated club won %.1f%% and lost %.1f%% of %ld matches between "
           "unequal ratings; %ld matches cut at the frame limit\n",
           t.rated_games > 0 ? 100.0 * (double)t.higher_won / (double)t.rated_games : 0.0,
           t.rated_games > 0 ? 100.0 * (double)t.higher_lost / (double)t.rated_games : 0.0,
           t.rated_games, t.unfinished);
    zv_world_free(&world);
    return 0;
}
