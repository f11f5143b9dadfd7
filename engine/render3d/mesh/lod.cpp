// lod.cpp -- mesh instances into the compiled world: whole, from a level-of-detail file, or
// simplified by clustering vertices on a grid and dropping collapsed, folded and repeated
// triangles.
#include "engine/render3d/mesh/lod.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/assets/assetio.h"
#include "engine/assets/mesh.h"
#include "engine/render3d/world/compiled.h"
#include "engine/render3d/world/scene.h"
#include "platform/dos/dosfile.h"

constexpr int LOD_DUP_SLOTS = 2048;
constexpr int LOD_MESH_SCOPED = 128;   // instances whose reference fits in 15 bits

// Example: k = 2, s = 3 gives ~(515) = -516; with k in 0..127 and s below 256 the value k*256+s
// stays below 32768, so its complement fits an int16 and is always negative.
int16_t world_mesh_material(int k, int s, int16_t own)
{
    if (k < 0 || k >= LOD_MESH_SCOPED)
        return own;
    return (int16_t)~(k * 256 + s);
}

// The vertices keep the mesh's order, so mesh index i lands at first + i for as long as the world
// keeps accepting them.
uint32_t lod_add_vertices(const zms_mesh* m, const scene_mesh_instance* inst, world_compiled* w,
                          uint32_t* vcap)
{
    mat4 rot;
    mat4_rotate_euler(inst->rotation[0], inst->rotation[1], inst->rotation[2], &rot);
    uint32_t first = w->vertex_count;
    for (int i = 0; i < m->vertex_count; i++) {
        const vec4* p = &m->vertices[i];
        // Texture coordinates are interleaved u,v pairs per vertex; a mesh without them gets 0,0
        // everywhere.
        int32_t u = m->uvs ? m->uvs[i * 2] : 0, v = m->uvs ? m->uvs[i * 2 + 1] : 0;
        uint32_t at = world_add_vertex(w, vcap, &rot, &inst->position, p->x, p->y, p->z, u, v);
        // The normal is only written when the returned index names a vertex the world actually
        // holds, so a refused vertex never writes past the arrays.
        if (m->normals && at < w->vertex_count) {
            vec4 n = m->normals[i], t;
            // A zero w keeps any translation in the matrix from moving the direction; only the
            // rotation applies.
            n.w = 0;
            mat4_mul_vec4(&rot, &n, &t);
            w->vertex_normals[at] = {t.x, t.y, t.z};
            w->normal_set[at] = 1;
        }
    }
    return first;
}

// Copies one submesh's triangles as they are, offset by base. The index range is clamped to the
// mesh's index_count, and a trailing one or two indices that cannot make a triangle are ignored.
static void lod_add_submesh(const zms_mesh* m, int s, world_compiled* w, uint32_t* tcap, uint32_t base, int16_t mat)
{
    const zms_submesh* sm = &m->submeshes[s];
    uint32_t end = (uint32_t)sm->first_index + sm->index_count;
    end = end > m->index_count ? m->index_count : end;
    for (uint32_t i = sm->first_index; i + 2 < end; i += 3)
        world_add_triangle(w, tcap, base + m->indices[i], base + m->indices[i + 1], base + m->indices[i + 2], mat);
}

static int16_t lod_own_material(const zms_mesh* m, int k, int s)
{
    // Mesh-scoped materials are used only when the mesh has no zan entries; otherwise the
    // submesh's own material is kept whatever k is.
    return m->zan_count == 0 ? world_mesh_material(k, s, (int16_t)m->submeshes[s].material)
                             : (int16_t)m->submeshes[s].material;
}

// The level's file beside the mesh: "<path>_LOD<L>.ZMS", else "<path>_<L>.ZMS"; the first
// that opens for reading is loaded, whether or not the load then succeeds.
static int lod_file(const scene_mesh_instance* inst, int level, zms_mesh* out)
{
    const char* name = inst->name;
    // Empty, rooted, drive-qualified or parent-climbing names are refused, so the path always
    // stays under the mesh folder.
    if (!name[0] || name[0] == '\\' || name[0] == '/' || strchr(name, ':') || strstr(name, ".."))
        return 0;
    char path[260];
    int n = snprintf(path, sizeof path, "ASSTS\\MESH\\%s", name);
    if (n <= 0 || n >= (int)sizeof path)
        return 0;
    // A trailing ".zms" is cut so the level suffix goes before the extension: "ROCK.ZMS" at level
    // 2 tries "ASSTS\MESH\ROCK_LOD2.ZMS", then "ASSTS\MESH\ROCK_2.ZMS".
    if (n > 3 && asset_name_equal(path + n - 4, ".zms"))
        path[n - 4] = 0;
    const char* forms[2] = {"%s_LOD%d.ZMS", "%s_%d.ZMS"};
    for (const char* form : forms) {
        char file[300];
        snprintf(file, sizeof file, form, path, level);
        if (dos_can_open(file))
            return zms_load(file, out);
    }
    return 0;
}

// One triangle's world indices; v[0] == -1 marks an empty slot, which is what filling the table
// with 0xFF bytes produces.
struct lod_dup {
    int32_t v[3];
};

// Open addressing with linear probing; returns 1 when the triangle is new (and stores it), 0 when
// it is already there. The caller rotates the corners so the smallest comes first, so rotations of
// one triangle match while the reversed winding does not.
static int lod_dup_insert(lod_dup* table, uint32_t a, uint32_t b, uint32_t c)
{
    // The mask works only because LOD_DUP_SLOTS is a power of two.
    uint32_t slot = ((a * 73856093u) ^ (b * 19349663u) ^ (c * 83492791u)) & (LOD_DUP_SLOTS - 1);
    for (int probe = 0; probe < LOD_DUP_SLOTS; probe++) {
        lod_dup* d = &table[(slot + probe) & (LOD_DUP_SLOTS - 1)];
        if (d->v[0] == -1) {
            d->v[0] = (int32_t)a;
            d->v[1] = (int32_t)b;
            d->v[2] = (int32_t)c;
            return 1;
        }
        if (d->v[0] == (int32_t)a && d->v[1] == (int32_t)b && d->v[2] == (int32_t)c)
            return 0;
    }
    return 1;   // full: the duplicate test is off for the rest of the submesh
}

static uint32_t lod_isqrt(uint32_t t)
{
    uint32_t r = 0;
    // Counts up from zero, so the cost grows with the root; here t is a triangle count.
    while ((r + 1) * (r + 1) <= t)
        r++;
    return r;
}

// Wrapping difference, then an arithmetic shift dropping 8 low bits, so the cross products below
// stay within 32 bits for moderate edges.
static int32_t lod_edge(int32_t p, int32_t q) { return (int32_t)((uint32_t)p - (uint32_t)q) >> 8; }

// (b - a) x (c - a) in the coarse units of lod_edge, multiplied with wrapping 32-bit arithmetic;
// only the sign of a dot product of two such normals is used.
static void lod_cross(const vec4* a, const vec4* b, const vec4* c, int64_t out[3])
{
    int32_t e1[3] = {lod_edge(b->x, a->x), lod_edge(b->y, a->y), lod_edge(b->z, a->z)};
    int32_t e2[3] = {lod_edge(c->x, a->x), lod_edge(c->y, a->y), lod_edge(c->z, a->z)};
    out[0] = (int32_t)((uint32_t)e1[1] * (uint32_t)e2[2] - (uint32_t)e1[2] * (uint32_t)e2[1]);
    out[1] = (int32_t)((uint32_t)e1[2] * (uint32_t)e2[0] - (uint32_t)e1[0] * (uint32_t)e2[2]);
    out[2] = (int32_t)((uint32_t)e1[0] * (uint32_t)e2[1] - (uint32_t)e1[1] * (uint32_t)e2[0]);
}

static void lod_simplify(const zms_mesh* m, int s, int level, world_compiled* w, uint32_t* tcap, uint32_t base,
                         int16_t mat)
{
    const zms_submesh* sm = &m->submeshes[s];
    uint32_t first = sm->first_index, end = (uint32_t)sm->first_index + sm->index_count;
    end = end > m->index_count ? m->index_count : end;
    // Submeshes of fewer than 27 indices (nine triangles) are copied whole.
    if (end <= first || end - first < 27) {
        lod_add_submesh(m, s, w, tcap, base, mat);
        return;
    }
    int32_t mn[3] = {INT32_MAX, INT32_MAX, INT32_MAX}, mx[3] = {INT32_MIN, INT32_MIN, INT32_MIN};
    for (uint32_t i = first; i < end; i++) {
        // An out-of-range index counts as vertex 0 for the bounding box.
        const vec4* p = &m->vertices[m->indices[i] < m->vertex_count ? m->indices[i] : 0];
        const int32_t v[3] = {p->x, p->y, p->z};
        for (int k = 0; k < 3; k++) {
            mn[k] = v[k] < mn[k] ? v[k] : mn[k];
            mx[k] = v[k] > mx[k] ? v[k] : mx[k];
        }
    }
    int64_t e = 0;
    for (int k = 0; k < 3; k++)
        e = (int64_t)mx[k] - mn[k] > e ? (int64_t)mx[k] - mn[k] : e;
    // All referenced vertices at one point: nothing to cluster, copied whole.
    if (e < 1) {
        lod_add_submesh(m, s, w, tcap, base, mat);
        return;
    }
    // Grid size from the root of the triangle count. Example: 300 triangles gives r = 17; level 1
    // gives 2*17/5+1 = 7, inside 4..18; other levels give 11*17/50+1 = 4, inside 3..10. The cell
    // side is the largest extent over g, at least 1.
    uint32_t r = lod_isqrt((end - first) / 3);
    int g = level == 1 ? (int)(2 * r / 5 + 1) : (int)(11 * r / 50 + 1);
    g = level == 1 ? (g < 4 ? 4 : (g > 18 ? 18 : g)) : (g < 3 ? 3 : (g > 10 ? 10 : g));
    int64_t c = e / g < 1 ? 1 : e / g;
    int32_t* rep = (int32_t*)malloc((size_t)g * g * g * sizeof(int32_t));
    int64_t* dist = (int64_t*)malloc((size_t)g * g * g * sizeof(int64_t));
    uint16_t* remap = (uint16_t*)malloc((size_t)m->vertex_count * sizeof(uint16_t));
    lod_dup* dup = (lod_dup*)malloc(LOD_DUP_SLOTS * sizeof(lod_dup));
    // Missing grid or remap storage falls back to the whole submesh; a missing duplicate table
    // only switches the duplicate test off.
    if (!rep || !dist || !remap) {
        free(rep);
        free(dist);
        free(remap);
        free(dup);
        lod_add_submesh(m, s, w, tcap, base, mat);
        return;
    }
    for (int i = 0; i < g * g * g; i++)
        rep[i] = -1;
    if (dup)
        memset(dup, 0xFF, LOD_DUP_SLOTS * sizeof(lod_dup));
    // Maps a point to its cell, clamping to 0..g-1 (the box's far edge would otherwise land in
    // cell g), and reports the cell's centre; x varies fastest in the returned index.
    auto cell_of = [&](const vec4* p, int64_t centre[3]) {
        const int32_t v[3] = {p->x, p->y, p->z};
        int cell[3];
        for (int k = 0; k < 3; k++) {
            int64_t q = ((int64_t)v[k] - mn[k]) / c;
            cell[k] = q < 0 ? 0 : (q >= g ? g - 1 : (int)q);
            centre[k] = mn[k] + cell[k] * c + (c >> 1);
        }
        return (cell[2] * g + cell[1]) * g + cell[0];
    };
    for (uint32_t i = first; i < end; i++) {
        uint16_t vi = m->indices[i];
        if (vi >= m->vertex_count)
            continue;
        int64_t centre[3];
        int cell = cell_of(&m->vertices[vi], centre);
        const vec4* p = &m->vertices[vi];
        int64_t dx = p->x - centre[0], dy = p->y - centre[1], dz = p->z - centre[2];
        int64_t d = dx * dx + dy * dy + dz * dz;
        // Each cell keeps the referenced vertex closest to its centre; on a tie the first one seen
        // stays.
        if (rep[cell] < 0 || d < dist[cell]) {
            rep[cell] = vi;
            dist[cell] = d;
        }
    }
    for (int i = 0; i < m->vertex_count; i++)
        remap[i] = (uint16_t)i;
    for (uint32_t i = first; i < end; i++) {
        uint16_t vi = m->indices[i];
        if (vi >= m->vertex_count)
            continue;
        int64_t centre[3];
        // Every vertex the submesh references is redirected to its cell's representative; the
        // others keep their own index.
        remap[vi] = (uint16_t)rep[cell_of(&m->vertices[vi], centre)];
    }
    for (uint32_t i = first; i + 2 < end; i += 3) {
        uint16_t a = m->indices[i], b = m->indices[i + 1], cc = m->indices[i + 2];
        if (a >= m->vertex_count || b >= m->vertex_count || cc >= m->vertex_count)
            continue;
        uint16_t ra = remap[a], rb = remap[b], rc = remap[cc];
        // Collapsed: two corners share a representative.
        if (ra == rb || rb == rc || ra == rc)
            continue;
        int64_t n1[3], n2[3];
        lod_cross(&m->vertices[a], &m->vertices[b], &m->vertices[cc], n1);
        lod_cross(&m->vertices[ra], &m->vertices[rb], &m->vertices[rc], n2);
        // Folded: the moved triangle's normal no longer points the same way as the original's (dot
        // product zero or negative).
        if (n1[0] * n2[0] + n1[1] * n2[1] + n1[2] * n2[2] <= 0)
            continue;
        uint32_t t[3] = {base + ra, base + rb, base + rc};
        // lo is the corner with the smallest index; starting there preserves the winding for the
        // duplicate key.
        int lo = t[0] <= t[1] && t[0] <= t[2] ? 0 : (t[1] <= t[2] ? 1 : 2);
        if (dup && !lod_dup_insert(dup, t[lo], t[(lo + 1) % 3], t[(lo + 2) % 3]))
            continue;
        // No new vertices are made: triangles point at representatives among the vertices already
        // placed at base.
        world_add_triangle(w, tcap, t[0], t[1], t[2], mat);
    }
    free(rep);
    free(dist);
    free(remap);
    free(dup);
}

int world_import_mesh_lod(const scene_mesh_instance* inst, int k, world_compiled* w, uint32_t* vcap, uint32_t* tcap,
                          int level, uint32_t base)
{
    const zms_mesh* m = &inst->mesh;
    // Level 0 or below copies the mesh whole; every branch reports 1.
    if (level <= 0) {
        uint32_t first = lod_add_vertices(m, inst, w, vcap);
        for (int s = 0; s < m->submesh_count; s++)
            lod_add_submesh(m, s, w, tcap, first, lod_own_material(m, k, s));
        return 1;
    }
    zms_mesh file_mesh;
    memset(&file_mesh, 0, sizeof file_mesh);
    if (lod_file(inst, level, &file_mesh)) {
        uint32_t first = lod_add_vertices(&file_mesh, inst, w, vcap);
        for (int s = 0; s < file_mesh.submesh_count; s++)
            lod_add_submesh(&file_mesh, s, w, tcap, first, world_mesh_material(k, s, (int16_t)file_mesh.submeshes[s].material));
        mesh_free(&file_mesh);
        return 1;
    }
    // When nothing has been appended since base, the instance's vertices are placed there first;
    // otherwise the vertices already at base are reused by the simplified triangles.
    if (w->vertex_count == base)
        lod_add_vertices(m, inst, w, vcap);
    for (int s = 0; s < m->submesh_count; s++)
        lod_simplify(m, s, level, w, tcap, base, lod_own_material(m, k, s));
    return 1;
}

static int lod_usable(const scene_mesh_instance* inst, const world_compiled* w)
{
    // Needs a loaded instance with vertices and indices, and submesh storage whenever a submesh
    // count is given.
    return inst && w && inst->loaded && inst->mesh.vertex_count && inst->mesh.index_count && inst->mesh.vertices &&
           inst->mesh.indices && (inst->mesh.submeshes || !inst->mesh.submesh_count);
}

int world_import_mesh_at_level(const scene_mesh_instance* inst, int k, world_compiled* w, uint32_t* vcap,
                               uint32_t* tcap, int level, uint32_t base)
{
    if (!lod_usable(inst, w))
        return 0;
    return world_import_mesh_lod(inst, k, w, vcap, tcap, level, base);
}

int world_import_mesh(const scene_mesh_instance* inst, int k, world_compiled* w, uint32_t* vcap, uint32_t* tcap)
{
    if (!lod_usable(inst, w))
        return 0;
    // Full detail, with the vertices appended at the world's current end.
    return world_import_mesh_lod(inst, k, w, vcap, tcap, 0, w->vertex_count);
}
