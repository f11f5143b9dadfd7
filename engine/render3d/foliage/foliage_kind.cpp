// foliage_kind.cpp -- plant kinds: the fixed kind names, meshes loaded from the foliage mesh
// folders on first use, leaf materials made see-through, the 64 x 64 side-view impostor of
// each tree kind, the yaw matrices and the biome tree tables.
#include "engine/render3d/foliage/foliage_kind.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/assets/assetio.h"
#include "engine/assets/material.h"
#include "engine/assets/mesh_mat.h"
#include "engine/assets/texture.h"
#include "engine/math/fixed.h"
#include "platform/dos/dosfile.h"

// Grass kind names, indexed by kind number within the grass family. The name is used as both the
// folder and the file name of the kind's mesh, so the order here fixes which mesh each grass kind
// number loads.
static const char* const foliage_grass_names[FOLIAGE_GRASS_KINDS] = {
    "GRASS_MEADOW", "GRASS_WILD", "GRASS_PRAIRIE", "GRASS_SAVANNA",
    "GRASS_FERN",   "GRASS_FLOWERS", "GRASS_REEDS", "GRASS_WHEAT"};
// Bush kind names. Scatter draws a bush kind with s & 15 and, if that kind cannot load, redraws
// with s & 7, so the first eight names are the ones a failed draw falls back to.
static const char* const foliage_bush_names[FOLIAGE_BUSH_KINDS] = {
    "BUSH1",  "BUSH2",       "BUSH3",      "BUSH4",      "BUSH5",      "BUSH6",       "BUSH7",     "BUSH8",
    "BUSH01", "BUSH_AUTUMN", "BUSH_BERRY", "BUSH_HEDGE", "BUSH_SCRUB", "BUSH_SPRAWL", "BUSH_FERN", "BUSH_FLOWER"};
// Tree kind names, 36 numbered ones then 19 named ones, 55 in all. Index 39 is TREE_PINE, which
// FOLIAGE_FALLBACK_TREE points at, so inserting a name before it shifts the fallback and every
// biome table entry.
static const char* const foliage_tree_names[FOLIAGE_TREE_KINDS] = {
    "TREE1",  "TREE2",  "TREE3",  "TREE4",  "TREE5",  "TREE6",  "TREE7",  "TREE8",  "TREE9",
    "TREE10", "TREE11", "TREE12", "TREE13", "TREE14", "TREE15", "TREE16", "TREE17", "TREE18",
    "TREE19", "TREE20", "TREE21", "TREE22", "TREE23", "TREE24", "TREE25", "TREE26", "TREE27",
    "TREE28", "TREE29", "TREE30", "TREE31", "TREE32", "TREE33", "TREE34", "TREE35", "TREE36",
    "TREE01", "TREE_BIRCH", "TREE_PALM", "TREE_PINE", "TREE_PINE_SCOTS", "TREE_PINE_SPRUCE",
    "TREE_PINE_FIR", "TREE_PINE_SNOW", "TREE_PINE_LARCH", "TREE_PINE_WHITE", "TREE_PINE_PONDEROSA",
    "TREE_PINE_LODGEPOLE", "TREE_PINE_DWARF", "TREE_RETRO", "TREE_AUTUMN", "TREE_WILLOW", "TREE_DEAD",
    "TREE_CYPRESS", "TREE_MAPLE"};

// Biome 1 tree kinds as indexes into foliage_tree_names: 39 to 48 are TREE_PINE through
// TREE_PINE_DWARF, 53 is TREE_CYPRESS, the rest are numbered trees. foliage_pick_kind indexes it
// with r % 35, so the length and that modulus must change together.
static const uint8_t foliage_biome_1[35] = {39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 53, 0,  1,  3,  4,  6,  7, 9,
                                            10, 12, 13, 14, 16, 18, 19, 21, 22, 24, 25, 27, 28, 30, 31, 32, 34};
// Biome 2 is indexed with r1 & 15, so it must keep exactly 16 entries. It includes TREE01,
// TREE_BIRCH, TREE_RETRO, TREE_AUTUMN, TREE_WILLOW and TREE_MAPLE.
static const uint8_t foliage_biome_2[16] = {36, 37, 49, 50, 51, 54, 2, 5, 8, 11, 15, 20, 23, 26, 29, 33};
// Biome 3 is indexed with r1 % 24, so its length is tied to that modulus.
static const uint8_t foliage_biome_3[24] = {40, 41, 42, 43, 44, 46, 47, 48, 50, 54, 1,  4,
                                            8,  10, 12, 13, 15, 19, 22, 26, 28, 30, 31, 33};

// The kind tables are static, so they start zeroed with attempted and loaded both 0. Sizes,
// kind_scale and a tree's impostor of -1 only appear once foliage_kinds_reset runs.
static foliage_kind foliage_tree_kinds[FOLIAGE_TREE_KINDS];
static foliage_kind foliage_bush_kinds[FOLIAGE_BUSH_KINDS];
static foliage_kind foliage_grass_kinds[FOLIAGE_GRASS_KINDS];
// One rotation per yaw sector, filled by foliage_yaw_build and read through foliage_yaw_matrix.
static mat4 foliage_yaw[16];

int foliage_family_kinds(int family)
{
    static const int counts[3] = {FOLIAGE_TREE_KINDS, FOLIAGE_BUSH_KINDS, FOLIAGE_GRASS_KINDS};
    // An out-of-range family counts 0 kinds. Because of that, foliage_kind_get and
    // foliage_kind_name reject every kind of it with the one range check.
    return family >= 0 && family < 3 ? counts[family] : 0;
}

foliage_kind* foliage_kind_get(int family, int kind)
{
    if (kind < 0 || kind >= foliage_family_kinds(family))
        return nullptr;
    // The table order must match foliage_family: tree 0, bush 1, grass 2.
    foliage_kind* tables[3] = {foliage_tree_kinds, foliage_bush_kinds, foliage_grass_kinds};
    return &tables[family][kind];
}

const char* foliage_kind_name(int family, int kind)
{
    if (kind < 0 || kind >= foliage_family_kinds(family))
        return nullptr;
    const char* const* names[3] = {foliage_tree_names, foliage_bush_names, foliage_grass_names};
    return names[family][kind];
}

void foliage_kinds_reset()
{
    // trees 2.8 / 5.2, bushes 1.4, grass 0.8
    static const int32_t radius[3] = {183500, 91750, 52428}, height[3] = {340787, 91750, 52428};
    // The sizes are overwritten even for loaded kinds, so sizes measured from a mesh at load are
    // replaced by the family defaults. They come back only when the kind loads again.
    for (int f = 0; f < 3; f++)
        for (int k = 0; k < foliage_family_kinds(f); k++) {
            foliage_kind* kd = foliage_kind_get(f, k);
            // FX_ONE is a scale of 1.0 in the 16.16 values used throughout.
            kd->kind_scale = FX_ONE;
            kd->radius = radius[f];
            kd->height = height[f];
            kd->last_sector = FOLIAGE_NO_SECTOR;
            if (f == FOLIAGE_TREE_FAMILY) {
                kd->width = 157286;   // 2.4
                kd->impostor = -1;
            }
        }
}

void foliage_kinds_free()
{
    for (int f = 0; f < 3; f++)
        for (int k = 0; k < foliage_family_kinds(f); k++) {
            foliage_kind* kd = foliage_kind_get(f, k);
            // The mesh is freed only if it loaded, while attempted is cleared for every kind. The
            // next foliage_kind_ready therefore tries the disk again, including for kinds that
            // failed before.
            if (kd->loaded) {
                mesh_free(&kd->mesh);
                kd->loaded = 0;
            }
            kd->attempted = 0;
            // The impostor's texture and material stay in their pools. On reload,
            // foliage_make_impostor finds the IMP_ material by name and reuses it.
            if (f == FOLIAGE_TREE_FAMILY)
                kd->impostor = -1;
        }
}

void foliage_yaw_build()
{
    for (int k = 0; k < 16; k++)
        mat4_rotate_euler(0, fx_deg_to_rad((45 * k / 2) * FX_ONE), 0, &foliage_yaw[k]);
}

// The mask wraps any sector into 0..15. For example 17 reads sector 1, -1 reads sector 15, and
// FOLIAGE_NO_SECTOR (0xFF) reads sector 15.
const mat4* foliage_yaw_matrix(int sector) { return &foliage_yaw[sector & 15]; }

void mesh_bounds(const zms_mesh* mesh, int32_t* radius, int32_t* height, int32_t* width)
{
    int32_t r = 98304, h = 163840, w = 131072;   // 1.5, 2.5, 2.0
    // A null mesh, no vertices or a zero count keeps the defaults above, so callers always get
    // usable sizes.
    if (mesh && mesh->vertices && mesh->vertex_count > 0) {
        const vec4* v = mesh->vertices;
        int64_t best = 0;
        int32_t min_y = v[0].y, max_y = v[0].y, min_x = v[0].x, max_x = v[0].x;
        for (int i = 0; i < mesh->vertex_count; i++) {
            int64_t ax = v[i].x < 0 ? -(int64_t)v[i].x : v[i].x;
            int64_t ay = v[i].y < 0 ? -(int64_t)v[i].y : v[i].y;
            int64_t az = v[i].z < 0 ? -(int64_t)v[i].z : v[i].z;
            // This is a square-root-free size estimate: the larger of |x| and |y|, plus half the
            // smaller, plus half of |z|. For example a vertex at (3, 4, 2) units gives 4 + 1.5 + 1
            // = 6.5, against a true length of about 5.39.
            int64_t e = (ax > ay ? ax : ay) + ((ax > ay ? ay : ax) >> 1) + (az >> 1);
            best = e > best ? e : best;
            min_y = v[i].y < min_y ? v[i].y : min_y;
            max_y = v[i].y > max_y ? v[i].y : max_y;
            min_x = v[i].x < min_x ? v[i].x : min_x;
            max_x = v[i].x > max_x ? v[i].x : max_x;
        }
        // Height runs from the lowest vertex only when that vertex is at or below y 0; otherwise
        // it runs from 0. For example, a mesh spanning y 1 to 3 gets height 3, not 2.
        int64_t hh = (int64_t)max_y - (min_y <= 0 ? min_y : 0);
        int64_t ww = (int64_t)max_x - min_x;
        // The 64-bit sums can pass INT32_MAX, so each size is clamped. The radius never falls
        // below 1.5 units, and height and width never below one unit.
        r = best < 98304 ? 98304 : (best > INT32_MAX ? INT32_MAX : (int32_t)best);
        h = hh < FX_ONE ? FX_ONE : (hh > INT32_MAX ? INT32_MAX : (int32_t)hh);
        w = ww < FX_ONE ? FX_ONE : (ww > INT32_MAX ? INT32_MAX : (int32_t)ww);
    }
    if (radius)
        *radius = r;
    if (height)
        *height = h;
    if (width)
        *width = w;
}

// The pixels and side of the texture an impostor batch samples; 0 when it has none.
static int foliage_batch_texture(const zms_mesh* mesh, int slot, const uint8_t** pixels, int* tw, int* th,
                                 int* key)
{
    // A slot above 767 counts as no material. The mesh's own first texture is then used instead.
    const material* m = slot <= 767 ? mat_get(slot) : nullptr;
    *key = -1;
    if (m && m->name) {
        *key = m->color_key;
        const tex_slot* t = m->texture < TEX_POOL_SLOTS ? tex_pool_slot(TEX_ALBEDO, m->texture) : nullptr;
        if (t && t->pixels) {
            *pixels = t->pixels;
            *tw = t->width > 0 ? t->width : 64;
            *th = t->height > 0 ? t->height : 64;
            return 1;
        }
    }
    // With neither a material texture nor an embedded one, the batch has nothing to sample and is
    // skipped.
    if (mesh->tex_count == 0 || !mesh->tex_pixels[0])
        return 0;
    *pixels = mesh->tex_pixels[0];
    *tw = *th = mesh->tex_side[0] ? mesh->tex_side[0] : 64;
    return 1;
}

struct foliage_view {
    // A vertex projected into the 64 x 64 image: c is the column, r the row, z the raw mesh z used
    // only to compare depth, and u, v the texture coordinates.
    float c, r, z, u, v;
};

// Rasterises one batch of the mesh's triangles into the impostor image, keeping the nearest z.
static void foliage_impostor_batch(const zms_mesh* mesh, int first, int count, int slot, float min_x, float min_y,
                                   float sx, float sy, uint8_t* image, int32_t* depth)
{
    const uint8_t* tex = nullptr;
    int tw = 0, th = 0, key = -1;
    // A batch shorter than one triangle, or without a texture, draws nothing.
    if (count < 3 || !foliage_batch_texture(mesh, slot, &tex, &tw, &th, &key))
        return;
    // Indices are read in triples, and a trailing one or two are ignored.
    for (int t = 0; t + 2 < count; t += 3) {
        foliage_view p[3];
        int ok = 1;
        for (int k = 0; k < 3 && ok; k++) {
            uint32_t idx = mesh->indices[first + t + k];
            // A single index outside the vertex array drops the whole triangle rather than
            // clamping it.
            if (idx >= mesh->vertex_count) {
                ok = 0;
                break;
            }
            const vec4* v = &mesh->vertices[idx];
            // The column is the offset from min_x in world units, times sx, plus 2. For example,
            // for x from -1 to 1, sx is 29.5, so x = 1 maps to 2 * 29.5 + 2 = 61.
            p[k].c = (float)((v->x / 65536.0 - min_x) * sx + 2.0);
            // Rows are flipped so that higher y lands nearer the top: min_y maps to row 61 and the
            // highest vertex to row 2.
            p[k].r = (float)(61.0 - (v->y / 65536.0 - min_y) * sy);
            p[k].z = (float)v->z;
            // UVs are 16.16. A mesh without UVs samples texel (0, 0) everywhere.
            p[k].u = mesh->uvs ? mesh->uvs[2 * idx] / 65536.0f : 0.0f;
            p[k].v = mesh->uvs ? mesh->uvs[2 * idx + 1] / 65536.0f : 0.0f;
        }
        if (!ok)
            continue;
        // This is twice the signed screen area, and its sign follows the winding. Dividing the
        // edge terms by it below gives positive weights inside for either winding, so both faces
        // draw. A near-zero area would make those divisions blow up.
        float area = (p[1].c - p[0].c) * (p[2].r - p[0].r) - (p[2].c - p[0].c) * (p[1].r - p[0].r);
        if (area > -0.0001f && area < 0.0001f)
            continue;
        float lo_c = p[0].c, hi_c = p[0].c, lo_r = p[0].r, hi_r = p[0].r;
        for (int k = 1; k < 3; k++) {
            lo_c = p[k].c < lo_c ? p[k].c : lo_c;
            hi_c = p[k].c > hi_c ? p[k].c : hi_c;
            lo_r = p[k].r < lo_r ? p[k].r : lo_r;
            hi_r = p[k].r > hi_r ? p[k].r : hi_r;
        }
        // The bounding box is truncated, widened by one pixel on the high side and clamped to the
        // image, so the loops never leave 0..63.
        int c0 = (int)lo_c < 0 ? 0 : (int)lo_c, c1 = (int)hi_c + 1 > 63 ? 63 : (int)hi_c + 1;
        int r0 = (int)lo_r < 0 ? 0 : (int)lo_r, r1 = (int)hi_r + 1 > 63 ? 63 : (int)hi_r + 1;
        for (int row = r0; row <= r1; row++)
            for (int col = c0; col <= c1; col++) {
                float px = col + 0.5f, py = row + 0.5f;
                float w1 = ((px - p[0].c) * (p[2].r - p[0].r) - (p[2].c - p[0].c) * (py - p[0].r)) / area;
                float w2 = ((p[1].c - p[0].c) * (py - p[0].r) - (px - p[0].c) * (p[1].r - p[0].r)) / area;
                // The 0.02 slack lets neighbouring triangles overlap slightly along shared edges,
                // so no unfilled cracks are left between them.
                if (w1 < -0.02f || w2 < -0.02f || w1 + w2 > 1.02f)
                    continue;
                float w0 = 1.0f - w1 - w2;
                int32_t d = (int32_t)(w0 * p[0].z + w1 * p[1].z + w2 * p[2].z);
                // Lower z is nearer. The buffer starts at 0x7FFFFFFF, so the first covering sample
                // at a pixel almost always wins.
                if (d >= depth[row * 64 + col])
                    continue;
                float u = w0 * p[0].u + w1 * p[1].u + w2 * p[2].u;
                float v = w0 * p[0].v + w1 * p[1].v + w2 * p[2].v;
                // Masking with side - 1 wraps tiled and negative coordinates, which assumes
                // power-of-two sides. For example u = 1.25 on side 64 gives 80 & 63 = 16, and u =
                // -0.25 gives -16 & 63 = 48.
                int ty = (int)(v * th) & (th - 1), tx = (int)(u * tw) & (tw - 1);
                uint8_t texel = tex[ty * tw + tx];
                // Texel 0 and the colour key write neither colour nor depth, so surfaces behind a
                // leaf's gaps still show.
                if (texel == 0 || (key >= 0 && texel == key))
                    continue;
                depth[row * 64 + col] = d;
                image[row * 64 + col] = texel;
            }
    }
}

// The kind's side view as a new albedo texture and material named IMP_<kind>; -1 when none.
static int16_t foliage_make_impostor(const zms_mesh* mesh, const char* kind_name)
{
    // At least one full triangle of indices is needed for a side view.
    if (!mesh->vertices || !mesh->indices || mesh->vertex_count < 1 || mesh->index_count <= 2)
        return -1;
    char name[48];
    snprintf(name, sizeof name, "IMP_%s", kind_name);
    // The material is looked up by its IMP_ name first. Reloading a kind, or two loads of the same
    // name, reuses the earlier impostor instead of taking new slots.
    int found = mat_find_by_name(name);
    if (found >= 0)
        return (int16_t)found;
    tex_slot* pool = tex_pool(TEX_ALBEDO);
    int tex = tex_pool_free_slot(pool);
    int mat = mat_find_free();
    // Nothing is written to either pool unless both a free texture slot and a free material slot
    // exist.
    if (tex < 0 || mat < 0)
        return -1;
    // calloc leaves every pixel at 0, the same value the batches and the material's colour key
    // treat as see-through, so uncovered pixels stay transparent.
    uint8_t* image = (uint8_t*)calloc(64 * 64, 1);
    int32_t* depth = (int32_t*)malloc(64 * 64 * sizeof(int32_t));
    char* tex_name = asset_dup(name);
    char* tex_folder = asset_dup("FOLIAGE");
    char* mat_name = asset_dup(name);
    // On any failed allocation all five are released; free on a null pointer does nothing.
    if (!image || !depth || !tex_name || !tex_folder || !mat_name) {
        free(image);
        free(depth);
        free(tex_name);
        free(tex_folder);
        free(mat_name);
        return -1;
    }
    for (int i = 0; i < 64 * 64; i++)
        depth[i] = 0x7FFFFFFF;
    const vec4* v = mesh->vertices;
    int32_t lx = v[0].x, hx = v[0].x, ly = v[0].y, hy = v[0].y;
    for (int i = 0; i < mesh->vertex_count; i++) {
        lx = v[i].x < lx ? v[i].x : lx;
        hx = v[i].x > hx ? v[i].x : hx;
        ly = v[i].y < ly ? v[i].y : ly;
        hy = v[i].y > hy ? v[i].y : hy;
    }
    int64_t ex = (int64_t)hx - lx, ey = (int64_t)hy - ly;
    // Each extent is raised to at least 4096 (1/16 unit), so a flat mesh still gets a finite
    // scale.
    ex = ex < 4096 ? 4096 : ex;
    ey = ey < 4096 ? 4096 : ey;
    // Scale per world unit so the mesh spans columns and rows 2 to 61.
    float sx = (float)(59.0 / (ex / 65536.0)), sy = (float)(59.0 / (ey / 65536.0));
    float min_x = (float)(lx / 65536.0), min_y = (float)(ly / 65536.0);
    if (mesh->submeshes && mesh->submesh_count > 0) {
        for (int s = 0; s < mesh->submesh_count; s++) {
            const zms_submesh* sub = &mesh->submeshes[s];
            int first = sub->first_index, count = sub->index_count;
            // A submesh starting past the end is skipped, and its count is cut to what remains. A
            // start exactly at the end gives count 0, which the batch then ignores.
            if (first > mesh->index_count)
                continue;
            if (count > mesh->index_count - first)
                count = mesh->index_count - first;
            foliage_impostor_batch(mesh, first, count, sub->material, min_x, min_y, sx, sy, image, depth);
        }
    } else {
        // Without submeshes, the whole index list draws with material slot 0.
        foliage_impostor_batch(mesh, 0, mesh->index_count, 0, min_x, min_y, sx, sy, image, depth);
    }
    // The depth buffer is only scratch, while the image's ownership passes to the texture slot
    // below, along with the duplicated names.
    free(depth);
    tex_slot* t = &pool[tex];
    t->pixels = image;
    t->width = t->height = FOLIAGE_IMPOSTOR_SIDE;
    t->name = tex_name;
    t->folder = tex_folder;
    material* m = mat_get(mat);
    m->name = mat_name;
    m->texture = (uint16_t)tex;
    // Every field of the reused material slot is set here, so nothing from its previous user
    // carries over. The maps all get 0xFFFF.
    m->normalmap = m->heightmap = m->roughmap = m->metalmap = m->specmap = 0xFFFF;
    m->roughness = 180;
    m->color_key = 0;
    m->alpha = 255;
    m->ior = 100;
    // Transparent and two-sided, so the billboard shows from either face with its texel-0
    // background cut out.
    m->flags = MAT_TRANSPARENT | MAT_FROM_FILE | MAT_TWOSIDED;
    m->metalness = 0;
    m->heightmap_amp = 0;
    m->albedo_r = m->albedo_g = m->albedo_b = 0;
    m->emissive_r = m->emissive_g = m->emissive_b = 0;
    m->emissive_intensity = m->emissive_threshold = 0;
    m->transmission = 0;
    m->absorb_r = m->absorb_g = m->absorb_b = m->absorb_density = 0;
    m->wave_a = m->wave_b = m->wave_c = 0;
    return (int16_t)mat;
}

static int foliage_load_family(int family, int kind)
{
    foliage_kind* kd = foliage_kind_get(family, kind);
    const char* name = foliage_kind_name(family, kind);
    if (!kd || !name)
        return 0;
    // attempted is set before any step can fail. A missing or broken kind is not retried by
    // foliage_kind_ready until foliage_kinds_free clears it.
    kd->attempted = 1;
    // The forms are tried in order and the first that opens wins; the name fills both the folder
    // and the file. For example TREE_PINE first tries ASSTS\MESH\FOLIAGE\TREE_PINE\TREE_PINE.ZMS.
    static const char* const forms[3] = {"ASSTS\\MESH\\FOLIAGE\\%s\\%s.ZMS", "MESH\\FOLIAGE\\%s\\%s.ZMS",
                                         "ASSTS\\MESH\\%s\\%s.ZMS"};
    char path[160];
    int found = 0;
    for (int i = 0; i < 3 && !found; i++) {
        snprintf(path, sizeof path, forms[i], name, name);
        found = dos_can_open(path);
    }
    if (!found || !zms_load(path, &kd->mesh))
        return 0;
    // Textures are loaded separately only when the material file could not be loaded.
    if (!zms_load_materials(path, &kd->mesh))
        zms_load_textures(path, &kd->mesh);
    for (int s = 0; kd->mesh.submeshes && s < kd->mesh.submesh_count; s++) {
        int slot = kd->mesh.submeshes[s].material;
        // These edits change shared material slots, so any other mesh using the same slot also
        // becomes cut-out and two-sided.
        material* m = slot <= 767 ? mat_get(slot) : nullptr;
        if (!m || !m->name)
            continue;
        // Bark stays opaque and one-sided; everything else of a plant is cut-out leaves.
        if (family != FOLIAGE_GRASS_FAMILY && strstr(m->name, "BARK"))
            continue;
        m->color_key = 0;
        m->flags |= MAT_TRANSPARENT | MAT_TWOSIDED;
    }
    // A mesh scale of 0 or below falls back to 1.0.
    kd->kind_scale = kd->mesh.scale > 0 ? kd->mesh.scale : FX_ONE;
    // Only trees measure a width; bushes and grass keep whatever width they had.
    mesh_bounds(&kd->mesh, &kd->radius, &kd->height, family == FOLIAGE_TREE_FAMILY ? &kd->width : nullptr);
    if (family == FOLIAGE_TREE_FAMILY)
        kd->impostor = foliage_make_impostor(&kd->mesh, name);
    kd->last_sector = FOLIAGE_NO_SECTOR;
    kd->loaded = 1;
    return 1;
}

int foliage_load_kind(int kind) { return foliage_load_family(FOLIAGE_TREE_FAMILY, kind); }
int foliage_load_bush_kind(int kind) { return foliage_load_family(FOLIAGE_BUSH_FAMILY, kind); }
int foliage_load_grass_kind(int kind) { return foliage_load_family(FOLIAGE_GRASS_FAMILY, kind); }

int foliage_kind_ready(int family, int kind)
{
    const foliage_kind* kd = foliage_kind_get(family, kind);
    if (!kd)
        return 0;
    // A kind that loaded answers at once. One that failed answers 0 without touching the disk, and
    // only a never-tried kind loads here, so the first call for a kind may block on file reads.
    if (kd->loaded)
        return 1;
    return !kd->attempted && foliage_load_family(family, kind);
}

// This is a linear congruential step that wraps modulo 2^32 through unsigned overflow.
static uint32_t foliage_next(uint32_t s) { return s * 1664525u + 1013904223u; }

int foliage_pick_kind(uint32_t* state, int biome)
{
    uint32_t r1 = foliage_next(*state);
    int kind;
    // Only the low two bits select the biome. For example biome 5 behaves as biome 1, and 0 or 4
    // take the mixed default.
    switch (biome & 3) {
    case 1:
        *state = r1;
        kind = foliage_biome_1[r1 % 35];
        break;
    case 2:
        *state = r1;
        kind = foliage_biome_2[r1 & 15];
        break;
    case 3:
        *state = r1;
        kind = foliage_biome_3[r1 % 24];
        break;
    default: {
        uint32_t r2 = foliage_next(r1);
        *state = r2;
        // Two draws are made. When r1 % 10 is 6 to 9 (4 cases in 10), any of the 55 tree kinds can
        // come up; otherwise a biome 1 kind is picked. The caller's state advances two steps in
        // this case and one in the others.
        kind = r1 % 10 > 5 ? (int)(r2 % 55) : foliage_biome_1[r2 % 35];
        break;
    }
    }
    if (foliage_kind_ready(FOLIAGE_TREE_FAMILY, kind))
        return kind;
    // A kind that cannot load is replaced by TREE_PINE, and failing that by kind 0, which is
    // returned even if it did not load either.
    if (foliage_kind_ready(FOLIAGE_TREE_FAMILY, FOLIAGE_FALLBACK_TREE))
        return FOLIAGE_FALLBACK_TREE;
    return 0;
}
