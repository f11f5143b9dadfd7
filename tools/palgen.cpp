// palgen.cpp -- writes the game's palette file ASSTS\PAL\DERIDO.PAL: eight ramps of 32
// colours, each from dark (low index) to light (high index), 256 distinct colours.
//   palgen [path]     (default ASSTS\PAL\DERIDO.PAL)
#include <cstdio>
#include <cstring>

#include "engine/video/palette.h"
#include "platform/dos/dosfile.h"

// Builds the 256 palette colours in 6-bit DAC units by interpolating linearly between consecutive
// key colours, then nudges any entry that repeats an earlier one until all 256 differ. It writes
// them as a text file of #RRGGBB lines, with a comment header before each 32-entry group and any
// key name after its index. Before saving, it checks that every 8-bit value converts back to its
// 6-bit source through pal_8bit_to_6bit. After saving, it reads the file back with pal_parse_file
// and compares it with the generated colours, exiting with 1 on any mismatch.
struct palgen_key {
    int index;
    int r, g, b;        // 6-bit DAC components
    const char* name;   // written beside the colour, or null
};

// Key colours of every ramp; the entries between two keys are interpolated. The haze of the
// darkening ramp (50,48,54 down to 12,11,14) and the tint targets (red 60,14,10, green
// 13,57,16, blue 13,32,60, yellow 60,55,14) are keys, so the ramps can reach them.
static const palgen_key palgen_keys[] = {
    {0, 0, 0, 0, "black"},          {4, 6, 3, 1, nullptr},         {10, 16, 9, 4, "brown"},
    {16, 26, 16, 8, nullptr},       {22, 36, 25, 14, "earth"},     {27, 46, 35, 22, nullptr},
    {31, 56, 46, 32, "sand"},

    {32, 2, 9, 2, "darkest grass"}, {42, 8, 29, 6, nullptr},       {50, 14, 48, 10, "bright green"},
    {53, 13, 57, 16, "tint green"}, {63, 44, 63, 36, "pale green"},

    {64, 1, 2, 8, "night"},         {71, 4, 6, 26, "navy"},        {74, 10, 20, 44, "sky top"},
    {78, 12, 28, 54, nullptr},      {81, 13, 32, 60, "mid blue"},  {88, 34, 46, 62, "light blue"},
    {92, 46, 54, 62, "horizon"},    {93, 52, 58, 63, "ice white"}, {95, 58, 61, 63, nullptr},

    {96, 10, 7, 1, nullptr},        {104, 26, 18, 4, "dark ochre"}, {110, 40, 29, 6, "ochre"},
    {117, 54, 42, 8, "gold"},       {121, 60, 55, 14, "yellow"},   {125, 62, 60, 36, "pale yellow"},
    {127, 63, 62, 48, nullptr},

    {128, 6, 0, 0, nullptr},        {134, 28, 2, 2, "dark red"},   {143, 60, 14, 10, "red"},
    {148, 62, 34, 6, "orange"},     {153, 63, 44, 16, nullptr},    {159, 63, 54, 40, nullptr},

    {160, 4, 1, 6, nullptr},        {167, 30, 16, 34, "dusk"},     {177, 40, 12, 52, "keeper purple"},
    {184, 50, 34, 58, nullptr},     {191, 58, 50, 62, nullptr},

    {192, 8, 4, 2, nullptr},        {197, 22, 12, 7, "dark skin"}, {207, 42, 28, 19, "medium skin"},
    {217, 58, 46, 38, "light skin"}, {223, 62, 54, 48, nullptr},

    {224, 3, 3, 4, nullptr},        {227, 12, 11, 14, "charcoal"}, {233, 24, 22, 27, "dark grey"},
    {237, 32, 31, 36, nullptr},     {240, 39, 37, 43, "grey"},     {243, 50, 48, 54, "haze"},
    {244, 53, 52, 56, nullptr},     {247, 56, 55, 58, "light grey"}, {255, 63, 63, 63, "white"},
};

static const char* palgen_group_names[8] = {
    "black into browns and earth", "grass greens", "blues, navy to ice white", "ochre, gold and yellow",
    "dark red, red and orange", "violets and purples", "skin tones", "charcoal, greys and white",
};

// Scales 0..63 to 0..255 with rounding. For example, 32 gives (8160+31)/63 = 130, and 63 gives
// 16096/63 = 255.
static int palgen_8bit(int c6) { return (c6 * 255 + 31) / 63; }

// Fills colours and names, and returns 1 only when all 256 entries are distinct; otherwise it
// reports the clash and returns 0.
static int palgen_build(int colours[256][3], const char* names[256])
{
    int count = (int)(sizeof palgen_keys / sizeof palgen_keys[0]);
    for (int i = 0; i < 256; i++)
        names[i] = nullptr;
    // Each adjacent pair of keys fills its range inclusively, so every index is written only if
    // the keys strictly ascend from 0 to 255. A shared endpoint is written twice with the same
    // value, because t = span yields exactly the later key.
    for (int k = 0; k + 1 < count; k++) {
        const palgen_key& a = palgen_keys[k];
        const palgen_key& b = palgen_keys[k + 1];
        int span = b.index - a.index;
        for (int i = a.index; i <= b.index; i++) {
            int t = i - a.index;
            // This is a rounded weighted mean. Between index 0 (0,0,0) and index 4 (6,3,1), entry
            // 2 has t = 2, giving r = (12+2)/4 = 3, g = (6+2)/4 = 2 and b = (2+2)/4 = 1.
            colours[i][0] = (a.r * (span - t) + b.r * t + span / 2) / span;
            colours[i][1] = (a.g * (span - t) + b.g * t + span / 2) / span;
            colours[i][2] = (a.b * (span - t) + b.b * t + span / 2) / span;
        }
        // Names land only on key indices; every other entry stays null and prints without a name.
        names[a.index] = a.name;
        names[b.index] = b.name;
    }
    // Two keys may give the same colour to neighbours; the later one moves one step in blue
    // (or red, where blue is at its limit) until every colour differs.
    for (int i = 1; i < 256; i++) {
        // Each nudge is rechecked against all earlier, already final entries, with at most 64
        // steps per entry.
        for (int tries = 0; tries < 64; tries++) {
            int clash = 0;
            for (int j = 0; j < i; j++)
                if (memcmp(colours[i], colours[j], sizeof colours[i]) == 0)
                    clash = 1;
            if (!clash)
                break;
            // Blue rises by one step; once it reaches 63, red falls instead.
            if (colours[i][2] < 63)
                colours[i][2]++;
            else
                colours[i][0]--;
        }
    }
    // This catches any entry still clashing after its 64 tries.
    for (int i = 0; i < 256; i++)
        for (int j = 0; j < i; j++)
            if (memcmp(colours[i], colours[j], sizeof colours[i]) == 0) {
                fprintf(stderr, "palgen: entries %d and %d are the same colour\n", j, i);
                return 0;
            }
    return 1;
}

int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : "ASSTS\\PAL\\DERIDO.PAL";
    int colours[256][3];
    const char* names[256];
    if (!palgen_build(colours, names))
        return 1;

    // snprintf returns the length it wanted to write, so len can pass the buffer size; the check
    // before saving rejects such truncated text.
    static char text[64 * 1024];
    int len = 0;
    len += snprintf(text + len, sizeof text - len,
                    "; DERIDO.PAL -- the ZARN VELLO palette, written by tools/palgen.\n"
                    "; One colour per line as #RRGGBB (8-bit hexadecimal); lines starting with ';'\n"
                    "; are comments. Eight ramps of 32 entries, dark (low index) to light.\n");
    for (int i = 0; i < 256; i++) {
        if (i % 32 == 0)
            len += snprintf(text + len, sizeof text - len, ";\n; group %d, entries %d-%d: %s\n", i / 32, i,
                            i + 31, palgen_group_names[i / 32]);
        int r = palgen_8bit(colours[i][0]), g = palgen_8bit(colours[i][1]), b = palgen_8bit(colours[i][2]);
        // The engine turns each 8-bit value back into 6 bits, so an entry that would not
        // round-trip stops the run before any file is written.
        if (pal_8bit_to_6bit(r) != colours[i][0] || pal_8bit_to_6bit(g) != colours[i][1] ||
            pal_8bit_to_6bit(b) != colours[i][2]) {
            fprintf(stderr, "palgen: entry %d does not survive the 6-bit conversion\n", i);
            return 1;
        }
        // Each line holds the hex colour, the index right-aligned in three columns, then a space
        // and the name only when the entry has one.
        len += snprintf(text + len, sizeof text - len, "#%02X%02X%02X   %3d%s%s\n", r, g, b, i,
                        names[i] ? " " : "", names[i] ? names[i] : "");
    }
    if (len >= (int)sizeof text || !dos_save_file(path, text, (size_t)len)) {
        fprintf(stderr, "palgen: cannot write %s\n", path);
        return 1;
    }

    // Read it back as the engine does: every entry must come back as generated.
    uint8_t check[768];
    // The count must be exactly 256; check holds three 6-bit components per entry, in index order.
    if (pal_parse_file(path, check) != 256) {
        fprintf(stderr, "palgen: %s does not read back as 256 colours\n", path);
        return 1;
    }
    // Bytes are compared directly with the 6-bit values, so a file that parses cleanly but differs
    // in any component still fails.
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++)
            if (check[3 * i + c] != colours[i][c]) {
                fprintf(stderr, "palgen: entry %d reads back differently\n", i);
                return 1;
            }
    printf("palgen: wrote %s (256 colours)\n", path);
    return 0;
}
