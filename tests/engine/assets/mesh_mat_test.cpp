// Mesh material files: sections, the default material, renumbered submeshes, the registry,
// world scope, maps from the TEXTURES folder and the TEXTURES fallback.
#include "engine/assets/mesh_mat.h"

#include "engine/assets/material.h"
#include "engine/assets/mesh.h"
#include "engine/assets/texture.h"
#include "tests/support/asset_tree.h"
#include "tests/support/failing_opendir.h"
#include "tools/assetfmt.h"

class MeshMaterials : public AssetTree {
protected:
    zms_mesh mesh = {};
    void SetUp() override
    {
        AssetTree::SetUp();
        tex_manager_free();
        mat_free_names();
        for (int i = 0; i < MAX_MATERIALS; i++)
            mat_slot_reset(i);
    }
    void TearDown() override
    {
        mesh_free(&mesh);
        tex_manager_free();
        mat_free_names();
        AssetTree::TearDown();
    }
    // A mesh of three triangles in three submeshes naming materials 0, 7 and 2.
    void lay_mesh(const std::string& folder, const char* name)
    {
        fmt_mesh m;
        m.positions = {0, 0, 0, 65536, 0, 0, 0, 65536, 0};
        m.indices = {0, 1, 2, 0, 2, 1, 1, 2, 0};
        m.submeshes = {{0, 3, 0, 0}, {3, 3, 7, 0}, {6, 3, 2, 0}};
        put(folder + "/" + name + ".ZMS", fmt_zms_bytes(m));
        std::string path = folder + "/" + name + ".ZMS";
        for (char& c : path)
            if (c == '/')
                c = '\\';
        ASSERT_TRUE(zms_load(path.c_str(), &mesh));
    }
};

TEST_F(MeshMaterials, SectionsBecomeMaterialsAndSubmeshesAreRenumbered)
{
    lay_mesh("ASSTS/MESH/CAR", "CAR");
    put_text("ASSTS/MESH/CAR/CAR.ZML",
             "# car\n[PAINT]\nroughness = 200\nflags = specular\n[GLASS]\nalpha = 100\nflags = transparent\n"
             "[Sky_Dome]\nflags = Specular Unlit\n");
    int free_before = mat_find_free();
    ASSERT_TRUE(zms_load_materials("ASSTS\\MESH\\CAR\\CAR.ZMS", &mesh));
    int paint = mat_find_by_name("PAINT");
    int glass = mat_find_by_name("GLASS");
    int sky = mat_find_by_name("Sky_Dome");
    EXPECT_EQ(paint, free_before);
    EXPECT_EQ(mat_get(paint)->roughness, 200);   // explicit roughness survives "specular"
    EXPECT_EQ(mat_get(glass)->color_key, -1);    // transparent leaves the key alone here
    EXPECT_TRUE(mat_get(glass)->flags & MAT_TRANSPARENT);
    EXPECT_TRUE(mat_get(sky)->flags & MAT_SKY);
    EXPECT_TRUE(mat_get(sky)->flags & MAT_EMISSIVE);
    EXPECT_EQ(mat_get(sky)->roughness, 64);
    // Mesh-material defaults differ from the table's in albedo, absorption and wave.
    EXPECT_EQ(mat_get(paint)->albedo_r, 0);
    EXPECT_EQ(mat_get(paint)->absorb_density, 0);
    EXPECT_EQ(mat_get(paint)->wave_a, 0);
    EXPECT_TRUE(mat_get(paint)->flags & MAT_FROM_FILE);
    // Submesh 1 names section 7, which does not exist: its own position 1 decides.
    EXPECT_EQ(mesh.submeshes[0].material, paint);
    EXPECT_EQ(mesh.submeshes[1].material, glass);
    EXPECT_EQ(mesh.submeshes[2].material, sky);
    EXPECT_EQ(mesh.tex_count, 3);
    EXPECT_TRUE(logged("ZMS: Loaded PBR material(s) from ASSTS\\MESH\\CAR\\CAR.ZML"));
    EXPECT_EQ(zms_mat_registry_get(zms_mat_registry_count() - 1)->slot, sky);
}

TEST_F(MeshMaterials, KeyLinesWithoutASectionDefineTheMeshsOwnMaterial)
{
    lay_mesh("ASSTS/MESH/ROCK", "ROCK");
    put_text("ASSTS/MESH/ROCK/MESH.ZML", "metalness = 40\n[MOSS]\nroughness = 10\n");
    ASSERT_TRUE(zms_load_materials("ASSTS\\MESH\\ROCK\\ROCK.ZMS", &mesh));
    int rock = mat_find_by_name("ROCK");
    int moss = mat_find_by_name("MOSS");
    ASSERT_GE(rock, 0);
    EXPECT_EQ(mat_get(rock)->metalness, 40);
    EXPECT_EQ(mesh.submeshes[0].material, rock);
    EXPECT_EQ(mesh.submeshes[1].material, moss);
    EXPECT_EQ(mesh.submeshes[2].material, 2);   // no section 2: keeps its number
}

TEST_F(MeshMaterials, OnlyCommentsCountsAsNoFile)
{
    lay_mesh("ASSTS/MESH/A", "A");
    put_text("ASSTS/MESH/A/A.ZML", "# nothing\n\n; here\n");
    EXPECT_FALSE(zms_load_materials("ASSTS\\MESH\\A\\A.ZMS", &mesh));
    EXPECT_FALSE(zms_load_materials("ASSTS\\MESH\\NONE\\A.ZMS", &mesh));
    EXPECT_FALSE(zms_load_materials(nullptr, &mesh));
}

TEST_F(MeshMaterials, ReloadingReusesAndResetsTheMaterials)
{
    lay_mesh("ASSTS/MESH/TREE", "TREE");
    put_text("ASSTS/MESH/TREE/TREE.ZML", "[BARK]\nroughness = 10\n");
    ASSERT_TRUE(zms_load_materials("ASSTS\\MESH\\TREE\\TREE.ZMS", &mesh));
    int bark = mat_find_by_name("BARK");
    mat_get(bark)->metalness = 99;
    put_text("ASSTS/MESH/TREE/TREE.ZML", "[BARK]\n");
    mesh_free(&mesh);
    lay_mesh("ASSTS/MESH/TREE", "TREE");
    ASSERT_TRUE(zms_load_materials("ASSTS\\MESH\\TREE\\TREE.ZMS", &mesh));
    EXPECT_EQ(mat_find_by_name("BARK"), bark);
    EXPECT_EQ(mat_get(bark)->metalness, 0);
    EXPECT_EQ(mat_get(bark)->roughness, 255);
}

TEST_F(MeshMaterials, WorldScopedMaterialsAreReleasedUnlessRenamed)
{
    zms_scope_push();
    int reg_a, reg_b;
    int a = zms_material_slot("HUT", "WALL", &reg_a);
    int b = zms_material_slot("HUT", "ROOF", &reg_b);
    zms_scope_pop();
    int kept_reg;
    int kept = zms_material_slot("HUT", "DOOR", &kept_reg);
    ASSERT_GE(reg_a, 0);
    mat_set_name(b, "STOLEN");
    int before = zms_mat_registry_count();
    console_reset("test");
    zms_release_world_materials();
    EXPECT_EQ(mat_get(a)->name, nullptr);
    EXPECT_STREQ(mat_get(b)->name, "STOLEN");
    EXPECT_STREQ(mat_get(kept)->name, "DOOR");
    EXPECT_EQ(zms_mat_registry_count(), before - 2);
    EXPECT_TRUE(logged("ZMS: Released 1 world-scoped material slot(s)"));
    zms_scope_pop();   // never below 0
    zms_scope_push();
    int reg_c;
    zms_material_slot("HUT", "CHIMNEY", &reg_c);
    EXPECT_EQ(zms_mat_registry_get(reg_c)->world_scoped, 1);
    zms_scope_pop();
}

TEST_F(MeshMaterials, ATakenSlotIsReplacedAndAFullTableIsReported)
{
    int reg;
    int a = zms_material_slot("BOAT", "SAIL", &reg);
    mat_set_name(a, "SOMETHING ELSE");
    int again = zms_material_slot("BOAT", "SAIL", &reg);
    EXPECT_NE(again, a);
    EXPECT_STREQ(mat_get(again)->name, "SAIL");
    for (int i = 0; i < MAX_MATERIALS; i++)
        if (!mat_get(i)->name)
            mat_set_name(i, "FULL");
    EXPECT_EQ(zms_material_slot("BOAT", "KEEL", &reg), -1);
    EXPECT_EQ(reg, -1);
    EXPECT_TRUE(logged("[ZMS] WARNING: MAX_MATERIALS (768) exhausted loading BOAT:[KEE"));   // the log keeps 63 characters
}

TEST_F(MeshMaterials, MapsComeFromTheTexturesFolderAndStayInIt)
{
    lay_mesh("ASSTS/MESH/CRATE", "CRATE");
    put_raw("ASSTS/MESH/CRATE/TEXTURES/SIDE.RAW", 16384, 9);
    put_raw("ASSTS/MESH/CRATE/TEXTURES/BUMP.RAW", 4096);
    put_raw("ASSTS/MESH/CRATE/TEXTURES/SHINE.RAW", 4096);
    put_raw("ASSTS/MESH/CRATE/TEXTURES/N32.RAW", 3072);
    put_raw("ASSTS/MESH/CRATE/TEXTURES/SHORT.RAW", 100);
    put_raw("ASSTS/MESH/OTHER/TEXTURES/FAR.RAW", 4096);
    put_text("ASSTS/MESH/CRATE/CRATE.ZML",
             "[WOOD]\ntexture = side.raw\nheightmap = BUMP.RAW\nspecmap = SHINE.RAW\nnormalmap = N32.RAW\n"
             "[NAILS]\nnormalmap = SHORT.RAW\ntexture = ..\\..\\OTHER\\TEXTURES\\FAR.RAW\n");
    ASSERT_TRUE(zms_load_materials("ASSTS\\MESH\\CRATE\\CRATE.ZMS", &mesh));
    const material* wood = mat_get(mat_find_by_name("WOOD"));
    const material* nails = mat_get(mat_find_by_name("NAILS"));
    ASSERT_NE(wood->texture, 0xffff);
    const tex_slot* side = tex_pool_slot(TEX_ALBEDO, wood->texture);
    EXPECT_EQ(side->width, 128);
    EXPECT_STREQ(side->name, "side.raw");
    EXPECT_STREQ(side->folder, "ASSTS\\MESH\\CRATE\\TEXTURES\\side.raw");
    ASSERT_NE(mesh.tex_pixels[0], nullptr);
    EXPECT_NE(mesh.tex_pixels[0], side->pixels);   // the mesh owns a copy
    EXPECT_EQ(mesh.tex_pixels[0][5], side->pixels[5]);
    EXPECT_EQ(mesh.tex_side[0], 128);
    EXPECT_EQ(wood->heightmap_amp, 16);
    EXPECT_NE(wood->heightmap, 0xffff);
    EXPECT_NE(wood->specmap, 0xffff);
    ASSERT_NE(wood->normalmap, 0xffff);
    EXPECT_EQ(tex_normalmap_table()[wood->normalmap].width, 32);
    // A normal map shorter than its size and a name leading out of the folder: not loaded.
    EXPECT_EQ(nails->normalmap, 0xffff);
    EXPECT_EQ(nails->texture, 0xffff);
    EXPECT_EQ(tex_pool_find(tex_pool(TEX_ALBEDO), TEX_POOL_SLOTS, "FAR.RAW"), -1);
    // A second mesh naming a loaded map finds it in the pool.
    EXPECT_EQ(tex_pool_find(tex_pool(TEX_ALBEDO), TEX_POOL_SLOTS, "SIDE.RAW"), wood->texture);
}

TEST_F(MeshMaterials, WithoutAMaterialFileTheTexturesFolderLoadsSorted)
{
    lay_mesh("ASSTS/MESH/BOX", "BOX");
    put_raw("ASSTS/MESH/BOX/TEXTURES/c.raw", 4096, 3);
    put_raw("ASSTS/MESH/BOX/TEXTURES/B.raw", 16384, 2);
    put_raw("ASSTS/MESH/BOX/TEXTURES/a.raw", 8192, 1);
    ASSERT_TRUE(zms_load_textures("ASSTS\\MESH\\BOX\\BOX.ZMS", &mesh));
    ASSERT_EQ(mesh.tex_count, 3);
    EXPECT_EQ(mesh.tex_side[0], 64);
    EXPECT_EQ(mesh.tex_pixels[0][0], 1);
    EXPECT_EQ(mesh.tex_side[1], 128);
    EXPECT_EQ(mesh.tex_pixels[1][0], 2);
    EXPECT_EQ(mesh.tex_pixels[2][0], 3);
    // An empty material file falls back too.
    put_text("ASSTS/MESH/BOX/BOX.ZML", "\n");
    ASSERT_TRUE(zms_load_textures("ASSTS\\MESH\\BOX\\BOX.ZMS", &mesh));
    EXPECT_EQ(mesh.tex_count, 3);
    mesh_free(&mesh);
    lay_mesh("ASSTS/MESH/BARE", "BARE");
    EXPECT_FALSE(zms_load_textures("ASSTS\\MESH\\BARE\\BARE.ZMS", &mesh));
}

// A TEXTURES folder that cannot be listed (a disk error) is named with why, never taken for an
// empty one.
TEST_F(MeshMaterials, ATexturesFolderThatCannotBeListedIsNamed)
{
    lay_mesh("ASSTS/MESH/BOX", "BOX");
    put_raw("ASSTS/MESH/BOX/TEXTURES/A.RAW", 4096, 1);
    int ok = 0;
    std::string said =
        failing_opendir_said(EIO, [&] { ok = zms_load_textures("ASSTS\\MESH\\BOX\\BOX.ZMS", &mesh); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(mesh.tex_count, 0);
    EXPECT_NE(said.find(std::string("ASSTS\\MESH\\BOX\\TEXTURES: not listed, ") + strerror(EIO) + "\n"),
              std::string::npos)
        << said;
}

// The TEXTURES folder's scan takes a link for what it leads to: a linked file loads, a linked
// folder is scanned, and a link to a folder (the scan's own, under a file's name), one leading
// round to itself or a dangling one is passed over.
TEST_F(MeshMaterials, TexturesScanTakesALinkForWhatItLeadsTo)
{
    struct {
        const char* what;
        const char* link;   // both below the root
        const char* target;
        int count;          // textures loaded, and the first one's side and first pixel
        int side;
        int pixel;
    } cases[] = {
        {"linked file", "ASSTS/MESH/BOX/TEXTURES/SIDE.RAW", "STORE/SIDE.RAW", 1, 128, 5},
        {"linked folder", "ASSTS/MESH/BOX/TEXTURES", "STORE/TEX", 1, 64, 7},
        {"folder leading up", "ASSTS/MESH/BOX/TEXTURES/UP.RAW", "ASSTS/MESH/BOX/TEXTURES", 0, 0, 0},
        {"file leading to itself", "ASSTS/MESH/BOX/TEXTURES/SELF.RAW", "ASSTS/MESH/BOX/TEXTURES/SELF.RAW", 0, 0, 0},
        {"dangling file", "ASSTS/MESH/BOX/TEXTURES/GONE.RAW", "STORE/NONE.RAW", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mesh_free(&mesh);
        clear();
        put_raw("STORE/SIDE.RAW", 16384, 5);
        put_raw("STORE/TEX/A.RAW", 4096, 7);
        lay_mesh("ASSTS/MESH/BOX", "BOX");
        put_link(c.link, c.target);
        EXPECT_EQ(zms_load_textures("ASSTS\\MESH\\BOX\\BOX.ZMS", &mesh), c.count != 0);
        ASSERT_EQ(mesh.tex_count, c.count);
        if (c.count == 0)
            continue;
        EXPECT_EQ(mesh.tex_side[0], c.side);
        EXPECT_EQ(mesh.tex_pixels[0][0], c.pixel);
    }
}

// A map or folder texture that says it is empty and never ends (the kernel's page map, linked
// in) is read no further than the largest valid file of its kind, then refused at once and
// named on standard error; nothing is loaded.
TEST_F(MeshMaterials, AnEndlessTextureThatSaysItIsEmptyIsRefusedAtOnce)
{
    struct {
        const char* what;
        const char* folder;
        const char* material;   // the mesh's material file, or null for none
        const char* said;
    } cases[] = {
        {"map named by a material", "ASSTS/MESH/CRATE", "[WOOD]\ntexture = ENDLESS.RAW\n",
         "ASSTS\\MESH\\CRATE\\TEXTURES\\ENDLESS.RAW: not used, it is a system file that "
         "refuses plain reads, not a plain file\n"},
        {"texture of the folder", "ASSTS/MESH/BOX", nullptr,
         "ASSTS\\MESH\\BOX\\TEXTURES\\ENDLESS.RAW: not used, it is a system file that "
         "refuses plain reads, not a plain file\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mesh_free(&mesh);
        tex_manager_free();
        clear();
        std::string folder = c.folder;
        std::string name = folder.substr(folder.rfind('/') + 1);
        lay_mesh(folder, name.c_str());
        put_link(folder + "/TEXTURES/ENDLESS.RAW", "/proc/self/pagemap");
        if (c.material)
            put_text(folder + "/" + name + ".ZML", c.material);
        std::string path = "ASSTS\\MESH\\" + name + "\\" + name + ".ZMS";
        testing::internal::CaptureStderr();
        int ok = 0;
        double took = seconds([&] { ok = zms_load_textures(path.c_str(), &mesh); });
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
        EXPECT_LT(took, 1.0);
        EXPECT_EQ(ok, c.material != nullptr);   // a material file loads whatever its maps do
        EXPECT_EQ(tex_pool_find(tex_pool(TEX_ALBEDO), TEX_POOL_SLOTS, "ENDLESS.RAW"), -1);
        EXPECT_EQ(mesh.tex_pixels[0], nullptr);
    }
}

// A texture's name is kept while the TEXTURES folder's path and the name together stay a path
// the file layer takes (259 characters), however deep the mesh lies; a longer one is named
// with the room it had.
TEST_F(MeshMaterials, ATextureNameIsKeptOnlyWhileItsPathFits)
{
    // The longest mesh path, 127 characters, with the shortest name: its TEXTURES folder's path
    // is 134 characters long. Built by appending: gcc 12 at -O3 takes a literal joined to a
    // string at the front for an overlapping copy.
    const std::string folder(114, 'F');
    const std::string path = std::string("ASSTS\\MESH\\").append(folder).append("\\B");
    ASSERT_EQ(path.size(), 127u);
    struct {
        size_t length;   // of the texture's name
        int room;        // the most characters standard error says it may have; 0: nothing said
        int count;
    } cases[] = {
        {124, 0, 1},
        {125, 124, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        mesh_free(&mesh);
        clear();
        const std::string name = std::string(c.length - 4, 'T') + ".RAW";
        put_raw(std::string("ASSTS/MESH/").append(folder).append("/TEXTURES/").append(name), 4096, 1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(zms_load_textures(path.c_str(), &mesh), c.count != 0);
        std::string want;
        if (c.room)
            want.append("ASSTS\\MESH\\")
                .append(folder)
                .append("\\TEXTURES\\")
                .append(name)
                .append(": not used, its name is longer than ")
                .append(std::to_string(c.room))
                .append(" characters\n");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), want);
        EXPECT_EQ(mesh.tex_count, c.count);
    }
}
