// fontgen.cpp -- writes engine/video/font_data.cpp, the engine's glyph tables, from the
// hand-drawn small fonts in tools/fontsrc/ and from BDF conversions of Debian font packages.
//
// The BDF files are made once with Debian's own tools and are not kept in the tree:
//   apt-get install xfonts-base fonts-misaki xfonts-baekmuk pcf2bdf otf2bdf
//   for f in 5x8 6x10 4x6; do
//     zcat /usr/share/fonts/X11/misc/$f.pcf.gz > $f.pcf && pcf2bdf -o DIR/$f.bdf $f.pcf; done
//   zcat /usr/share/fonts/X11/misc/18x18ko.pcf.gz > ko.pcf && pcf2bdf -o DIR/18x18ko.bdf ko.pcf
//   otf2bdf -p 8 -r 72 -o DIR/misaki.bdf /usr/share/fonts/truetype/misaki/misaki_gothic.ttf
// then: fontgen tools/fontsrc DIR engine/video/font_data.cpp
//
// Sources: misc-fixed 6x10 (10-row ASCII), 5x8 (8-row ASCII and 8-row Latin and Cyrillic),
// 4x6 (5-row Latin and Cyrillic, squeezed by a row), all public domain (xfonts-base);
// Misaki Gothic (kana, CJK symbols, full-width forms and ideographs; free licence,
// fonts-misaki); 18x18ko misc-fixed (Hangul, reduced to 8x8; xfonts-base).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

struct bdf_glyph {
    int w, h, xoff, yoff;
    std::vector<uint32_t> rows; // leftmost pixel in bit 31
};

struct bdf_font {
    int ascent = 0, descent = 0;
    std::map<uint32_t, bdf_glyph> glyphs;
};

static int load_bdf(const char* path, bdf_font* font)
{
    FILE* f = fopen(path, "r");
    if (!f) {
        fprintf(stderr, "fontgen: cannot open %s\n", path);
        return 0;
    }
    char line[512];
    long encoding = -1;
    bdf_glyph g{};
    int in_bitmap = 0;
    while (fgets(line, sizeof line, f)) {
        if (in_bitmap) {
            if (strncmp(line, "ENDCHAR", 7) == 0) {
                in_bitmap = 0;
                if (encoding >= 0)
                    font->glyphs[(uint32_t)encoding] = g;
                continue;
            }
            unsigned long bits = strtoul(line, nullptr, 16);
            int nibbles = 0;
            for (const char* p = line; *p && *p != '\n' && *p != '\r'; p++)
                nibbles++;
            // Left-align the row whatever its hex width.
            g.rows.push_back((uint32_t)(bits << (32 - 4 * nibbles)));
            continue;
        }
        if (sscanf(line, "FONT_ASCENT %d", &font->ascent) == 1)
            continue;
        if (sscanf(line, "FONT_DESCENT %d", &font->descent) == 1)
            continue;
        if (sscanf(line, "ENCODING %ld", &encoding) == 1)
            continue;
        if (sscanf(line, "BBX %d %d %d %d", &g.w, &g.h, &g.xoff, &g.yoff) == 4)
            continue;
        if (strncmp(line, "BITMAP", 6) == 0) {
            in_bitmap = 1;
            g.rows.clear();
        }
    }
    fclose(f);
    return 1;
}

// A glyph placed in a cell: cell[r][c] for rows 0..ascent+descent-1, columns from the origin.
struct cell {
    int rows, cols;
    uint8_t px[32][32];
};

static int render(const bdf_font& font, uint32_t cp, cell* out)
{
    memset(out, 0, sizeof *out);
    out->rows = font.ascent + font.descent;
    out->cols = 32;
    auto it = font.glyphs.find(cp);
    if (it == font.glyphs.end())
        return 0;
    const bdf_glyph& g = it->second;
    for (int r = 0; r < (int)g.rows.size(); r++) {
        int y = font.ascent - (g.yoff + g.h) + r;
        if (y < 0 || y >= out->rows || y >= 32)
            continue;
        for (int c = 0; c < g.w && c < 32; c++) {
            int x = g.xoff + c;
            if (x >= 0 && x < 32 && (g.rows[r] & (0x80000000u >> c)))
                out->px[y][x] = 1;
        }
    }
    return 1;
}

// Rows of a cell as glyph row bytes (bit 0 leftmost), shifted right by `offset` columns.
static void pack(const cell& c, int first_row, int rows, int columns, int offset, uint8_t* out)
{
    for (int r = 0; r < rows; r++) {
        uint8_t b = 0;
        int y = first_row + r;
        for (int x = 0; x < columns; x++) {
            int sx = x - offset;
            if (y >= 0 && y < 32 && sx >= 0 && sx < 32 && c.px[y][sx])
                b |= (uint8_t)(1 << x);
        }
        out[r] = b;
    }
}

// The 6-row 4x6 cell to 5 rows: drop an empty edge row, else fold the accent row into the next.
static void squeeze_6_to_5(const cell& c, uint8_t* out)
{
    uint8_t six[6];
    pack(c, 0, 6, 5, 0, six);
    if (six[5] == 0) {
        memcpy(out, six, 5);
    } else if (six[0] == 0) {
        memcpy(out, six + 1, 5);
    } else {
        out[0] = six[0] | six[1];
        memcpy(out + 1, six + 2, 4);
    }
}

// Any cell to w x h by area coverage; a target pixel is set when enough of its area is.
static void reduce(const cell& c, int src_rows, int src_cols, int h, int w, double threshold,
                   uint8_t* out)
{
    for (int r = 0; r < h; r++) {
        uint8_t b = 0;
        double y0 = (double)r * src_rows / h, y1 = (double)(r + 1) * src_rows / h;
        for (int k = 0; k < w; k++) {
            double x0 = (double)k * src_cols / w, x1 = (double)(k + 1) * src_cols / w;
            double covered = 0, area = (y1 - y0) * (x1 - x0);
            for (int y = (int)y0; y < y1 && y < 32; y++)
                for (int x = (int)x0; x < x1 && x < 32; x++) {
                    double oy = (y + 1 < y1 ? y + 1 : y1) - (y > y0 ? y : y0);
                    double ox = (x + 1 < x1 ? x + 1 : x1) - (x > x0 ? x : x0);
                    if (c.px[y][x])
                        covered += oy * ox;
                }
            if (covered >= threshold * area)
                b |= (uint8_t)(1 << k);
        }
        out[r] = b;
    }
}

// A window of a cell to w x h: a target pixel is set when any source pixel whose centre falls
// in it is set, so one-pixel strokes survive the reduction.
static void reduce_any(const cell& c, int top, int left, int src_rows, int src_cols, int h, int w,
                       uint8_t* out)
{
    memset(out, 0, (size_t)h);
    for (int y = 0; y < src_rows; y++)
        for (int x = 0; x < src_cols; x++) {
            int sy = top + y, sx = left + x;
            if (sy < 0 || sy >= 32 || sx < 0 || sx >= 32 || !c.px[sy][sx])
                continue;
            int r = (2 * y + 1) * h / (2 * src_rows);
            int k = (2 * x + 1) * w / (2 * src_cols);
            out[r] |= (uint8_t)(1 << k);
        }
}

static int load_hand_font(const char* path, int rows, uint8_t out[128][10])
{
    FILE* f = fopen(path, "r");
    if (!f) {
        fprintf(stderr, "fontgen: cannot open %s\n", path);
        return 0;
    }
    memset(out, 0, 128 * 10);
    char line[256];
    int present[128] = {0};
    while (fgets(line, sizeof line, f)) {
        if (line[0] == '#' || line[0] == '\n')
            continue;
        char* p = line;
        unsigned long code = strtoul(p, &p, 16);
        if (code > 127) {
            fprintf(stderr, "fontgen: bad code in %s: %s", path, line);
            fclose(f);
            return 0;
        }
        for (int r = 0; r < rows; r++) {
            while (*p == ' ')
                p++;
            uint8_t b = 0;
            int k = 0;
            for (; *p == '#' || *p == '.'; p++, k++)
                if (*p == '#')
                    b |= (uint8_t)(1 << k);
            // The font advances by its row count: its last column parts two letters.
            if (k == 0 || k > 8 || (b >> (rows - 1)) != 0) {
                fprintf(stderr, "fontgen: bad row in %s: %s", path, line);
                fclose(f);
                return 0;
            }
            out[code][r] = b;
        }
        present[code] = 1;
    }
    fclose(f);
    for (int c = 'a'; c <= 'z'; c++)
        if (!present[c])
            memcpy(out[c], out[c - 32], 10);
    return 1;
}

// Code points of a UTF-8 text file, in order, comment lines skipped.
static std::vector<uint32_t> load_list(const char* path)
{
    std::vector<uint32_t> list;
    FILE* f = fopen(path, "rb");
    if (!f) {
        fprintf(stderr, "fontgen: cannot open %s\n", path);
        return list;
    }
    char line[4096];
    while (fgets(line, sizeof line, f)) {
        if (line[0] == '#')
            continue;
        const uint8_t* s = (const uint8_t*)line;
        while (*s) {
            uint32_t cp = *s;
            int n = 0;
            if (cp >= 0xF0) {
                cp &= 0x07;
                n = 3;
            } else if (cp >= 0xE0) {
                cp &= 0x0F;
                n = 2;
            } else if (cp >= 0xC0) {
                cp &= 0x1F;
                n = 1;
            }
            s++;
            for (int i = 0; i < n && *s; i++, s++)
                cp = cp * 64 + (*s & 0x3F);
            if (cp > 127)
                list.push_back(cp);
        }
    }
    fclose(f);
    return list;
}

// The first `count` distinct code points of the list within [lo, hi] that the font draws,
// topped up in code order from the font when the list runs short.
static std::vector<uint32_t> choose(const std::vector<uint32_t>& wanted, const bdf_font& font,
                                    uint32_t lo, uint32_t hi, size_t count)
{
    std::vector<uint32_t> out;
    std::map<uint32_t, int> taken;
    for (uint32_t cp : wanted) {
        if (out.size() == count)
            break;
        if (cp < lo || cp > hi || taken.count(cp) || !font.glyphs.count(cp))
            continue;
        taken[cp] = 1;
        out.push_back(cp);
    }
    for (auto& kv : font.glyphs) {
        if (out.size() == count)
            break;
        if (kv.first >= lo && kv.first <= hi && !taken.count(kv.first)) {
            taken[kv.first] = 1;
            out.push_back(kv.first);
        }
    }
    return out;
}

static void write_rows(FILE* f, const uint8_t* rows, int n)
{
    fputc('{', f);
    for (int i = 0; i < n; i++)
        fprintf(f, "%s0x%02X", i ? "," : "", rows[i]);
    fputc('}', f);
}

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: fontgen FONTSRC_DIR BDF_DIR OUTPUT.cpp\n");
        return 2;
    }
    std::string src = argv[1], bdf = argv[2];
    bdf_font f6x10, f5x8, f4x6, misaki, ko;
    if (!load_bdf((bdf + "/6x10.bdf").c_str(), &f6x10) ||
        !load_bdf((bdf + "/5x8.bdf").c_str(), &f5x8) ||
        !load_bdf((bdf + "/4x6.bdf").c_str(), &f4x6) ||
        !load_bdf((bdf + "/misaki.bdf").c_str(), &misaki) ||
        !load_bdf((bdf + "/18x18ko.bdf").c_str(), &ko))
        return 1;

    static uint8_t a10[128][10], a8[128][10], a5[128][10], a4[128][10];
    if (!load_hand_font((src + "/ascii5.txt").c_str(), 5, a5) ||
        !load_hand_font((src + "/ascii4.txt").c_str(), 4, a4))
        return 1;
    cell c;
    for (int ch = 32; ch < 127; ch++) {
        render(f6x10, (uint32_t)ch, &c);
        pack(c, 0, 10, 8, 1, a10[ch]);
        render(f5x8, (uint32_t)ch, &c);
        pack(c, 0, 8, 8, 1, a8[ch]);
    }

    std::vector<uint32_t> cps;
    for (uint32_t cp = 0xA0; cp <= 0x17F; cp++)
        cps.push_back(cp);
    for (uint32_t cp = 0x400; cp <= 0x45F; cp++)
        cps.push_back(cp);
    cps.push_back(0x2014);
    for (uint32_t cp = 0x3000; cp <= 0x30FF; cp++)
        cps.push_back(cp);
    for (uint32_t cp = 0x3130; cp <= 0x318F; cp++)
        cps.push_back(cp);
    std::vector<uint32_t> ideo = choose(load_list((src + "/ideographs.txt").c_str()), misaki,
                                        0x4E00, 0x9FFF, 497);
    std::vector<uint32_t> hangul = choose(load_list((src + "/hangul.txt").c_str()), ko, 0xAC00,
                                          0xD7A3, 310);
    if (ideo.size() != 497 || hangul.size() != 310) {
        fprintf(stderr, "fontgen: only %zu ideographs and %zu syllables\n", ideo.size(),
                hangul.size());
        return 1;
    }
    std::map<uint32_t, int> sorted_pick;
    for (uint32_t cp : ideo)
        sorted_pick[cp] = 1;
    for (uint32_t cp : hangul)
        sorted_pick[cp] = 1;
    for (auto& kv : sorted_pick)
        cps.push_back(kv.first);
    for (uint32_t cp = 0xFF01; cp <= 0xFF60; cp++)
        cps.push_back(cp);
    if (cps.size() != 1576) {
        fprintf(stderr, "fontgen: %zu code points instead of 1576\n", cps.size());
        return 1;
    }

    std::vector<uint8_t> u8(cps.size() * 8), u5(cps.size() * 5);
    int missing = 0;
    for (size_t i = 0; i < cps.size(); i++) {
        uint32_t cp = cps[i];
        uint8_t* g8 = &u8[i * 8];
        uint8_t* g5 = &u5[i * 5];
        int found;
        if (cp < 0x3000) {
            found = render(f5x8, cp, &c);
            pack(c, 0, 8, 8, 1, g8);
            if (render(f4x6, cp, &c)) {
                squeeze_6_to_5(c, g5);
            } else {
                render(f5x8, cp, &c);
                reduce(c, 8, 5, 5, 5, 0.5, g5);
            }
        } else if ((cp >= 0x3130 && cp <= 0x318F) || cp >= 0xAC00) {
            found = render(ko, cp, &c);
            // Every Korean glyph lies within rows 1..15 and columns 1..16 of its 18x18 cell.
            reduce_any(c, 1, 1, 16, 16, 8, 8, g8);
            reduce_any(c, 1, 1, 16, 16, 5, 5, g5);
        } else {
            found = render(misaki, cp, &c);
            pack(c, 0, 8, 8, 0, g8);
            reduce(c, 8, 8, 5, 5, 0.3, g5);
        }
        if (!found && !(cp >= 0x3000 && cp <= 0x30FF) && !(cp >= 0x3130 && cp <= 0x318F))
            missing++;
    }
    fprintf(stderr, "fontgen: %d listed code points have no source glyph\n", missing);

    FILE* out = fopen(argv[3], "w");
    if (!out) {
        fprintf(stderr, "fontgen: cannot write %s\n", argv[3]);
        return 1;
    }
    fprintf(out,
            "// font_data.cpp -- the engine's glyph tables, written by tools/fontgen; do not edit.\n"
            "// 10-row and 8-row ASCII, 8-row Latin and Cyrillic and 5-row Latin and Cyrillic are\n"
            "// converted from the public-domain misc-fixed fonts (6x10, 5x8, 4x6); the 5-row and\n"
            "// 4-row ASCII fonts are drawn by hand (tools/fontsrc); kana, CJK symbols, full-width\n"
            "// forms and ideographs come from Misaki Gothic by Num Kadoma (\"Unlimited permission\n"
            "// is granted to use, copy, and distribute it, with or without modification\"); Hangul\n"
            "// is reduced from the public-domain misc-fixed 18x18ko font.\n"
            "#include \"engine/video/font.h\"\n\n"
            "const font_table_set font_tables = {\n");
    const int row_counts[4] = {10, 5, 4, 8};
    uint8_t (*ascii[4])[10] = {a10, a5, a4, a8};
    for (int t = 0; t < 4; t++) {
        fprintf(out, "    {\n");
        for (int ch = 0; ch < 128; ch++) {
            fprintf(out, "        ");
            write_rows(out, ascii[t][ch], row_counts[t]);
            fprintf(out, ",\n");
        }
        fprintf(out, "    },\n");
    }
    fprintf(out, "    {\n");
    for (size_t i = 0; i < cps.size(); i++)
        fprintf(out, "%s0x%04X,%s", i % 12 == 0 ? "        " : "", cps[i],
                i % 12 == 11 || i + 1 == cps.size() ? "\n" : " ");
    fprintf(out, "    },\n    {\n");
    for (size_t i = 0; i < cps.size(); i++) {
        fprintf(out, "        ");
        write_rows(out, &u8[i * 8], 8);
        fprintf(out, ", // U+%04X\n", cps[i]);
    }
    fprintf(out, "    },\n    {\n");
    for (size_t i = 0; i < cps.size(); i++) {
        fprintf(out, "        ");
        write_rows(out, &u5[i * 5], 5);
        fprintf(out, ", // U+%04X\n", cps[i]);
    }
    fprintf(out, "    },\n};\n");
    fclose(out);
    return 0;
}
