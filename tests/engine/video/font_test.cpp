// font_test.cpp -- UTF-8 decoding, glyph choice by font type, clipping and the text drawers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/video/font.h"

namespace {

// A row-major 8-bit pixel buffer that starts all zero. at() indexes px as y * w + x, so x and y
// must lie inside the canvas.
struct Canvas {
    int w, h;
    std::vector<uint8_t> px;
    Canvas(int width = 320, int height = 240) : w(width), h(height), px(width * height, 0) {}
    uint8_t at(int x, int y) const { return px[y * w + x]; }
};

// Pixels of colour c in the rectangle as row bytes (bit 0 leftmost), for comparing with tables.
std::vector<uint8_t> rows_of(const Canvas& c, int x, int y, int rows, int cols, uint8_t colour)
{
    // Bit k is set when the pixel at x + k has the colour. For example, matches at k = 0 and k = 2
    // give 0b101 = 5. cols must stay at 8 or below, since b is a byte.
    std::vector<uint8_t> out;
    for (int r = 0; r < rows; r++) {
        uint8_t b = 0;
        for (int k = 0; k < cols; k++)
            if (c.at(x + k, y + r) == colour)
                b |= (uint8_t)(1 << k);
        out.push_back(b);
    }
    return out;
}

// Copies n row bytes of a glyph table into a vector, so EXPECT_EQ can compare it with the output
// of rows_of.
std::vector<uint8_t> table_rows(const uint8_t* rows, int n)
{
    return std::vector<uint8_t>(rows, rows + n);
}

// Each case pulls code points until utf8_next returns 0. A bad lead byte or a cut-short sequence
// yields one '?', and decoding goes on at the byte that broke it. So E3 81 followed by 'A' gives
// '?' then 'A': the 'A' is not swallowed as a continuation.
TEST(Utf8, DecodesAndRecoversFromMalformedBytes)
{
    const struct {
        const char* text;
        std::vector<uint32_t> cps;
    } cases[] = {
        {"Az", {'A', 'z'}},
        {"\xC3\xA9", {0xE9}},
        {"\xE3\x81\x82", {0x3042}},
        {"\xF0\x9F\x98\x80!", {0x1F600, '!'}},
        {"\x80" "B", {'?', 'B'}},
        {"\xE3\x81" "A", {'?', 'A'}},
        {"\xF0\x9F\x98" "A", {'?', 'A'}},
        {"\xC3" "A", {'?', 'A'}},
        {"\xE3" "AB", {'?', 'A', 'B'}},
        {"\xFF" "C", {'?', 'C'}},
        {"\xE3\x81", {'?'}},
        {"\xC0\x80" "A", {}}, // a decoded 0 ends the text
    };
    for (const auto& c : cases) {
        const char* p = c.text;
        std::vector<uint32_t> got;
        for (uint32_t cp; (cp = utf8_next(&p)) != 0;)
            got.push_back(cp);
        EXPECT_EQ(got, c.cps) << c.text;
    }
    // An empty string, a null pointer-to-pointer and a pointer holding null all end at once with
    // 0.
    const char* end = "";
    EXPECT_EQ(utf8_next(&end), 0u);
    EXPECT_EQ(utf8_next(nullptr), 0u);
    const char* null_text = nullptr;
    EXPECT_EQ(utf8_next(&null_text), 0u);
}

TEST(FontTables, CodePointsAreSortedAndFillTheirRanges)
{
    const uint16_t* cp = font_tables.codepoints;
    // Strictly increasing, which also rules out duplicate code points.
    for (int i = 1; i < FONT_UNICODE_GLYPHS; i++)
        ASSERT_LT(cp[i - 1], cp[i]) << i;
    // Each counter counts the entries inside one block, checked against a fixed total. Latin
    // 0xA0..0x17F (224), Cyrillic 0x400..0x45F (96), kana 0x3000..0x30FF (256), jamo (96) and
    // fullwidth 0xFF01..0xFF60 (96) are therefore complete. Ideographs (497) and hangul (310) are
    // partial.
    int latin = 0, cyrillic = 0, kana = 0, jamo = 0, ideo = 0, hangul = 0, wide = 0, dash = 0;
    for (int i = 0; i < FONT_UNICODE_GLYPHS; i++) {
        uint32_t c = cp[i];
        latin += c >= 0xA0 && c <= 0x17F;
        cyrillic += c >= 0x400 && c <= 0x45F;
        dash += c == 0x2014;
        kana += c >= 0x3000 && c <= 0x30FF;
        jamo += c >= 0x3130 && c <= 0x318F;
        ideo += c >= 0x4E00 && c <= 0x9FFF;
        hangul += c >= 0xAC00 && c <= 0xD7A3;
        wide += c >= 0xFF01 && c <= 0xFF60;
    }
    EXPECT_EQ(latin, 224);
    EXPECT_EQ(cyrillic, 96);
    EXPECT_EQ(dash, 1);
    EXPECT_EQ(kana, 256);
    EXPECT_EQ(jamo, 96);
    EXPECT_EQ(ideo, 497);
    EXPECT_EQ(hangul, 310);
    EXPECT_EQ(wide, 96);
    // The first and last table entries map to the two end indices. 0x7F (below the table), 0x200
    // (a gap) and 0x1FF01 give -1. The low 16 bits of 0x1FF01 equal 0xFF01, which is in the table,
    // so this also catches a lookup that truncates to 16 bits.
    EXPECT_EQ(font_glyph_index(0xA0), 0);
    EXPECT_EQ(font_glyph_index(0xFF60), FONT_UNICODE_GLYPHS - 1);
    EXPECT_EQ(font_glyph_index(0x7F), -1);
    EXPECT_EQ(font_glyph_index(0x200), -1);
    EXPECT_EQ(font_glyph_index(0x1FF01), -1);
    // The letters every player list needs are drawn, not blank.
    for (uint32_t c : {'A', 'z', '0'})
        for (const uint8_t* g : {font_tables.ascii8[c], font_tables.ascii5[c], font_tables.ascii4[c],
                                 font_tables.ascii10[c]})
            EXPECT_NE(g[0] | g[1] | g[2] | g[3], 0) << c;
    // Rows 3 to 5 are the middle of an 8-row glyph, where these letters must have ink.
    for (uint32_t c : {0xE9u, 0x161u, 0x416u, 0x3042u, 0xAC00u})
        EXPECT_NE(font_tables.uni8[font_glyph_index(c)][3] | font_tables.uni8[font_glyph_index(c)][4] |
                      font_tables.uni8[font_glyph_index(c)][5],
                  0)
            << c;
}

TEST(FontAdvance, ByTypeAndCodePoint)
{
    // Types 0 and 1 give narrow widths to Latin letters but 8 to kana. Type 3 gives kana 10. The
    // out-of-range types 9 and -1 give the same widths as type 0 in these cases.
    const struct {
        uint32_t cp;
        int type, advance;
    } cases[] = {{'A', 0, 4}, {0xE9, 0, 5}, {0x3042, 0, 8}, {'A', 1, 5}, {0xE9, 1, 5},
                 {0x3042, 1, 8}, {'A', 2, 8}, {0x3042, 3, 10}, {'A', 4, 8}, {'A', 5, 10},
                 {'A', 6, 16}, {'A', 9, 4}, {0xE9, -1, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(font_advance(c.cp, c.type), c.advance) << c.cp << " type " << c.type;
}

// In the two small fonts a glyph fills its whole advance but for the last column, which parts
// it from the next letter ("mm" is two letters, not one blob).
TEST(FontTables, SmallLettersKeepAClearColumnBeforeTheNext)
{
    for (int type : {0, 1}) {
        for (uint32_t cp = 0; cp < 128; cp++) {
            Canvas c(16, 8);
            // Every ASCII glyph is drawn at the origin with a transparent background (-1), so only
            // ink pixels carry colour 9.
            font_draw_glyph(c.px.data(), c.w, c.h, 0, 0, cp, type, 9, -1);
            int last = font_advance(cp, type) - 1;
            for (int y = 0; y < c.h; y++)
                EXPECT_NE(c.at(last, y), 9) << "type " << type << " glyph " << cp << " row " << y;
        }
    }
}

TEST(TextDraw, StopsAtTheRightLimitWithoutWrapping)
{
    Canvas c;
    // 'A' fills 311..318, and 'B' would start at 319 with no room. Counting every pixel left of
    // 311 on all rows catches a 'B' wrapped to the left edge or to a lower line.
    text_draw(c.px.data(), 320, 240, 311, 0, 319, "AB", 2, 9, -1);
    EXPECT_EQ(rows_of(c, 311, 0, 8, 8, 9), table_rows(font_tables.ascii8['A'], 8));
    int outside = 0;
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 311; x++)
            outside += c.at(x, y) != 0;
    EXPECT_EQ(outside, 0);
}

TEST(TextDraw, TwoByteLetterUsesTheFiveOrEightRowSetByType)
{
    // The same table index selects the glyph in both uni5 (type 1, five rows) and uni8 (type 2,
    // eight rows).
    int i = font_glyph_index(0xE9);
    ASSERT_GE(i, 0);
    Canvas c1, c2;
    text_draw(c1.px.data(), 320, 240, 10, 10, 319, "\xC3\xA9", 1, 7, -1);
    text_draw(c2.px.data(), 320, 240, 10, 10, 319, "\xC3\xA9", 2, 7, -1);
    EXPECT_EQ(rows_of(c1, 10, 10, 5, 8, 7), table_rows(font_tables.uni5[i], 5));
    EXPECT_EQ(rows_of(c2, 10, 10, 8, 8, 7), table_rows(font_tables.uni8[i], 8));
}

TEST(TextDraw, MissingAndMalformedCharactersDrawQuestionMarks)
{
    Canvas a, b;
    // U+0100 is in the table, U+0200 is not; E3 81 is a broken sequence before "A".
    text_draw(a.px.data(), 320, 240, 0, 0, 319, "\xC8\x80\xE3\x81" "A", 2, 5, -1);
    // Each '?' takes the type 2 advance of 8, so the second starts at x = 8 and 'A' at x = 16.
    EXPECT_EQ(rows_of(a, 0, 0, 8, 8, 5), table_rows(font_tables.ascii8['?'], 8));
    EXPECT_EQ(rows_of(a, 8, 0, 8, 8, 5), table_rows(font_tables.ascii8['?'], 8));
    EXPECT_EQ(rows_of(a, 16, 0, 8, 8, 5), table_rows(font_tables.ascii8['A'], 8));
    // C4 80 decodes to U+0100, which is in the table, so its own glyph appears rather than '?'.
    text_draw(b.px.data(), 320, 240, 0, 0, 319, "\xC4\x80", 2, 5, -1);
    EXPECT_EQ(rows_of(b, 0, 0, 8, 8, 5), table_rows(font_tables.uni8[font_glyph_index(0x100)], 8));
}

TEST(TextDraw, LineBreakReturnsToTheStartColumn)
{
    Canvas c;
    // Type 3 glyphs are ten rows tall, so the newline moves down from y = 30 to y = 40 and back to
    // x = 20.
    text_draw(c.px.data(), 320, 240, 20, 30, 319, "A\nB", 3, 4, -1);
    EXPECT_EQ(rows_of(c, 20, 40, 10, 8, 4), table_rows(font_tables.ascii10['B'], 10));
}

TEST(GlyphDraw, ClipsAtEveryEdge)
{
    const uint8_t* a = font_tables.ascii8['A'];
    Canvas left;
    // At x = -3 only glyph columns 3..7 reach the screen. Screen column k therefore shows glyph
    // bit k + 3, which is the row byte shifted right by 3.
    font_draw_glyph(left.px.data(), 320, 240, -3, 0, 'A', 2, 1, -1);
    for (int r = 0; r < 8; r++)
        EXPECT_EQ(rows_of(left, 0, r, 1, 5, 1)[0], (uint8_t)(a[r] >> 3)) << r;

    Canvas bottom;
    // At y = 238 on a 240-row screen only the first two rows fit. The opaque background 0x33 must
    // not spill onto row 237 either.
    font_draw_glyph(bottom.px.data(), 320, 240, 0, 238, 'A', 2, 1, 0x33);
    EXPECT_EQ(rows_of(bottom, 0, 238, 2, 8, 1), table_rows(a, 2));
    EXPECT_EQ(bottom.at(0, 237), 0);

    Canvas small(16, 4);
    // On the 16 by 4 canvas, placing the glyph at (12, 1) leaves 4 columns and 3 rows. The first
    // row therefore keeps only the low nibble of the glyph byte.
    font_draw_glyph(small.px.data(), 16, 4, 12, 1, 'A', 2, 1, 2);
    EXPECT_EQ(rows_of(small, 12, 1, 3, 4, 1)[0], (uint8_t)(a[0] & 0x0F));
    // The checked drawer must return without writing when given a null buffer or a zero width.
    font_draw_glyph_checked(nullptr, 16, 4, 0, 0, 'A', 2, 1, 2);
    font_draw_glyph_checked(small.px.data(), 0, 4, 0, 0, 'A', 2, 9, 9);
    EXPECT_EQ(small.at(0, 0), 0);
}

TEST(GlyphDraw, OpaqueTenRowGlyphFillsATenByTenCell)
{
    Canvas c;
    // The buffer is pre-filled with 200 so any pixel the opaque glyph touches shows. Exactly the
    // cell 5..14 by 5..14 must change, to colour 1 or 2, and the ring around it must stay 200.
    std::memset(c.px.data(), 200, c.px.size());
    text_draw(c.px.data(), 320, 240, 5, 5, 319, "M", 3, 1, 2);
    for (int y = 4; y <= 15; y++)
        for (int x = 4; x <= 15; x++) {
            bool inside = x >= 5 && x < 15 && y >= 5 && y < 15;
            uint8_t v = c.at(x, y);
            if (inside)
                ASSERT_TRUE(v == 1 || v == 2) << x << "," << y;
            else
                ASSERT_EQ(v, 200) << x << "," << y;
        }
    EXPECT_EQ(c.at(13, 5), 2); // the two extra columns are always background
}

// The fast whole-cell path must give exactly what the clipped path gives.
TEST(GlyphDraw, FastEightRowPathMatchesTheClippedPath)
{
    Canvas fast, slow;
    for (int bg : {-1, 0, 77}) {
        for (int ch = 0; ch < 128; ch++) {
            // Both canvases start at 9, so pixels either path leaves alone must match as well. The
            // loops cover a transparent, a zero and a non-zero background for all 128 glyphs.
            std::memset(fast.px.data(), 9, fast.px.size());
            std::memset(slow.px.data(), 9, slow.px.size());
            font_draw_glyph8(fast.px.data(), 100, 50, ch, 3, bg);
            font_draw_glyph8_clipped(slow.px.data(), 100, 50, ch, 3, bg);
            ASSERT_EQ(fast.px, slow.px) << ch << " bg " << bg;
        }
    }
}

TEST(TextDrawSimple, WrapsAtTheScreenEdgeAndStopsAtTheBottom)
{
    Canvas c;
    // 'A' and 'B' fill 304..319. 'C' has no room, so it wraps to the start column 304 on the next
    // 8-row line, not to x = 0.
    text_draw_simple(c.px.data(), 304, 0, "ABC", 2, 6, -1);
    EXPECT_EQ(rows_of(c, 304, 0, 8, 8, 6), table_rows(font_tables.ascii8['A'], 8));
    EXPECT_EQ(rows_of(c, 312, 0, 8, 8, 6), table_rows(font_tables.ascii8['B'], 8));
    EXPECT_EQ(rows_of(c, 304, 8, 8, 8, 6), table_rows(font_tables.ascii8['C'], 8));

    Canvas d;
    // 'A' starts four rows above the bottom and some of it must appear. The newline then puts 'B'
    // below the screen, and drawing must stop there.
    text_draw_simple(d.px.data(), 0, 236, "A\nB", 1, 6, -1);
    int drawn = 0;
    for (uint8_t v : d.px)
        drawn += v == 6;
    EXPECT_GT(drawn, 0);
    // A null buffer or null text draws nothing.
    text_draw_simple(nullptr, 0, 0, "A", 1, 6, -1);
    text_draw_simple(d.px.data(), 0, 0, nullptr, 1, 6, -1);
}

} // namespace
