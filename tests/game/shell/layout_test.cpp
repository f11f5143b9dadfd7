// Where the front-end screens put their boxes, bars and texts: key pixels of the splash card,
// the main menu, the credits and the options screen as palette indices, and whole text lines
// compared with the same line drawn on its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>
#include <vector>

#include "game/audio/music.h"
#include "game/present/toolkit.h"
#include "game/present/ui_images.h"
#include "game/shell/front.h"
#include "game/shell/options.h"
#include "game/world/world.h"
#include "platform/dos/dosfile.h"

namespace {

// A 320 by 240 frame of palette indices, filled with 0xEE so that any pixel a screen fails to
// write differs from everything it draws.
struct Frame {
    std::vector<uint8_t> px = std::vector<uint8_t>(320 * 240, 0xEE);
    uint8_t* b() { return px.data(); }
    // Pixels are stored row by row, so (x, y) is at y * 320 + x.
    int at(int x, int y) const { return px[y * 320 + x]; }
};

struct Pixel {
    int x, y, colour;
    const char* what;
};

void expect_pixels(const Frame& f, const Pixel* pixels, int count, const char* screen)
{
    for (int i = 0; i < count; i++)
        EXPECT_EQ(f.at(pixels[i].x, pixels[i].y), pixels[i].colour)
            << screen << ": " << pixels[i].what << " at (" << pixels[i].x << "," << pixels[i].y << ")";
}

// The rows y..y+rows-1 between x0 and x1 hold exactly the given text in text5 on background
// `ground`, drawn at (x, y).
void expect_text5(const Frame& f, int x, int y, const char* text, int colour, int ground, int x1)
{
    // The reference is the same text drawn alone at the same place on a rectangle filled with the
    // expected background.
    Frame want;
    // text5 glyphs are five rows high, so only rows y to y+4 are filled and compared.
    gfx_fill_rect(want.b(), x, y, x1, y + 4, ground);
    gfx_text5(want.b(), x, y, text, colour);
    int ink = 0;
    for (int r = y; r < y + 5; r++)
        for (int c = x; c <= x1; c++) {
            // ASSERT stops the comparison at the first differing pixel instead of reporting every
            // column of a shifted line.
            ASSERT_EQ(f.at(c, r), want.at(c, r)) << "\"" << text << "\" at column " << c << " row " << r;
            ink += want.at(c, r) == colour;
        }
    // The reference must hold some ink. Otherwise a text that draws nothing would pass by matching
    // a blank background.
    EXPECT_GT(ink, 0) << text;
}

TEST(Layout, SplashCardWithoutItsImage)
{
    // With no sprites loaded, the splash draws its fallback card instead of the image.
    zv_sprites_free_all();
    Frame f;
    zv_ui_draw_splash(f.b(), 0.5f);
    // The card is nested frames: the outer frame in 88 spans x 24..296 and y 48..178, the inner
    // frame in 81 sits one pixel inside it, and the fill in 71 is inside that. Everything outside
    // is cleared to 0.
    const Pixel pixels[] = {
        {0, 0, 0, "cleared frame"},       {23, 100, 0, "left of the card"},
        {24, 48, 88, "outer frame"},      {296, 178, 88, "outer frame corner"},
        {25, 49, 81, "inner frame"},      {295, 177, 81, "inner frame corner"},
        {26, 50, 71, "card fill"},        {160, 170, 71, "card fill"},
        {297, 100, 0, "right of the card"},
    };
    expect_pixels(f, pixels, (int)(sizeof pixels / sizeof pixels[0]), "splash");
    // The version line lies on the card fill (71) up to x 290. The prompt below it lies on the
    // cleared background up to the frame's edge.
    expect_text5(f, 72, 110, "ENGINE v1.8 - ARDEN VALE", 255, 71, 290);
    expect_text5(f, 94, 198, "PRESS FIRE TO CONTINUE", 247, 0, 319);
    // A null frame is not touched.
    zv_ui_draw_splash(nullptr, 0.5f);
}

TEST(Layout, SplashImageCarriesAScanLineForItsFirstSecond)
{
    // Switching into the source tree lets zv_sprites_load_all find the images through both the
    // process's directory and the dos file layer.
    ASSERT_EQ(chdir(ZV_SOURCE_DIR), 0);
    ASSERT_TRUE(dos_set_tree(ZV_SOURCE_DIR));
    zv_sprites_load_all();   // the shipped images
    ASSERT_NE(zv_sprite_get(ZV_SPR_SPLASH)->pixels, nullptr);
    const uint8_t* image = zv_sprite_get(ZV_SPR_SPLASH)->pixels;
    // The line's row is the timer times 240, truncated: 0.5 gives 120, and 0.999 gives 239.76,
    // which truncates to 239. At 1.0 no line is drawn.
    struct { float timer; int line; } cases[] = {{0.0f, 0}, {0.5f, 120}, {0.999f, 239}, {1.0f, -1}};
    for (auto& c : cases) {
        Frame f;
        zv_ui_draw_splash(f.b(), c.timer);
        for (int y = 0; y < 240; y++) {
            // The line is two rows thick. At row 239 its second row, 240, falls outside the frame.
            bool on_line = c.line >= 0 && (y == c.line || y == c.line + 1);
            // Every 53rd column (0, 53, …, 318) is sampled, which keeps the full-frame check
            // cheap.
            for (int x = 0; x < 320; x += 53) {
                int want = on_line ? 93 : image[y * 320 + x];
                ASSERT_EQ(f.at(x, y), want) << "timer " << c.timer << " at (" << x << "," << y << ")";
            }
        }
    }
    // Freeing the images keeps the later tests on the fallback drawing.
    zv_sprites_free_all();
}

TEST(Layout, MainMenuBoxItemsBlinkAndFooter)
{
    zv_sprites_free_all();
    for (int blink = 0; blink < 2; blink++) {
        Frame f;
        // The blink phase is the clock x 3 truncated, so 0.4 s is phase 1.
        zv_ui_draw_main_menu(f.b(), nullptr, 2, blink ? 0.4f : 0.2f);
        // Item rows start at y 117 and step by 15, so cursor 2 puts the selected item at y 147,
        // and item 4 is at y 177.
        const int sel = 117 + 15 * 2, other = 117 + 15 * 4;
        const Pixel pixels[] = {
            {0, 0, 36, "band 0"},                 {0, 16, 34, "band 1"},
            {26, 16, 247, "title frame"},         {27, 17, 88, "title inner frame"},
            {52, 102, 88, "box corner"},          {268, 209, 88, "box corner"},
            {60, 102, 240, "box frame"},          {60, 103, 71, "box inner frame"},
            {269, 210, 0, "shadow"},              {270, 211, 0, "shadow"},
            {130, 108, 71, "header bar"},         {100, 114, 233, "header line"},
            {58, sel, blink ? 93 : 88, "selected frame"},
            {60, sel + 1, 88, "selected marker"}, {64, sel + 1, 71, "selected fill"},
            {58, other, 233, "item frame"},       {64, other + 1, 227, "item fill"},
            {100, 214, 240, "footer line"},       {2, 216, 0, "footer"},
        };
        expect_pixels(f, pixels, (int)(sizeof pixels / sizeof pixels[0]), "main menu");
        expect_text5(f, 10, 218, "OFFICIATE LIVE & BUILD CONTINENT PTS", 93, 0, 319);
    }
    // A cursor outside the list shows the first hint and highlights nothing.
    Frame f;
    // The menu has six items, so cursor 9 matches none of them.
    zv_ui_draw_main_menu(f.b(), nullptr, 9, 0.0f);
    expect_text5(f, 10, 218, "EXHIBITION 1P VS CPU OR 2P LOCAL", 93, 0, 319);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(f.at(58, 117 + 15 * i), 233) << "item " << i;
}

TEST(Layout, MainMenuFooterNamesTheTrackInItsField)
{
    zv_sprites_free_all();
    Frame f;
    zv_ui_draw_main_menu(f.b(), nullptr, 0, 0.0f);
    char line[80];
    // The footer shows at most 15 characters of the track name, and the expected line is cut the
    // same way.
    snprintf(line, sizeof line, "BGM: %.15s  |  F9:MUTE  F10:NEXT", zv_music_now_playing());
    expect_text5(f, 10, 229, line, 240, 0, 319);
}

TEST(Layout, CreditsTabsPanelAndCounts)
{
    // Two clubs give 2 teams and 40 players, or 20 per team. With no world, the fixed counts are
    // shown: 5357 teams times 20 is 107140 players.
    zv_world two{};
    two.n_clubs = 2;
    struct { const zv_world* world; const char* counts; } worlds[] = {
        {&two, "211 NATIONS | 440 LEAGUES | 2 TEAMS | 40 PL"},
        {nullptr, "211 NATIONS | 440 LEAGUES | 5357 TEAMS | 107140 PL"},
    };
    for (auto& w : worlds) {
        Frame f;
        zv_ui_draw_credits(f.b(), w.world, 0);
        expect_text5(f, 12, 51, w.counts, 125, 227, 309);
    }
    for (int page = 0; page < 2; page++) {
        Frame f;
        zv_ui_draw_credits(f.b(), nullptr, page);
        // The tabs sit at x 6 and x 162. The shown tab is framed in 117 with an 81 fill, and the
        // other tab is framed in 240 with a 227 fill.
        int shown = page ? 162 : 6, hidden = page ? 6 : 162;
        const Pixel pixels[] = {
            {0, 22, 71, "background"},          {319, 20, 0, "title bar"},
            {shown, 23, 117, "shown tab frame"}, {shown + 1, 24, 81, "shown tab fill"},
            {hidden, 23, 240, "other tab frame"}, {hidden + 1, 24, 227, "other tab fill"},
            {6, 37, 117, "panel outer"},        {7, 38, 88, "panel inner"},
            {8, 39, 227, "panel fill"},         {314, 215, 117, "panel corner"},
            {10, page ? 80 : 59, 233, "rule"},  {310, page ? 149 : 59, 233, "rule"},
            {2, 218, 0, "footer"},
        };
        expect_pixels(f, pixels, (int)(sizeof pixels / sizeof pixels[0]), page ? "credits 2" : "credits 1");
        char title[16];
        snprintf(title, sizeof title, "PAGE %d/2", page + 1);
        expect_text5(f, 260, 7, title, 88, 0, 319);
        expect_text5(f, 8, 222, "L/R OR TAB OR 1/2:SWITCH PAGE", 247, 0, 319);
        expect_text5(f, 8, 231, "FIRE / C / ESC:RETURN", 121, 0, 319);
    }
    Frame f;
    zv_ui_draw_credits(f.b(), nullptr, 0);
    expect_text5(f, 12, 143, "3. CLUBS, LEAGUES & 136 ORIGINAL TV NETWORKS", 88, 227, 309);
    expect_text5(f, 12, 152, "ALL 136 IN-GAME TV NETWORKS, LOGOS & COLORS", 255, 227, 309);
    expect_text5(f, 12, 160, "ARE ORIGINAL FICTIONAL REGIONAL BRANDS.", 255, 227, 309);
}

TEST(Layout, OptionsRowsBarsAndFooterFollowTheRecord)
{
    zv_options_defaults();
    // o is a copy of the stored record, so changing it here leaves the stored options as they are.
    zv_options o = *zv_options_get();
    o.music_volume = 50;
    o.sfx_volume = 1;   // 76 / 100 rounds to no pixel: the bar stays empty
    o.radar = 0;
    Frame f;
    // Cursor 3 selects the row at y 31 + 3 * 15. With last argument 1, the screen shows the
    // IN-MATCH title and the return-to-match footer. The second call passes 0 and gets the
    // return-to-title footer instead.
    zv_ui_draw_options(f.b(), &o, 3, 0, "", 1);
    const Pixel pixels[] = {
        {0, 24, 71, "background"},           {8, 26, 117, "panel frame"},
        {9, 27, 88, "panel inner"},          {10, 28, 227, "panel fill"},
        {12, 31 + 45, 81, "selected bar"},   {308, 43 + 45, 81, "selected bar"},
        {12, 31 + 30, 227, "unselected row"},
        {174, 49, 240, "music bar frame"},   {175, 50, 88, "music bar"},
        {174 + 38, 50, 88, "music bar end"}, {175 + 38, 50, 0, "music bar empty"},
        {175, 65, 0, "effects bar empty"},
        {8, 195, 88, "status frame"},        {9, 196, 233, "status inner"},
        {2, 220, 0, "footer"},
    };
    expect_pixels(f, pixels, (int)(sizeof pixels / sizeof pixels[0]), "options");
    // The percentage is padded to four characters, so 50 is drawn with a leading space.
    expect_text5(f, 258, 48, " 50%", 255, 227, 307);
    expect_text5(f, 174, 123, "< OFF >", 247, 227, 307);            // radar off
    expect_text5(f, 174, 108, "< ON (0.5X) >", 50, 227, 307);       // goal replays
    expect_text5(f, 174, 153, "NONE (FIRE:SCAN)", 148, 227, 307);
    expect_text5(f, 232, 8, "IN-MATCH", 50, 0, 319);
    expect_text5(f, 8, 231, "C:DB CREDITS   ESC:SAVE & RETURN TO MATCH", 121, 0, 319);
    char playing[96];
    snprintf(playing, sizeof playing, "NOW PLAYING: %.18s (F10:NEXT)", zv_music_now_playing());
    // The status box shows at most 18 characters of the track name.
    expect_text5(f, 14, 202, playing, 125, 0, 310);

    // A status text takes the box; the selected row's values take the selection colour.
    Frame g;
    // With no status text, the box shows the playing track. A status text replaces it in the
    // selection colour, 50.
    zv_ui_draw_options(g.b(), &o, 1, 1, "ALL OPTIONS RESET TO DEFAULTS!", 0);
    expect_text5(g, 14, 202, "ALL OPTIONS RESET TO DEFAULTS!", 50, 0, 310);
    expect_text5(g, 174, 153, "OK (FIRE:RECENTER)", 50, 227, 307);
    expect_text5(g, 174, 78, "< 5M (2.5M/H) >", 255, 227, 307);
    expect_text5(g, 8, 231, "C:DB CREDITS   ESC:SAVE & RETURN TO TITLE", 121, 0, 319);
}

} // namespace
