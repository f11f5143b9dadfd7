// The stadium set-up: the same fixture always looks the same, the cache rebuilds exactly when
// a key changes, tiers and crowd by rating and attendance, colours by weather and time, and the
// broadcaster choice; plus the shape of the network, market and sponsor tables, and that every
// text drawn on a network's colours stands out from them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/video/palette.h"
#include "game/present/lighting.h"
#include "game/present/stadium.h"
#include "game/sim/match.h"

namespace {

// Builds a zeroed match with both clubs, their kits, the home code ENG, competition ENG, and a
// 15:00 kick-off at 80 percent attendance. Callers vary the home club and rating, then change
// further fields as each case needs.
std::unique_ptr<zv_match> fixture(int home_club = 12, int rating = 78)
{
    auto m = std::make_unique<zv_match>();
    memset(m.get(), 0, sizeof *m);
    m->teams[0].club = home_club;
    m->teams[1].club = 40;
    m->teams[0].rating = (uint8_t)rating;
    m->teams[0].confed = 0;
    m->teams[0].kit[0] = 143;
    m->teams[0].kit[1] = 255;
    m->teams[1].kit[0] = 88;
    strcpy(m->teams[0].code, "ENG");
    strcpy(m->comp_code, "ENG");
    strcpy(m->tv_channel_text, "VELLO TV");
    m->weather = 0;
    m->kickoff_hour = 15;
    m->attendance_pct = 80;
    return m;
}

// Marks the cached record so a rebuild is visible.
void scribble(const zv_stadium* s)
{
    // The setup hands back its cached record, so writing sky = 1 marks that copy. A later call
    // that still shows 1 returned the cache without a rebuild; any other value shows a rebuild.
    const_cast<zv_stadium*>(s)->sky = 1;
}

TEST(Stadium, SameFixtureLooksTheSameAfterAnyRebuild)
{
    auto m = fixture();
    // A copy is kept because the next rebuild replaces the record that the setup returns.
    static zv_stadium first;
    first = *zv_stadium_setup(m.get());
    // Hour 20 forces one rebuild and hour 15 another. The checks below therefore set the first
    // build against a third, and equal results come from rebuilding the same fixture, not from a
    // kept cache.
    m->kickoff_hour = 20;
    zv_stadium_setup(m.get());
    m->kickoff_hour = 15;
    const zv_stadium* again = zv_stadium_setup(m.get());
    EXPECT_EQ(first.seed, again->seed);
    EXPECT_EQ(memcmp(first.end_seats, again->end_seats, sizeof first.end_seats), 0);
    EXPECT_EQ(memcmp(first.side_seats, again->side_seats, sizeof first.side_seats), 0);
    EXPECT_EQ(first.mow, again->mow);
    EXPECT_EQ(first.sky, again->sky);
    EXPECT_STREQ(again->home_banner, "GO ENG!");
    EXPECT_STREQ(again->arena_banner, "ENG ARENA");
    // Another home club gives another seed.
    auto other = fixture(13);
    EXPECT_NE(zv_stadium_setup(other.get())->seed, first.seed);
}

TEST(Stadium, CacheRebuildsOnlyWhenAKeyChanges)
{
    auto m = fixture();
    scribble(zv_stadium_setup(m.get()));
    m->clock = 33.0f;
    m->ball_x = 500;    // play moving on is no reason to rebuild
    EXPECT_EQ(zv_stadium_setup(m.get())->sky, 1);
    struct Change {
        const char* what;
        void (*apply)(zv_match*);
    } changes[] = {
        {"hour", [](zv_match* x) { x->kickoff_hour = 21; }},
        {"attendance", [](zv_match* x) { x->attendance_pct = 40; }},
        {"weather", [](zv_match* x) { x->weather = 1; }},
        {"level", [](zv_match* x) { x->competition_level = 2; }},
        {"away club", [](zv_match* x) { x->teams[1].club = 41; }},
        {"away kit", [](zv_match* x) { x->teams[1].kit[0] = 90; }},
        {"home kit 2", [](zv_match* x) { x->teams[0].kit[1] = 20; }},
        {"home code", [](zv_match* x) { strcpy(x->teams[0].code, "ESP"); }},
        {"competition", [](zv_match* x) { strcpy(x->comp_code, "ITA"); }},
        {"tv text", [](zv_match* x) { strcpy(x->tv_channel_text, "VELLO CUP"); }},
    };
    // Each case starts from a fresh fixture. The first setup call moves the cache onto it, away
    // from whatever the previous case left, and the second returns that record to scribble on.
    // Changing the one field must then bring a rebuild.
    for (auto& c : changes) {
        auto f = fixture();
        zv_stadium_setup(f.get());
        scribble(zv_stadium_setup(f.get()));
        c.apply(f.get());
        EXPECT_NE(zv_stadium_setup(f.get())->sky, 1) << c.what;
    }
    // The TV text counts only to its eleventh character.
    auto f = fixture();
    // The first eleven characters, ABCDEFGHIJK, are equal and only the thirteenth differs, so the
    // scribble must survive.
    strcpy(f->tv_channel_text, "ABCDEFGHIJK-1");
    scribble(zv_stadium_setup(f.get()));
    strcpy(f->tv_channel_text, "ABCDEFGHIJK-2");
    EXPECT_EQ(zv_stadium_setup(f.get())->sky, 1);
    // Switching the match lighting rebuilds.
    int was = zv_light_enabled();
    // The lighting switch is global state outside the match, so it is put back afterwards.
    zv_light_set_enabled(!was);
    EXPECT_NE(zv_stadium_setup(f.get())->sky, 1);
    zv_light_set_enabled(was);
}

TEST(Stadium, TierFollowsTheHomeRating)
{
    // The cases sit on either side of each step: tier 1 starts at rating 70, tier 2 at 76 and tier
    // 3 at 83.
    struct { int rating, tier; } cases[] = {{69, 0}, {70, 1}, {75, 1}, {76, 2}, {82, 2}, {83, 3}};
    for (auto& c : cases) {
        auto m = fixture(12, c.rating);
        EXPECT_EQ(zv_stadium_setup(m.get())->tier, c.tier) << c.rating;
    }
}

// Counts the seats whose flags have bit 0 set, over both end stands and every side section.
int occupied(const zv_stadium* s)
{
    int n = 0;
    for (auto& stand : s->end_seats)
        for (auto& row : stand)
            for (auto& seat : row)
                n += seat.flags & 1;
    for (auto& side : s->side_seats)
        for (auto& sec : side)
            for (auto& row : sec)
                for (auto& seat : row)
                    n += seat.flags & 1;
    return n;
}

TEST(Stadium, HumbleGroundHasNoSideCrowdAndShortEndRows)
{
    // Rating 60 gives tier 0 at full attendance, so the empty seats below come from the tier and
    // not from the size of the crowd.
    auto m = fixture(12, 60);
    m->attendance_pct = 100;
    const zv_stadium* s = zv_stadium_setup(m.get());
    ASSERT_EQ(s->tier, 0);
    for (auto& side : s->side_seats)
        for (auto& sec : side)
            for (auto& row : sec)
                for (auto& seat : row)
                    EXPECT_EQ(seat.flags, 0);
    int seated = 0;
    for (int stand = 0; stand < 2; stand++) {
        for (int i = 28; i < 54; i++)
            EXPECT_EQ(s->end_seats[stand][0][i].flags, 0);
        for (int r = 1; r < 4; r++)
            for (int i = 0; i < 54; i++)
                EXPECT_EQ(s->end_seats[stand][r][i].flags, 0);
        for (int i = 0; i < 28; i++)
            seated += s->end_seats[stand][0][i].flags & 1;
    }
    EXPECT_GT(seated, 0);
}

TEST(Stadium, FullAndUnsetAttendanceFillEveryCandidateSeat)
{
    auto a = fixture(12, 90);
    a->attendance_pct = 100;
    int full = occupied(zv_stadium_setup(a.get()));
    // Attendance 0 counts as unset and fills the same seats as 100.
    a->attendance_pct = 0;
    EXPECT_EQ(occupied(zv_stadium_setup(a.get())), full);
    // Two end stands of 4 rows of 54 seats give 432, and the side term gives 2 * 10 * 3 * 6 = 360,
    // for 792 candidate seats at tier 3.
    EXPECT_EQ(full, 2 * 4 * 54 + 2 * 10 * 3 * 6);   // tier 3: every seat is a candidate
    a->attendance_pct = 50;
    int half = occupied(zv_stadium_setup(a.get()));
    // At 50 percent the count must lie strictly between 264 and 528, a third and two thirds of
    // 792, which leaves room around the exact half of 396.
    EXPECT_GT(half, full / 3);
    EXPECT_LT(half, full * 2 / 3);
}

TEST(Stadium, SnowAtNightAndTheLightingOption)
{
    auto m = fixture();
    m->weather = 2;
    m->kickoff_hour = 21;
    int was = zv_light_enabled();
    // The lighting option is forced on for a snowy night. Turning it off below moves both grass
    // indices down by 2 for the same weather and hour.
    zv_light_set_enabled(1);
    const zv_stadium* s = zv_stadium_setup(m.get());
    EXPECT_EQ(s->grass_a, 36);
    EXPECT_EQ(s->grass_b, 39);
    EXPECT_EQ(s->sky, 240);
    EXPECT_EQ(s->night, 1);
    zv_light_set_enabled(0);
    s = zv_stadium_setup(m.get());
    EXPECT_EQ(s->grass_a, 34);
    EXPECT_EQ(s->grass_b, 37);
    zv_light_set_enabled(was);
    m->weather = 0;
    // A clear 18:00 kick-off gives dusk but not night.
    m->kickoff_hour = 18;
    s = zv_stadium_setup(m.get());
    EXPECT_EQ(s->dusk, 1);
    EXPECT_EQ(s->night, 0);
    EXPECT_EQ(s->sky, 6);
}

TEST(Broadcaster, ChoiceByCompetitionLevelAndNation)
{
    auto m = fixture();
    zv_tv_network tv;
    // ENG is found in the market table, and its league network has the code ALBN.
    zv_tv_broadcaster_for(m.get(), &tv);
    EXPECT_STREQ(tv.code, "ALBN");     // England's league network
    strcpy(m->comp_code, "WLD");
    zv_tv_broadcaster_for(m.get(), &tv);
    EXPECT_STREQ(tv.code, "ALBN");     // the home team's nation stands in for the world
    // A channel text of LEAGUE CUP switches to the market's cup network, which for this market is
    // entry 2 of the network table.
    strcpy(m->tv_channel_text, "LEAGUE CUP");
    zv_tv_broadcaster_for(m.get(), &tv);
    EXPECT_STREQ(tv.code, zv_tv_networks[2].code);   // its cup network
    strcpy(m->comp_code, "ZZZ");
    m->teams[0].confed = 3;
    strcpy(m->tv_channel_text, "VELLO TV");
    zv_tv_broadcaster_for(m.get(), &tv);
    EXPECT_STREQ(tv.code, "SVNA");     // nothing found: by confederation
    m->competition_level = 2;
    zv_tv_broadcaster_for(m.get(), &tv);
    EXPECT_EQ(tv.badge_kind, 3);
    m->teams[0].confed = 6;
    m->competition_level = 3;
    zv_tv_broadcaster_for(m.get(), &tv);
    EXPECT_STREQ(tv.code, "VELLO");
    EXPECT_EQ(tv.badge_kind, 3);
    // A null match still yields the world feed. A null output is only called here, so the function
    // just has to return.
    zv_tv_broadcaster_for(nullptr, &tv);
    EXPECT_STREQ(tv.long_name, "VELLO WORLD FEED");
    zv_tv_broadcaster_for(m.get(), nullptr);
}

TEST(Broadcaster, TablesKeepTheirSizesAndFieldLimits)
{
    for (int i = 0; i < ZV_TV_NETWORKS; i++) {
        const zv_tv_network& n = zv_tv_networks[i];
        EXPECT_LE(strlen(n.code), 5u) << i;
        EXPECT_LE(strlen(n.badge), 2u) << i;
        EXPECT_LE(strlen(n.long_name), 16u) << i;
        EXPECT_LE(strlen(n.short_name), 11u) << i;
        EXPECT_LE(n.style, 10) << i;
        EXPECT_LE(n.badge_kind, 3) << i;
    }
    EXPECT_STREQ(zv_tv_networks[1].long_name, "ALBION SPORTS HD");
    EXPECT_STREQ(zv_tv_networks[7].long_name, "IBERIA FUTBOL HD");
    EXPECT_STREQ(zv_tv_networks[135].code, "PACF");
    // served counts how many markets use each network as their league network. Each of the
    // regional networks 73, 74, 79 and 88 must lead at least ten markets.
    int served[ZV_TV_NETWORKS] = {};
    for (int i = 0; i < ZV_TV_MARKETS; i++) {
        EXPECT_EQ(strlen(zv_tv_market[i].code), 3u) << i;
        // These are ASSERTs rather than EXPECTs because the next line uses the league index to
        // count into served, so it must stay inside the array.
        ASSERT_LT(zv_tv_market[i].league, ZV_TV_NETWORKS);
        ASSERT_LT(zv_tv_market[i].cup, ZV_TV_NETWORKS);
        served[zv_tv_market[i].league]++;
    }
    EXPECT_STREQ(zv_tv_market[0].code, "ENG");
    EXPECT_STREQ(zv_tv_market[ZV_TV_MARKETS - 1].code, "WLD");
    for (int regional : {73, 74, 79, 88})
        EXPECT_GE(served[regional], 10) << regional;
    for (int i = 0; i < 16; i++)
        EXPECT_LE(strlen(zv_ad_boards[i]), 10u) << i;
    EXPECT_STREQ(zv_ad_boards[3], "TURBO 486");
}

// Every text the broadcast graphics draw on a network colour, or in one on black: the colours
// of a pair are palette indices, NET + k for the network's colour k, or BADGE_INK.
constexpr int NET = 256;
// Values from 256 up cannot be palette indices, so they stand for network colours. BADGE_INK, 300,
// must be tested before the NET + k rule in pair_colour, or it would read colour 44.
constexpr int BADGE_INK = 300;

struct text_on_ground {
    int text, ground;
    const char* where;
};

// Each entry pairs a text colour with the ground it is drawn on, plus a label that names where the
// graphics use the pair.
const text_on_ground network_texts[] = {
    {255, NET + 0, "pre-match score bug line"},
    {121, NET + 0, "score bug clock"},
    {NET + 3, NET + 0, "bug code of the TV bug and of the replay box, name on the TV ad board"},
    {121, NET + 4, "score"},
    {NET + 2, 0, "period label"},
    {BADGE_INK, NET + 1, "badge letters of the TV bug and of the replay box"},
    {121, NET + 6, "walk-out headings, kick-off card, goal headline and score, celebration title"},
    {255, NET + 6, "goal headline and celebration title in their other blink phase"},
    {93, NET + 6, "competition name of the walk-out"},
};

// Turns a code into a palette index for network n. BADGE_INK asks zv_tv_badge_ink for the ink
// chosen for colour 1, NET + k reads colours[k], and any lower value is already an index.
int pair_colour(const zv_tv_network& n, int c)
{
    if (c == BADGE_INK)
        return zv_tv_badge_ink(n.colours[1]);
    return c >= NET ? n.colours[c - NET] : c;
}

// Brightness through the palette's 6-bit components, 0..63000.
int brightness(const uint8_t* rgb)
{
    // The weights sum to 1000, so components of at most 63 give at most 63 * 1000 = 63000.
    return 299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2];
}

TEST(Broadcaster, EveryTextOnANetworkColourStandsOutFromIt)
{
    // The checks read the working palette that this load fills, so a failed load stops the test
    // before any reading.
    ASSERT_TRUE(pal_load_file("ASSTS\\PAL\\DERIDO.PAL"));
    const uint8_t(*pal)[3] = pal_get()->pal_working;
    for (int i = 0; i < ZV_TV_NETWORKS; i++)
        for (const text_on_ground& p : network_texts) {
            int text = pair_colour(zv_tv_networks[i], p.text);
            int ground = pair_colour(zv_tv_networks[i], p.ground);
            // A third of the whole range: white on the world feed's gold badge just passes.
            EXPECT_GE(abs(brightness(pal[text]) - brightness(pal[ground])), 21000)
                << zv_tv_networks[i].code << " (" << i << "): " << p.where << ", " << text
                << " on " << ground;
        }
}

}  // namespace
