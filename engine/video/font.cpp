// font.cpp -- glyph selection by font type, UTF-8 decoding, single-glyph drawers and the two
// text drawers.
#include "engine/video/font.h"

#include <cstring>

#include "engine/video/vga.h"

// Text rendering into 8-bit pixel buffers: font_select picks a glyph's rows by font type and code
// point, and font_draw plots it with per-pixel clipping. font_glyph8 instead writes eight pixels
// per row at once when a whole 8-row ASCII cell fits inside the 320-wide buffer. utf8_next decodes
// one code point per call and moves the text pointer past it. Both text drawers loop on it, moving
// the pen by font_advance and down one line on a line feed. text_draw stops at a right edge, while
// text_draw_simple wraps at the 320-pixel stride and stops below vga_height. A background below
// zero leaves the pixels under unset glyph bits untouched.
static const int FONT_STRIDE = 320;

// Bit k of each row byte lights column k, so at most eight columns come from the rows. Type 3 pads
// its 8 such columns to a 10-wide cell with 2 blank columns.
struct font_glyph {
    const uint8_t* rows;
    int row_count;
    int columns;      // columns taken from the row bits
    int blank_columns; // columns after them that always take the background rule
};

// Row byte to eight pixel-wide byte masks, bit 0 to the lowest address.
struct font_mask_table {
    uint64_t mask[256];
};

// Built at compile time. For example, b = 0x05 has bits 0 and 2 set, so its mask is
// 0x0000000000FF00FF, with bytes 0 and 2 full.
static constexpr font_mask_table font_make_masks()
{
    font_mask_table t{};
    for (int b = 0; b < 256; b++) {
        uint64_t m = 0;
        for (int k = 0; k < 8; k++)
            if (b & (1 << k))
                m |= (uint64_t)0xFF << (8 * k);
        t.mask[b] = m;
    }
    return t;
}

static constexpr font_mask_table font_masks = font_make_masks();

// Codes outside 0..127 draw as '?'. Type 0 and any unknown type use the 4-row font, and type 3 has
// 10 rows.
static font_glyph font_ascii_glyph(int character, int type)
{
    if (character < 0 || character > 127)
        character = '?';
    switch (type) {
    case 1:
        return {font_tables.ascii5[character], 5, 5, 0};
    case 2:
        return {font_tables.ascii8[character], 8, 8, 0};
    case 3:
        return {font_tables.ascii10[character], 10, 8, 2};
    default:
        return {font_tables.ascii4[character], 4, 4, 0};
    }
}

// Binary search, so font_tables.codepoints must be sorted ascending over its FONT_UNICODE_GLYPHS
// entries. The index found is also the row index into uni5 and uni8. Returns -1 for ASCII, for
// code points above 0xFFFF and for any code point that is absent.
int font_glyph_index(uint32_t code_point)
{
    if (code_point < 128 || code_point > 0xFFFF)
        return -1;
    int lo = 0, hi = FONT_UNICODE_GLYPHS - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        uint32_t c = font_tables.codepoints[mid];
        if (c == code_point)
            return mid;
        if (c < code_point)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

// Code points from 0x3000 and types 2 and 3 get the 8x8 Unicode glyph, and every other type gets
// the 5x5 one. A type-3 Unicode glyph is therefore 8 rows in a 10-wide advance. An unknown code
// point draws as '?' in the type's ASCII font.
static font_glyph font_select(uint32_t code_point, int type)
{
    if (code_point < 128)
        return font_ascii_glyph((int)code_point, type);
    int i = font_glyph_index(code_point);
    if (i < 0)
        return font_ascii_glyph('?', type);
    if (code_point >= 0x3000 || type == 2 || type == 3)
        return {font_tables.uni8[i], 8, 8, 0};
    return {font_tables.uni5[i], 5, 5, 0};
}

// Pen advance in pixels. For example, type 0 gives 4 for 'A', 5 for U+00E9 and 8 for U+3042. Types
// 4 to 6 have their own advances here, while font_select gives them the type-0 ASCII glyphs.
int font_advance(uint32_t code_point, int type)
{
    switch (type) {
    case 1:
        return code_point >= 0x3000 ? 8 : 5;
    case 2:
        return 8;
    case 3:
        return 10;
    case 4:
        return 8;
    case 5:
        return 10;
    case 6:
        return 16;
    default:
        if (code_point >= 0x3000)
            return 8;
        return code_point >= 128 ? 5 : 4;
    }
}

// Used by text_draw. Unlike font_simple_line_height below, it has heights for types 4 to 6.
static int font_line_height(int type)
{
    switch (type) {
    case 1:
        return 5;
    case 2:
    case 4:
        return 8;
    case 3:
    case 5:
        return 10;
    case 6:
        return 16;
    default:
        return 4;
    }
}

static int font_simple_line_height(int type)
{
    switch (type) {
    case 1:
        return 5;
    case 2:
        return 8;
    case 3:
        return 10;
    default:
        return 4;
    }
}

// width is also the row stride. Coordinates are widened to 64 bits, so x + k or y + r cannot
// overflow for x or y near INT_MAX. Pixels outside the buffer are skipped one at a time. The blank
// columns, and unset bits, take the background only when it is 0 or above.
static void font_draw(uint8_t* pixels, int width, int height, int x, int y, const font_glyph& g,
                      int colour, int background)
{
    uint8_t fg = (uint8_t)colour;
    uint8_t bg = (uint8_t)background;
    int total = g.columns + g.blank_columns;
    for (int r = 0; r < g.row_count; r++) {
        int64_t py = (int64_t)y + r;
        if (py < 0 || py >= height)
            continue;
        uint8_t* row = pixels + py * width;
        unsigned bits = g.rows[r];
        for (int k = 0; k < total; k++) {
            int64_t px = (int64_t)x + k;
            if (px < 0 || px >= width)
                continue;
            if (k < g.columns && (bits & (1u << k)))
                row[px] = fg;
            else if (background >= 0)
                row[px] = bg;
        }
    }
}

void font_draw_glyph(uint8_t* pixels, int width, int height, int x, int y, uint32_t code_point,
                     int type, int colour, int background)
{
    if (!pixels)
        return;
    font_draw(pixels, width, height, x, y, font_select(code_point, type), colour, background);
}

// Rejects empty sizes before any glyph is selected.
void font_draw_glyph_checked(uint8_t* pixels, int width, int height, int x, int y,
                             uint32_t code_point, int type, int colour, int background)
{
    if (!pixels || width <= 0 || height <= 0)
        return;
    font_draw_glyph(pixels, width, height, x, y, code_point, type, colour, background);
}

// One 8-row ASCII glyph into a screen-sized buffer of the given height.
static void font_glyph8(uint8_t* buffer, int height, int x, int y, int character, int colour,
                        int background)
{
    font_glyph g = font_ascii_glyph(character, 2);
    // If any part of the 8x8 cell is off the buffer, the per-pixel clipping path draws it instead.
    if (x < 0 || x > FONT_STRIDE - 8 || y < 0 || y > height - 8) {
        font_draw(buffer, FONT_STRIDE, height, x, y, g, colour, background);
        return;
    }
    // The whole cell is on screen: eight pixels per row at once.
    uint64_t fg = 0x0101010101010101ull * (uint8_t)colour;
    // Multiplying by 0x0101010101010101 copies the colour byte into all eight byte lanes.
    uint64_t bg = 0x0101010101010101ull * (uint8_t)background;
    uint8_t* p = buffer + y * FONT_STRIDE + x;
    for (int r = 0; r < 8; r++, p += FONT_STRIDE) {
        uint64_t m = font_masks.mask[g.rows[r]];
        uint64_t v;
        if (background >= 0) {
            v = (fg & m) | (bg & ~m);
        } else {
            // For a transparent background, a row with no set bits is skipped. Otherwise the eight
            // existing pixels are read so that the unset lanes keep them.
            if (m == 0)
                continue;
            memcpy(&v, p, 8);
            v = (fg & m) | (v & ~m);
        }
        memcpy(p, &v, 8);
    }
}

void font_draw_glyph8(uint8_t* buffer, int x, int y, int character, int colour, int background)
{
    if (!buffer)
        return;
    // The height comes from vga_height, and the stride is always FONT_STRIDE.
    font_glyph8(buffer, vga_height(), x, y, character, colour, background);
}

// The clipped per-pixel path with the given type's ASCII font. It serves the 10-, 5- and 4-row
// drawers and the clipped 8-row drawer.
static void font_draw_clipped(uint8_t* buffer, int x, int y, int character, int type, int colour,
                              int background)
{
    if (!buffer)
        return;
    font_draw(buffer, FONT_STRIDE, vga_height(), x, y, font_ascii_glyph(character, type), colour,
              background);
}

void font_draw_glyph10(uint8_t* buffer, int x, int y, int character, int colour, int background)
{
    font_draw_clipped(buffer, x, y, character, 3, colour, background);
}

void font_draw_glyph5(uint8_t* buffer, int x, int y, int character, int colour, int background)
{
    font_draw_clipped(buffer, x, y, character, 1, colour, background);
}

void font_draw_glyph4(uint8_t* buffer, int x, int y, int character, int colour, int background)
{
    font_draw_clipped(buffer, x, y, character, 0, colour, background);
}

void font_draw_glyph8_clipped(uint8_t* buffer, int x, int y, int character, int colour,
                              int background)
{
    font_draw_clipped(buffer, x, y, character, 2, colour, background);
}

static int font_is_continuation(uint8_t b)
{
    return (b & 0xC0) == 0x80;
}

// Worked example: C3 A9 has a lead matching 110xxxxx, so extra is 1 and cp starts at 3. The loop
// then gives 3 * 64 + 0x29 = 233 (U+00E9) and moves the pointer by 2. At the end of the text, or
// for a null handle, it returns 0 without moving.
uint32_t utf8_next(const char** text)
{
    if (!text || !*text)
        return 0;
    const uint8_t* s = (const uint8_t*)*text;
    uint8_t lead = s[0];
    if (lead == 0)
        return 0;
    if (lead < 0x80) {
        *text += 1;
        return lead;
    }
    int extra = 0;
    uint32_t cp = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    }
    // A lead that fits none of the three patterns, such as a stray continuation byte, skips
    // straight to the one-byte '?' at the end.
    if (extra > 0) {
        // A NUL is no continuation byte, so this never reads past the end of the text.
        int k = 1;
        while (k <= extra && font_is_continuation(s[k])) {
            cp = cp * 64 + (s[k] & 0x3F);
            k++;
        }
        if (k > extra) {
            *text += extra + 1;
            return cp;
        }
        // Example: E2 82 41 stops with k = 2 on 'A', so two bytes are skipped and 'A' comes next.
        // A 2-byte lead with a bad second byte, or any lead followed directly by a
        // non-continuation byte, moves on by one byte only.
        if (extra >= 2 && k > 1) {
            // A broken 3- or 4-byte sequence is skipped with all its continuation bytes.
            while (font_is_continuation(s[k]))
                k++;
            *text += k;
            return '?';
        }
    }
    *text += 1;
    return '?';
}

// A line feed returns the pen to the left edge one line down; 1 when cp was one.
static int font_newline(uint32_t cp, int x, int line, int64_t* cx, int64_t* cy)
{
    if (cp != 10)
        return 0;
    *cx = x;
    *cy += line;
    return 1;
}

// Drawing ends at the first glyph whose advance would pass right, so no glyph is drawn partly past
// it and the rest of the string is dropped. A line feed returns the pen to x.
void text_draw(uint8_t* pixels, int width, int height, int x, int y, int right, const char* text,
               int type, int colour, int background)
{
    if (!pixels || !text)
        return;
    int line = font_line_height(type);
    int64_t cx = x, cy = y;
    for (;;) {
        uint32_t cp = utf8_next(&text);
        if (cp == 0)
            return;
        if (font_newline(cp, x, line, &cx, &cy))
            continue;
        int advance = font_advance(cp, type);
        if (cx + advance > right)
            return;
        // The pen is 64-bit. A glyph whose row does not fit an int is not drawn, but the pen still
        // advances past it.
        if (width > 0 && height > 0 && cy >= INT32_MIN && cy <= INT32_MAX)
            font_draw(pixels, width, height, (int)cx, (int)cy, font_select(cp, type), colour,
                      background);
        cx += advance;
    }
}

// The 320-wide stride is fixed and the height comes from vga_height. The loop ends once the pen
// row reaches that height.
void text_draw_simple(uint8_t* buffer, int x, int y, const char* text, int type, int colour,
                      int background)
{
    if (!buffer || !text)
        return;
    int height = vga_height();
    int line = font_simple_line_height(type);
    int64_t cx = x, cy = y;
    while (cy < height) {
        uint32_t cp = utf8_next(&text);
        if (cp == 0)
            return;
        if (font_newline(cp, x, line, &cx, &cy))
            continue;
        // Type-2 ASCII takes the eight-at-a-time path, and everything else is drawn by font_draw
        // with clipping.
        if (cx >= INT32_MIN && cy >= INT32_MIN) {
            if (type == 2 && cp < 128)
                font_glyph8(buffer, height, (int)cx, (int)cy, (int)cp, colour, background);
            else
                font_draw(buffer, FONT_STRIDE, height, (int)cx, (int)cy, font_select(cp, type),
                          colour, background);
        }
        cx += font_advance(cp, type);
        // The wrap is tested after advancing, so a glyph starting at x = 316 with advance 8 is
        // still drawn, clipped at the right edge.
        if (cx >= FONT_STRIDE) {
            cx = x;
            cy += line;
        }
    }
}
