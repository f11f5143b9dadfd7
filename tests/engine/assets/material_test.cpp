// Material table and material files: defaults, seeding, look-ups, clones, legacy materials,
// span bits, and every key of the file format.
#include "engine/assets/material.h"

#include "engine/assets/texture.h"
#include "engine/assets/zml.h"
#include "tests/support/asset_tree.h"
#include "tests/support/failing_opendir.h"

// Each test starts with no textures and no material names, and every slot of the table holds its
// reset values. TearDown frees the textures and names again, so nothing a test loads is seen by
// the next one.
class Materials : public AssetTree {
protected:
    void SetUp() override
    {
        AssetTree::SetUp();
        tex_manager_free();
        mat_free_names();
        // Freeing the names alone would leave earlier values in the slots. Resetting each slot
        // gives every test the defaults that ResetGivesTheDefaults checks.
        for (int i = 0; i < MAX_MATERIALS; i++)
            mat_slot_reset(i);
    }
    void TearDown() override
    {
        tex_manager_free();
        mat_free_names();
        AssetTree::TearDown();
    }
    // Applies the text as a material file to a fresh slot 5 named M.
    material* apply(const char* text)
    {
        // Freeing slot 5 and naming it M makes each call start from the defaults, so successive
        // apply calls in one test never see each other's values. The expectation also requires the
        // loader to report 1 for a file it applied.
        mat_slot_free(5);
        mat_set_name(5, "M");
        put_text("T.ZML", text);
        EXPECT_EQ(mat_load_zml("T.ZML", 5), 1);
        return mat_get(5);
    }
};

TEST_F(Materials, ResetGivesTheDefaults)
{
    // Nothing in this test touches slot 7, so it holds exactly what mat_slot_reset gave it. The
    // last check shows that no default value sets a raster bit.
    const material* m = mat_get(7);
    EXPECT_EQ(m->name, nullptr);
    EXPECT_EQ(m->texture, 0xffff);
    EXPECT_EQ(m->color_key, -1);
    EXPECT_EQ(m->alpha, 255);
    EXPECT_EQ(m->uv_scale, 6);
    EXPECT_EQ(m->albedo_r, 128);
    EXPECT_EQ(m->roughness, 255);
    EXPECT_EQ(m->ior, 100);
    EXPECT_EQ(m->absorb_r, 200);
    EXPECT_EQ(m->absorb_g, 70);
    EXPECT_EQ(m->absorb_b, 20);
    EXPECT_EQ(m->absorb_density, 96);
    EXPECT_EQ(m->wave_a, 48);
    EXPECT_EQ(m->wave_c, 64);
    EXPECT_EQ(m->flags, 0);
    EXPECT_EQ(mat_raster_flags(7), 0u);
}

TEST_F(Materials, IndicesOutsideTheTableAreRefusedWhateverTheirSign)
{
    put_text("T.ZML", "roughness = 1\n");
    // 768 is one past the last slot (the mesh tests log MAX_MATERIALS as 768). The negative cases,
    // down to INT32_MIN, show that the bound check covers both signs. Each entry point refuses
    // with its own failure value, and mat_slot_free simply returns.
    for (int bad : {768, -1, -768, INT32_MIN}) {
        EXPECT_EQ(mat_load_zml("T.ZML", bad), 0) << bad;
        EXPECT_EQ(mat_get(bad), nullptr);
        EXPECT_EQ(mat_slot_reset(bad), -1);
        EXPECT_EQ(mat_raster_flags(bad), 0u);
        EXPECT_EQ(mat_clone(bad, "X"), -1);
        mat_slot_free(bad);
    }
    // A null path and a missing file both give 0, even for a valid slot.
    EXPECT_EQ(mat_load_zml(nullptr, 0), 0);
    EXPECT_EQ(mat_load_zml("NONE.ZML", 0), 0);
}

TEST_F(Materials, AutoSeedNamesMaterialsAfterTextures)
{
    // Albedo textures seed in name order, GRASS before STONE.WALL, and particle textures come
    // after them. That gives slots 0, 1 and 2. Only the last extension is dropped from a name, so
    // STONE.WALL.RAW becomes STONE.WALL. The particle texture's material gets colour key 0 and
    // MAT_TRANSPARENT.
    put_raw("ASSTS/TEXTR/ALBDO/STONE.WALL.RAW", 256);
    put_raw("ASSTS/TEXTR/ALBDO/GRASS.RAW", 256);
    put_raw("ASSTS/TEXTR/PRTCL/SPARK.RAW", 256);
    put_text("ASSTS/MATL/GRASS.ZML", "roughness = 20\n");
    put_text("ASSTS/MATL/NEWONE.ZML", "alpha = 10\n");
    tex_manager_init();
    mat_manager_init();
    EXPECT_STREQ(mat_get(0)->name, "GRASS");
    EXPECT_STREQ(mat_get(1)->name, "STONE.WALL");
    EXPECT_EQ(mat_get(1)->texture, 1);
    EXPECT_STREQ(mat_get(2)->name, "SPARK");
    EXPECT_EQ(mat_get(2)->color_key, 0);
    EXPECT_TRUE(mat_get(2)->flags & MAT_TRANSPARENT);
    EXPECT_EQ(mat_get(0)->roughness, 20);
    EXPECT_TRUE(mat_get(0)->flags & MAT_FROM_FILE);
    // NEWONE.ZML matches no seeded name, so it takes the first free slot, 3. Name lookup ignores
    // case.
    int fresh = mat_find_by_name("newone");
    EXPECT_EQ(fresh, 3);
    EXPECT_EQ(mat_get(fresh)->alpha, 10);
    EXPECT_TRUE(logged("MAT: auto-seeded 3 materials from textures"));
    EXPECT_TRUE(logged("Loading material: ASSTS\\MATL\\GRASS.ZML -> slot 0"));
    // Two overrides are counted: GRASS.ZML changed an existing seeded slot, and NEWONE.ZML filled
    // a new one.
    EXPECT_TRUE(logged("MAT: applied 2 .ZML override(s)"));
}

TEST_F(Materials, FindCloneAndFree)
{
    mat_set_name(4, "Brick");
    mat_get(4)->roughness = 33;
    mat_get(4)->flags = MAT_SKY;
    // Slot 6 has an empty name, yet looking up the empty string still fails, and so does a null
    // name.
    mat_set_name(6, "");
    EXPECT_EQ(mat_find_by_name("BRICK"), 4);
    EXPECT_EQ(mat_find_by_name(""), -1);
    EXPECT_EQ(mat_find_by_name(nullptr), -1);
    EXPECT_EQ(mat_find_free(), 0);
    // With a null name the clone keeps the source's name as its own copy of the string, along with
    // its values and flags. It goes to the first free slot, 0.
    int c = mat_clone(4, nullptr);
    EXPECT_EQ(c, 0);
    EXPECT_STREQ(mat_get(c)->name, "Brick");
    EXPECT_NE(mat_get(c)->name, mat_get(4)->name);
    EXPECT_EQ(mat_get(c)->roughness, 33);
    EXPECT_EQ(mat_get(c)->flags, MAT_SKY);
    // A refused clone takes no slot, since the first free slot afterwards is 1.
    EXPECT_EQ(mat_clone(9, "X"), -1);   // unnamed source
    EXPECT_EQ(mat_find_free(), 1);
    // Freeing a slot drops its name and also restores its defaults, so roughness is back to 255.
    mat_slot_free(4);
    EXPECT_EQ(mat_get(4)->name, nullptr);
    EXPECT_EQ(mat_get(4)->roughness, 255);
}

TEST_F(Materials, LegacyMaterialsDeduplicateAndNameAfterTheTexture)
{
    // Naming slots 0 to 599 forces every new legacy material into slot 600 or above.
    for (int i = 0; i < 600; i++)
        mat_set_name(i, i == 3 ? "BRICK" : "USED");
    mat_get(3)->texture = 3;
    // The six values are compared against existing materials. Slot 3, with texture 3 and otherwise
    // reset values, matches, so no slot is added.
    int a = mat_find_or_add_legacy(3, 6, -1, 0, -1, 0);
    EXPECT_EQ(a, 3);   // material 3 already has these six values
    // Only the second value differs here (4 against uv_scale 6), so a new slot, 600, is made. It
    // is named BRICK#600, copies uv_scale 4 and leaves heightmap at 0xffff. Asking again returns
    // 600 rather than adding another.
    int b = mat_find_or_add_legacy(3, 4, -1, 0, -1, 0);
    EXPECT_EQ(b, 600);
    EXPECT_STREQ(mat_get(b)->name, "BRICK#600");
    EXPECT_EQ(mat_get(b)->uv_scale, 4);
    EXPECT_EQ(mat_get(b)->heightmap, 0xffff);
    EXPECT_EQ(mat_find_or_add_legacy(3, 4, -1, 0, -1, 0), 600);
    // A fifth value of 12 instead of -1 makes another new material, and that material is
    // transparent.
    int k = mat_find_or_add_legacy(3, 6, -1, 0, 12, 0);
    EXPECT_EQ(k, 601);
    EXPECT_TRUE(mat_get(k)->flags & MAT_TRANSPARENT);
    int t = mat_find_or_add_legacy(900, 6, 5, 2, -1, 1);   // texture above 767 is taken as 0
    EXPECT_STREQ(mat_get(t)->name, "USED#602");
    EXPECT_EQ(mat_get(t)->texture, 0);
    EXPECT_EQ(mat_get(t)->heightmap, 5);
    // Once every slot is named, no slot is left for a legacy material. The call then returns 0 and
    // logs that the pool is exhausted.
    for (int i = 0; i < MAX_MATERIALS; i++)
        if (!mat_get(i)->name)
            mat_set_name(i, "FULL");
    EXPECT_EQ(mat_find_or_add_legacy(1, 1, 1, 1, 1, 1), 0);
    EXPECT_TRUE(logged("MAT: legacy slot pool exhausted, falling back to 0"));
}

TEST_F(Materials, RasterFlagCases)
{
    // The expected bits give the rule. A colour key of 0 or more sets 0x02 and alpha below 255
    // sets 0x10, and the two combine to 0x12. Roughness below 192, metalness above 32 or a specmap
    // set 0x08. MAT_EMISSIVE sets 0x20 and MAT_ANISO sets 0x40.
    struct {
        int16_t color_key;
        uint8_t alpha, roughness, metalness;
        uint16_t flags, specmap;
        uint32_t bits;
    } cases[] = {
        {-1, 255, 255, 0, 0, 0xffff, 0x00},
        {-1, 128, 255, 0, 0, 0xffff, 0x10},
        {4, 255, 255, 0, 0, 0xffff, 0x02},
        {4, 128, 255, 0, 0, 0xffff, 0x12},
        {-1, 255, 191, 0, 0, 0xffff, 0x08},
        {-1, 255, 192, 33, 0, 0xffff, 0x08},
        {-1, 255, 192, 32, 0, 0xffff, 0x00},
        {-1, 255, 255, 0, 0, 3, 0x08},
        {-1, 255, 255, 0, MAT_EMISSIVE, 0xffff, 0x20},
        {-1, 255, 255, 0, MAT_ANISO, 0xffff, 0x40},
    };
    for (const auto& c : cases) {
        material* m = mat_get(9);
        // The reset makes each case start from the defaults, so only the six fields written below
        // differ between cases.
        mat_slot_reset(9);
        m->color_key = c.color_key;
        m->alpha = c.alpha;
        m->roughness = c.roughness;
        m->metalness = c.metalness;
        m->flags = c.flags;
        m->specmap = c.specmap;
        EXPECT_EQ(mat_raster_flags(9), c.bits) << c.color_key << " " << (int)c.alpha << " " << (int)c.roughness;
    }
}

TEST_F(Materials, FileLinesCommentsAndNames)
{
    // Leading spaces, trailing # comments, whole-line # or ; comments, lines without '=', an empty
    // key and unknown keys are all passed over without failing the load. Only name = x takes
    // effect.
    material* m = apply("  name = x # comment\n# name = y\n; name = z\nnot a key line\n=5\nbogus = 3\n");
    EXPECT_STREQ(m->name, "x");
    EXPECT_TRUE(m->flags & MAT_FROM_FILE);
    // An empty value gives an empty name, not a null one.
    m = apply("name =\n");
    EXPECT_STREQ(m->name, "");
    // A line longer than 255 characters is read as two lines.
    std::string long_line = "name = " + std::string(248, 'a') + "roughness = 7\n";
    m = apply(long_line.c_str());
    EXPECT_EQ(m->roughness, 7);
    EXPECT_EQ(strlen(m->name), 248u);
}

TEST_F(Materials, TexturesAreFoundByTheirFileName)
{
    // Writing pixels and a name straight into albedo slot 2 gives a found texture without any
    // file. Both the key and the file name are matched ignoring case, but the name must be whole:
    // "stone" without .RAW is not found and leaves 0xffff.
    tex_slot* pool = tex_pool(TEX_ALBEDO);
    pool[2].pixels = (uint8_t*)malloc(1);
    pool[2].name = strdup("STONE.RAW");
    material* m = apply("Texture = stone.raw\nlod_texture = STONE.raw\n");
    EXPECT_EQ(m->texture, 2);
    EXPECT_EQ(m->lod_texture, 2);
    m = apply("texture = stone\n");
    EXPECT_EQ(m->texture, 0xffff);
    EXPECT_TRUE(logged("MAT: texture 'stone' not found"));
    m = apply("lod_texture = x\nheightmap = h\nnormalmap = n\nroughmap = r\nmetalmap = q\nspecmap = s\n");
    EXPECT_TRUE(logged("MAT: lod_texture 'x' not found"));
    EXPECT_TRUE(logged("MAT: heightmap 'h' not found"));
    EXPECT_TRUE(logged("MAT: normalmap 'n' not found"));
    EXPECT_TRUE(logged("MAT: roughmap 'r' not found"));
    EXPECT_TRUE(logged("MAT: metalmap 'q' not found"));
    EXPECT_TRUE(logged("MAT: specmap 's' not found"));
    // Heightmaps and specmaps are looked up in their own pools, not the albedo pool. After a
    // heightmap is found, heightmap_amp reads 16.
    tex_pool(TEX_HEIGHTMAP)[1].pixels = (uint8_t*)malloc(1);
    tex_pool(TEX_HEIGHTMAP)[1].name = strdup("H.RAW");
    tex_pool(TEX_SPECMAP)[4].pixels = (uint8_t*)malloc(1);
    tex_pool(TEX_SPECMAP)[4].name = strdup("S.RAW");
    m = apply("heightmap = h.raw\nspecmap = s.raw\n");
    EXPECT_EQ(m->heightmap, 1);
    EXPECT_EQ(m->heightmap_amp, 16);
    EXPECT_EQ(m->specmap, 4);
    // A later empty specmap line clears the map found by the earlier one back to 0xffff.
    m = apply("specmap = s.raw\nspecmap =\n");
    EXPECT_EQ(m->specmap, 0xffff);
}

TEST_F(Materials, NumbersAndFlagsOfEveryKey)
{
    // Worked cases for ior. "1.33" is scaled by 100 to 133, while "133" is taken as it is.
    // Anything at or below 1.0 gives 100 without MAT_REFRACTIVE, and large values clamp to 255.
    // "1,33" stops at the comma, reads 1 and so gives 100.
    struct {
        const char* text;
        int field;   // which value to check (below)
        int value;
        uint16_t flags_set;
        uint16_t flags_clear;
    } cases[] = {
        {"ior = 1.33", 0, 133, MAT_REFRACTIVE, 0},
        {"ior = 133", 0, 133, MAT_REFRACTIVE, 0},
        {"ior = 1.0", 0, 100, 0, MAT_REFRACTIVE},
        {"ior = 0.5", 0, 100, 0, MAT_REFRACTIVE},
        {"ior = 300", 0, 255, MAT_REFRACTIVE, 0},
        {"ior = 99999999999999999999", 0, 255, MAT_REFRACTIVE, 0},
        {"ior = 1,33", 0, 100, 0, MAT_REFRACTIVE},
        {"alpha = 100", 1, 100, MAT_TRANSPARENT, 0},
        {"alpha = 100\nalpha = 255", 1, 255, MAT_TRANSPARENT, 0},
        {"alpha = -5", 1, 0, MAT_TRANSPARENT, 0},
        {"color_key = 5\ncolor_key = -1", 2, -1, MAT_TRANSPARENT, 0},
        {"colorkey = 300", 2, 255, MAT_TRANSPARENT, 0},
        {"color_key = -9999999999", 2, -1, 0, MAT_TRANSPARENT},
        {"emissive_intensity = 300", 3, 255, MAT_EMISSIVE, 0},
        {"emissive_intensity = 9\nemissive_intensity = -1", 3, 0, 0, MAT_EMISSIVE},
        {"emissive = 255,128,0", 3, 0, 0, MAT_EMISSIVE},
        {"emissive = 1 2 3 40", 3, 40, MAT_EMISSIVE, 0},
        {"emissive = 255,128,0,9\nemissive = 255,128,0,0", 3, 0, MAT_EMISSIVE, 0},
        {"transmission = 7", 4, 7, MAT_TRANSPARENT | MAT_REFRACTIVE, 0},
        {"transmission = -7", 4, 0, 0, MAT_TRANSPARENT | MAT_REFRACTIVE},
        {"roughness = 999", 5, 255, 0, 0},
        {"metallic = -3", 6, 0, 0, 0},
        {"heightmap_amp = -300", 7, -128, 0, 0},
        {"uv_scale = 200", 8, 127, 0, 0},
        {"semantic_id = 12abc", 9, 12, 0, 0},
        {"lod_distance = 2.5", 10, 163840, 0, 0},
        {"lod_distance = -0.5", 10, -32768, 0, 0},
        {"lod_distance = 1e30", 10, INT32_MAX, 0, 0},
        {"flags = Liquid|TwoSided", 0, 133, MAT_TRANSPARENT | MAT_REFRACTIVE | MAT_TWOSIDED, 0},
        {"flags = hair", 0, 100, MAT_HAIR | MAT_TWOSIDED | MAT_ANISO, 0},
        {"flags = transparent, opaque", 2, 0, 0, MAT_TRANSPARENT},
        {"flags = sky animated emissive terrain grass aniso caustics", 0, 100,
         MAT_SKY | MAT_ANIMATED | MAT_EMISSIVE | MAT_TERRAIN | MAT_GRASS | MAT_ANISO | MAT_CAUSTICS, 0},
        {"flags = dither", 1, 128, MAT_TRANSPARENT, 0},
        {"flags = specular", 5, 64, 0, 0},
        {"roughness = 200\nflags = specular", 5, 200, 0, 0},
        {"flags = unknown", 5, 255, 0, MAT_TRANSPARENT},
    };
    // For lod_distance, 2.5 times 65536 gives 163840 and -0.5 gives -32768, while 1e30 saturates
    // at INT32_MAX. Once set, a flag stays set: alpha 255 after alpha 100 keeps MAT_TRANSPARENT.
    // "specular" sets roughness 64 only when no earlier line gave a roughness, and "dither" sets
    // alpha 128.
    for (const auto& c : cases) {
        std::string text = std::string(c.text) + "\n";
        const material* m = apply(text.c_str());
        // Each position in this list is the field number a case names, from 0 for ior to 10 for
        // lod_distance.
        int got[] = {m->ior, m->alpha, m->color_key, m->emissive_intensity, m->transmission, m->roughness,
                     m->metalness, m->heightmap_amp, m->uv_scale, m->semantic_id, m->lod_distance};
        EXPECT_EQ(got[c.field], c.value) << c.text;
        EXPECT_EQ(m->flags & c.flags_set, c.flags_set) << c.text;
        EXPECT_EQ(m->flags & c.flags_clear, 0) << c.text;
    }
}

TEST_F(Materials, ColourListsAndWaves)
{
    // A colour list takes its numbers separated by spaces or commas, and each is clamped to
    // 0..255. Two numbers leave albedo at its default 128, and a fourth absorb number sets the
    // density. Wave takes one to three numbers: the unset ones read 64, and a value that is not a
    // number leaves wave_a at 48.
    material* m = apply("albedo = 1 2 3\n");
    EXPECT_EQ(m->albedo_r, 1);
    EXPECT_EQ(m->albedo_b, 3);
    m = apply("color_rgb = 10,300,-4\n");
    EXPECT_EQ(m->albedo_g, 255);
    EXPECT_EQ(m->albedo_b, 0);
    m = apply("albedo_rgb = 10,20\n");
    EXPECT_EQ(m->albedo_r, 128);
    m = apply("absorb = 1,2,3\n");
    EXPECT_EQ(m->absorb_r, 1);
    EXPECT_EQ(m->absorb_density, 96);
    m = apply("absorption = 1 2 3 4\n");
    EXPECT_EQ(m->absorb_density, 4);
    m = apply("emissive_threshold = 77\nalbedo_idx = 400\n");
    EXPECT_EQ(m->emissive_threshold, 77);
    EXPECT_EQ(m->albedo_idx, 255);
    m = apply("wave = 10\n");
    EXPECT_EQ(m->wave_a, 10);
    EXPECT_EQ(m->wave_b, 64);
    m = apply("wave = 10,20\n");
    EXPECT_EQ(m->wave_b, 20);
    EXPECT_EQ(m->wave_c, 64);
    m = apply("wave = 10 20 30\n");
    EXPECT_EQ(m->wave_c, 30);
    m = apply("wave = x\n");
    EXPECT_EQ(m->wave_a, 48);
}

TEST_F(Materials, AFileOnAFreeSlotStartsFromTheDefaults)
{
    material* m = mat_get(11);
    // zml_parse_file resets an unnamed slot before applying the file. The stale roughness 3
    // becomes 255, and the flags hold only MAT_FROM_FILE.
    m->roughness = 3;   // stale value in an unnamed slot
    put_text("F.ZML", "metalness = 9\n");
    EXPECT_EQ(zml_parse_file("F.ZML", 11), 1);
    EXPECT_EQ(m->roughness, 255);
    EXPECT_EQ(m->metalness, 9);
    EXPECT_EQ(m->flags, MAT_FROM_FILE);
}

TEST_F(Materials, FullTableRefusesNewFilesWithAMessage)
{
    // With every slot named, the folder load logs the file's name and that the table is full,
    // instead of applying it.
    for (int i = 0; i < MAX_MATERIALS; i++)
        mat_set_name(i, "USED");
    put_text("ASSTS/MATL/EXTRA.ZML", "alpha = 1\n");
    mat_load_zml_dir();
    EXPECT_TRUE(logged("MAT: cannot load EXTRA.ZML - material table full"));
}

// A material folder that cannot be listed (a disk error) is named with why, never taken for
// one without material files.
TEST_F(Materials, AFolderThatCannotBeListedIsNamed)
{
    put_text("ASSTS/MATL/ROCK.ZML", "roughness = 9\n");
    // failing_opendir_said runs the load while listing a folder fails with EIO and returns what
    // was said. The message must start with the folder's path and include the EIO text, and no
    // override count may be logged.
    std::string said = failing_opendir_said(EIO, [] { mat_load_zml_dir(); });
    EXPECT_EQ(said.rfind("ASSTS\\MATL: not listed, ", 0), 0u) << said;
    EXPECT_NE(said.find(strerror(EIO)), std::string::npos) << said;
    EXPECT_FALSE(logged("MAT: applied"));
}

// The material folder's scan takes a link for what it leads to: a linked file is applied under
// the link's name, a linked folder is scanned, and a link to a folder (the scan's own, under a
// file's name), one leading round to itself or a dangling one is passed over.
TEST_F(Materials, FolderScanTakesALinkForWhatItLeadsTo)
{
    struct {
        const char* what;
        const char* link;   // both below the root
        const char* target;
        const char* name;   // the material applied, or null for none
        int roughness;
    } cases[] = {
        {"linked file", "ASSTS/MATL/ROCK.ZML", "STORE/ROCK.TXT", "ROCK", 9},
        {"linked folder", "ASSTS/MATL", "STORE/MATL", "GRASS", 4},
        {"folder leading up", "ASSTS/MATL/UP.ZML", "ASSTS/MATL", nullptr, 0},
        {"file leading to itself", "ASSTS/MATL/SELF.ZML", "ASSTS/MATL/SELF.ZML", nullptr, 0},
        {"dangling file", "ASSTS/MATL/GONE.ZML", "STORE/NONE.ZML", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case clears the names, slots, log and tree, so a link or material left by one case
        // cannot satisfy the next.
        mat_free_names();
        for (int i = 0; i < MAX_MATERIALS; i++)
            mat_slot_reset(i);
        console_reset("test");
        clear();
        put_text("STORE/ROCK.TXT", "roughness = 9\n");
        put_text("STORE/MATL/GRASS.ZML", "roughness = 4\n");
        // In the linked-file case, STORE/ROCK.TXT is applied as ROCK: the material takes the
        // link's name without .ZML, not the target's name.
        put_link(c.link, c.target);
        mat_load_zml_dir();
        if (!c.name) {
            EXPECT_FALSE(logged("MAT: applied"));
            continue;
        }
        EXPECT_TRUE(logged("MAT: applied 1 .ZML override(s)"));
        int slot = mat_find_by_name(c.name);
        ASSERT_GE(slot, 0);
        EXPECT_EQ(mat_get(slot)->roughness, c.roughness);
    }
}
