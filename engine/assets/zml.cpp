// zml.cpp -- material files: line handling, the value conversions of every key, flag words,
// and the folder of material files applied at the end of the material start-up.
#include "engine/assets/zml.h"

#include <cstdlib>
#include <cstring>

#include "engine/assets/assetio.h"
#include "engine/assets/material.h"
#include "engine/assets/texture.h"
#include "engine/core/console.h"
#include "engine/math/numtext.h"
#include "platform/dos/dosfile.h"

static int zml_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Skips leading blanks and writes NULs over trailing ones, so the caller's buffer is changed in
// place and the result points into it.
static char* zml_trim(char* s)
{
    while (zml_blank(*s))
        s++;
    size_t n = strlen(s);
    while (n > 0 && zml_blank(s[n - 1]))
        s[--n] = 0;
    return s;
}

// fgets stops after ZML_LINE_MAX characters, so the rest of a longer line comes back on the next
// call and is parsed as a line of its own. Returns 0 at end of file or on a read error.
int zml_read_line(FILE* f, char* line)
{
    if (!fgets(line, ZML_LINE_MAX + 1, f))
        return 0;
    return 1;
}

// Only a line that starts with '#' or ';' is dropped whole, while a '#' anywhere later cuts the
// rest. For example, "  alpha = 128 # half  " becomes "alpha = 128".
char* zml_clean_line(char* line)
{
    char* s = zml_trim(line);
    if (!*s || *s == '#' || *s == ';')
        return nullptr;
    char* hash = strchr(s, '#');
    if (hash)
        *hash = 0;
    s = zml_trim(s);
    return *s ? s : nullptr;
}

// Only the first '=' splits the line, so the value may hold more: "name=a=b" gives key "name" and
// value "a=b". An empty key is possible, and the caller skips it.
int zml_split(char* line, char** key, char** value)
{
    char* eq = strchr(line, '=');
    if (!eq)
        return 0;
    *eq = 0;
    *key = zml_trim(line);
    *value = zml_trim(eq + 1);
    return 1;
}

static int zml_is(const char* key, const char* name) { return asset_name_equal(key, name); }

// Clamps into the field's range: 300 gives 255, -5 gives 0, and -200 as a signed byte gives -128.
static uint8_t zml_byte(int32_t v) { return (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v); }
static int8_t zml_sbyte(int32_t v) { return (int8_t)(v < -128 ? -128 : v > 127 ? 127 : v); }

// "%d,%d,%d,%d", else "%d %d %d %d"; the count read by the form that was kept.
static int zml_four(const char* value, int32_t* n)
{
    // The comma form is tried first. When it reads fewer than three numbers, the space form's
    // count is returned even if it reads fewer still.
    int count = num_scan_ints(value, ',', n, 4);
    if (count < 3)
        count = num_scan_ints(value, ' ', n, 4);
    return count;
}

int zml_apply_common(material* m, const char* key, const char* value)
{
    // Read once for every scalar key. List and real-valued keys parse the value again themselves.
    int32_t v = num_read_int(value);
    int32_t n[4];
    if (zml_is(key, "lod_distance")) {
        // Stored as 16.16 fixed point, so 2.5 gives 163840.
        m->lod_distance = num_double_to_int(num_read_real(value) * 65536.0);
    } else if (zml_is(key, "heightmap_amp")) {
        m->heightmap_amp = zml_sbyte(v);
    } else if (zml_is(key, "color_key") || zml_is(key, "colorkey")) {
        // Any negative value means no colour key (-1). Values from 0 to 255 keep the key and mark
        // the material transparent, and 300 is stored as 255.
        if (v <= -1) {
            m->color_key = -1;
        } else {
            m->color_key = (int16_t)(v > 255 ? 255 : v);
            m->flags |= MAT_TRANSPARENT;
        }
    } else if (zml_is(key, "semantic_id")) {
        m->semantic_id = zml_byte(v);
    } else if (zml_is(key, "alpha")) {
        m->alpha = zml_byte(v);
        // Any alpha below 255, including negatives clamped to 0, sets transparency, and an alpha
        // of 255 does not clear it.
        if (v < 255)
            m->flags |= MAT_TRANSPARENT;
    } else if (zml_is(key, "uv_scale")) {
        m->uv_scale = zml_sbyte(v);
    } else if (zml_is(key, "albedo_idx")) {
        m->albedo_idx = zml_byte(v);
    } else if (zml_is(key, "albedo_rgb") || zml_is(key, "color_rgb") || zml_is(key, "albedo")) {
        // Unlike zml_four, spaces are tried before commas. The colour changes only when exactly
        // three numbers are read, and otherwise stays as it was.
        int count = num_scan_ints(value, ' ', n, 3);
        if (count < 3)
            count = num_scan_ints(value, ',', n, 3);
        if (count == 3) {
            m->albedo_r = zml_byte(n[0]);
            m->albedo_g = zml_byte(n[1]);
            m->albedo_b = zml_byte(n[2]);
        }
    } else if (zml_is(key, "emissive_rgb") || zml_is(key, "emissive")) {
        int count = zml_four(value, n);
        if (count >= 3) {
            m->emissive_r = zml_byte(n[0]);
            m->emissive_g = zml_byte(n[1]);
            m->emissive_b = zml_byte(n[2]);
            // A negative fourth number leaves the intensity as it was. A zero intensity is stored
            // but does not clear MAT_EMISSIVE, unlike the emissive_intensity key below.
            if (count == 4 && n[3] >= 0) {
                m->emissive_intensity = zml_byte(n[3]);
                if (n[3] != 0)
                    m->flags |= MAT_EMISSIVE;
            }
        }
    } else if (zml_is(key, "emissive_intensity")) {
        m->emissive_intensity = zml_byte(v);
        // Here the flag follows the value both ways: above 0 sets it, and 0 or less clears it.
        if (v > 0)
            m->flags |= MAT_EMISSIVE;
        else
            m->flags &= (uint16_t)~MAT_EMISSIVE;
    } else if (zml_is(key, "emissive_threshold")) {
        m->emissive_threshold = zml_byte(v);
    } else if (zml_is(key, "roughness")) {
        m->roughness = zml_byte(v);
    } else if (zml_is(key, "metalness") || zml_is(key, "metallic")) {
        m->metalness = zml_byte(v);
    } else if (zml_is(key, "ior")) {
        double real = num_read_real(value);
        // A value below 10 is read as a refractive index and scaled to hundredths, so 1.33 becomes
        // about 133. Values of 10 or more are taken as hundredths already. A result of 100 or less
        // stores 100 without touching the flag.
        int32_t ior = real < 10.0 ? num_double_to_int(real * 100.0 + 0.5) : v;
        if (ior <= 100) {
            m->ior = 100;
        } else {
            m->ior = zml_byte(ior);
            m->flags |= MAT_REFRACTIVE;
        }
    } else if (zml_is(key, "transmission")) {
        m->transmission = zml_byte(v);
        // Zero transmission sets no flag and clears none.
        if (v > 0)
            m->flags |= MAT_TRANSPARENT | MAT_REFRACTIVE;
    } else if (zml_is(key, "absorb") || zml_is(key, "absorption")) {
        int count = zml_four(value, n);
        if (count >= 3) {
            m->absorb_r = zml_byte(n[0]);
            m->absorb_g = zml_byte(n[1]);
            m->absorb_b = zml_byte(n[2]);
            // The density changes only when a fourth number is given.
            if (count == 4)
                m->absorb_density = zml_byte(n[3]);
        }
    } else if (zml_is(key, "wave")) {
        int count = num_scan_ints(value, ',', n, 3);
        // Commas are tried first and spaces only when fewer than two numbers are read. Only as
        // many of wave_a, wave_b and wave_c as were read are set: "10,20" leaves wave_c unchanged.
        if (count < 2)
            count = num_scan_ints(value, ' ', n, 3);
        uint8_t* waves[3] = {&m->wave_a, &m->wave_b, &m->wave_c};
        for (int i = 0; i < count; i++)
            *waves[i] = zml_byte(n[i]);
    } else {
        // An unknown key reports 0, so zml_apply_key can go on to the keys only material files
        // have.
        return 0;
    }
    return 1;
}

// Words compare case-sensitively and rely on zml_for_each_flag having lower-cased them.
int zml_flag_shared(material* m, const char* word)
{
    if (strcmp(word, "opaque") == 0) {
        m->flags &= (uint16_t)~MAT_TRANSPARENT;
    } else if (strcmp(word, "sky") == 0) {
        m->flags |= MAT_SKY;
    } else if (strcmp(word, "aniso") == 0) {
        m->flags |= MAT_ANISO;
    } else if (strcmp(word, "liquid") == 0) {
        m->flags |= MAT_TRANSPARENT | MAT_REFRACTIVE;
        // liquid fills in ior 133 and transmission 200 only while those are still at their
        // defaults. A value set on an earlier line stays, and a later ior or transmission line
        // overwrites these.
        if (m->ior <= 100)
            m->ior = 133;
        if (m->transmission == 0)
            m->transmission = 200;
    } else if (strcmp(word, "caustics") == 0) {
        m->flags |= MAT_CAUSTICS;
    } else if (strcmp(word, "twosided") == 0) {
        m->flags |= MAT_TWOSIDED;
    } else if (strcmp(word, "hair") == 0) {
        m->flags |= MAT_HAIR | MAT_TWOSIDED | MAT_ANISO;
    } else {
        return 0;
    }
    return 1;
}

void zml_for_each_flag(const char* value, void (*word_fn)(material*, const char*, void*), material* m,
                       void* context)
{
    // Words are cut and lower-cased in a local copy, so the caller's value is untouched. Only
    // ASCII capitals are changed.
    char copy[64];
    asset_copy(copy, sizeof copy, value);
    for (char* c = copy; *c; c++)
        if (*c >= 'A' && *c <= 'Z')
            *c = (char)(*c + 32);
    char* p = copy;
    while (*p) {
        // Each word is NUL-terminated in place before the callback. Runs of separators give n == 0
        // and advance one character at a time, so "sky, twosided" yields "sky" and then
        // "twosided".
        size_t n = strcspn(p, " \t,|");
        if (n > 0) {
            char saved = p[n];
            p[n] = 0;
            word_fn(m, p, context);
            if (!saved)
                break;
            p += n + 1;
        } else {
            p++;
        }
    }
}

// Words that neither this function nor zml_flag_shared knows are ignored without a message.
static void zml_flag_word(material* m, const char* word, void* context)
{
    (void)context;
    if (zml_flag_shared(m, word))
        return;
    if (strcmp(word, "transparent") == 0) {
        m->flags |= MAT_TRANSPARENT;
        // transparent with no colour key sets key 0. specular and dither change roughness and
        // alpha only while those are still 255.
        if (m->color_key == -1)
            m->color_key = 0;
    } else if (strcmp(word, "animated") == 0) {
        m->flags |= MAT_ANIMATED;
    } else if (strcmp(word, "emissive") == 0) {
        m->flags |= MAT_EMISSIVE;
    } else if (strcmp(word, "specular") == 0) {
        if (m->roughness == 255)
            m->roughness = 64;
    } else if (strcmp(word, "dither") == 0) {
        m->flags |= MAT_TRANSPARENT;
        if (m->alpha == 255)
            m->alpha = 128;
    } else if (strcmp(word, "terrain") == 0) {
        m->flags |= MAT_TERRAIN;
    } else if (strcmp(word, "grass") == 0) {
        m->flags |= MAT_GRASS;
    }
}

// A map key: the slot of that name in the pool, logged when missing.
static void zml_map_key(uint16_t* field, int kind, const char* value, const char* what)
{
    // An empty name leaves the field as it was and logs nothing.
    int slot = tex_pool_find(tex_pool(kind), TEX_POOL_SLOTS, value);
    if (slot >= 0)
        *field = (uint16_t)slot;
    else if (*value)
        console_print("MAT: %s '%s' not found", what, value);
}

static void zml_apply_key(int index, const char* key, const char* value)
{
    material* m = mat_get(index);
    // Shared keys are applied first, so a key of the same name further down is never reached here.
    if (zml_apply_common(m, key, value))
        return;
    if (zml_is(key, "name")) {
        mat_set_name(index, value);
    } else if (zml_is(key, "texture") || zml_is(key, "lod_texture")) {
        int lod = zml_is(key, "lod_texture");
        // An empty value leaves both texture fields as they were, silently.
        if (!*value)
            return;
        int slot = tex_pool_find(tex_pool(TEX_ALBEDO), TEX_POOL_SLOTS, value);
        if (slot < 0)
            console_print(lod ? "MAT: lod_texture '%s' not found" : "MAT: texture '%s' not found", value);
        else if (lod)
            m->lod_texture = (uint16_t)slot;
        else
            m->texture = (uint16_t)slot;
    } else if (zml_is(key, "heightmap")) {
        int slot = tex_pool_find(tex_pool(TEX_HEIGHTMAP), TEX_POOL_SLOTS, value);
        if (slot >= 0) {
            m->heightmap = (uint16_t)slot;
            // The default amplitude of 16 applies only while it is still 0, so an earlier
            // heightmap_amp is kept and a later one overrides it.
            if (m->heightmap_amp == 0)
                m->heightmap_amp = 16;
        } else if (*value) {
            console_print("MAT: heightmap '%s' not found", value);
        }
    } else if (zml_is(key, "normalmap")) {
        // The normal map is looked up by tex_find rather than in a kind's pool, and the entry it
        // returns is stored.
        int entry = tex_find(value);
        if (entry >= 0)
            m->normalmap = (uint16_t)entry;
        else if (*value)
            console_print("MAT: normalmap '%s' not found", value);
    } else if (zml_is(key, "roughmap")) {
        zml_map_key(&m->roughmap, TEX_ROUGHMAP, value, "roughmap");
    } else if (zml_is(key, "metalmap")) {
        zml_map_key(&m->metalmap, TEX_METALMAP, value, "metalmap");
    } else if (zml_is(key, "specmap")) {
        // Unlike the other maps, the specmap is reset first, so an empty or unknown name removes
        // any previous one.
        m->specmap = TEX_NONE;
        if (!*value)
            return;
        int slot = tex_pool_find(tex_pool(TEX_SPECMAP), TEX_POOL_SLOTS, value);
        if (slot >= 0)
            m->specmap = (uint16_t)slot;
        else
            console_print("MAT: specmap '%s' not found", value);
    } else if (zml_is(key, "flags")) {
        // Any other key is ignored without a message.
        zml_for_each_flag(value, zml_flag_word, m, nullptr);
    }
}

int zml_parse_file(const char* path, int index)
{
    material* m = mat_get(index);
    // Returns 0 for a null path, no material at the index, or a file that does not open.
    // ZML_FILE_MAX is passed as the size limit to dos_fopen_limited.
    if (!path || !m)
        return 0;
    FILE* f = dos_fopen_limited(path, ZML_FILE_MAX, nullptr);
    if (!f)
        return 0;
    // An unnamed slot is reset before use. A named slot keeps its values, so the file overrides
    // only the keys it lists. MAT_FROM_FILE is set even when no line applies.
    if (!m->name)
        mat_slot_reset(index);
    m->flags |= MAT_FROM_FILE;
    char line[ZML_LINE_MAX + 1];
    while (zml_read_line(f, line)) {
        char* text = zml_clean_line(line);
        char* key;
        char* value;
        if (!text || !zml_split(text, &key, &value) || !*key)
            continue;
        zml_apply_key(index, key, value);
    }
    fclose(f);
    return 1;
}

void mat_load_zml_dir()
{
    int applied = 0;
    dos_find f;
    // When the first search finds nothing, the folder is reported through asset_name_unlisted with
    // the search error, and the loop does not run.
    int more = dos_findfirst("assts\\matl\\*.zml", &f);
    if (!more)
        asset_name_unlisted("ASSTS\\MATL", dos_find_error());
    for (; more; more = dos_findnext(&f)) {
        if (f.is_directory)
            continue;
        char path[128];
        if (!asset_name_join(path, sizeof path, "ASSTS\\MATL\\", f.name))
            continue;
        char name[64];
        asset_copy(name, sizeof name, f.name);
        asset_cut_extension(name);
        // The file name without its extension picks the material: WATER.ZML goes to the material
        // named WATER. An unknown name takes a free slot and gives it that name, and a full table
        // logs and skips the file.
        int slot = name[0] ? mat_find_by_name(name) : -1;
        if (slot < 0) {
            slot = mat_find_free();
            if (slot < 0) {
                console_print("MAT: cannot load %s - material table full", f.name);
                continue;
            }
            if (!mat_set_name(slot, name))
                continue;
        }
        console_print("Loading material: %s -> slot %d", path, slot);
        // Only files that opened are counted in the closing message.
        if (zml_parse_file(path, slot))
            applied++;
    }
    if (applied != 0)
        console_print("MAT: applied %d .ZML override(s)", applied);
}
