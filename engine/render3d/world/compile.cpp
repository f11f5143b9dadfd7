// compile.cpp -- the world compiler: brushes at three levels of detail, static meshes baked
// whole or as Morton-ordered clusters of about 48 triangles, then normals, the octree, chunks
// and threaded code.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/assets/blend.h"
#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/math/fixed.h"
#include "engine/render3d/foliage/foliage.h"
#include "engine/render3d/mesh/brush.h"
#include "engine/render3d/mesh/lod.h"
#include "engine/render3d/world/build.h"
#include "engine/render3d/world/compiled.h"
#include "engine/render3d/world/scene.h"

// Interleaves the low ten bits of x, y and z into one 30-bit code, x at bit 0, y at bit 1 and z at
// bit 2. Each mask step spreads the bits further apart until bit k of a coordinate sits at bit 3k.
// For x=1, y=0, z=1 the result is 1 | 0 | 4 = 5.
uint32_t morton3(uint32_t x, uint32_t y, uint32_t z)
{
    // Coordinates above 1023 wrap rather than clamp, so callers quantise into 0..1023 first.
    uint32_t p[3] = {x & 1023, y & 1023, z & 1023};
    for (uint32_t& v : p) {
        v = (v | (v << 16)) & 0xFF0000FFu;
        v = (v | (v << 8)) & 0x0300F00Fu;
        v = (v | (v << 4)) & 0x030C30C3u;
        v = (v | (v << 2)) & 0x09249249u;
    }
    return p[0] | (p[1] << 1) | (p[2] << 2);
}

// Three-way comparison of the Morton codes, returning -1, 0 or 1; the cluster sort orders entries
// by it.
int cluster_cmp_code(const cluster_entry* a, const cluster_entry* b)
{
    return a->code < b->code ? -1 : (a->code > b->code ? 1 : 0);
}

// Gives the base range and every LOD the same span of triangles, so a mesh brush draws the same
// triangles at every level of detail.
static void compile_range(world_compiled* w, int b, uint32_t first, uint32_t count)
{
    w->base_first[b] = first;
    w->base_count[b] = count;
    for (int l = 0; l < WORLD_LODS; l++) {
        w->lod_first[b][l] = first;
        w->lod_count[b][l] = count;
    }
}

// Turns an integer box into a brush. The centre is the midpoint, summed in 64 bits so large
// coordinates cannot overflow. The half size rounds up and is at least 1: mn=0, mx=3 gives centre
// 1 and half 2, while mn=mx=5 gives half 1. The exact box is also stored in brush_min and
// brush_max.
static void compile_box_brush(world_compiled* w, int b, const int32_t mn[3], const int32_t mx[3])
{
    world_brush* br = &w->brushes[b];
    memset(br, 0, sizeof *br);
    br->w = FX_ONE;
    for (int k = 0; k < 3; k++) {
        br->centre[k] = (int32_t)(((int64_t)mn[k] + mx[k]) >> 1);
        int32_t h = (int32_t)(((int64_t)mx[k] - mn[k] + 1) / 2);
        br->half[k] = h < 1 ? 1 : h;
        w->brush_min[b][k] = mn[k];
        w->brush_max[b][k] = mx[k];
    }
}

static void compile_grow(int32_t mn[3], int32_t mx[3], const vec4* p)
{
    const int32_t v[3] = {p->x, p->y, p->z};
    for (int k = 0; k < 3; k++) {
        mn[k] = v[k] < mn[k] ? v[k] : mn[k];
        mx[k] = v[k] > mx[k] ? v[k] : mx[k];
    }
}

// Starts from an inverted box and grows it by each corner inside the vertex array. If every corner
// is out of range, the box stays at INT32_MAX..INT32_MIN.
static void compile_tri_box(const world_compiled* w, const cluster_entry* e, uint32_t base, int32_t mn[3],
                            int32_t mx[3])
{
    for (int k = 0; k < 3; k++) {
        mn[k] = INT32_MAX;
        mx[k] = INT32_MIN;
    }
    for (uint32_t v : e->v)
        if (base + v < w->vertex_count)
            compile_grow(mn, mx, &w->positions[base + v]);
}

// A triangle's centre, an out-of-range corner standing at the batch's first vertex.
static vec4 compile_tri_centre(const world_compiled* w, const cluster_entry* e, uint32_t base)
{
    int64_t s[3] = {0, 0, 0};
    for (uint32_t v : e->v) {
        const vec4* p = base + v < w->vertex_count ? &w->positions[base + v] : &w->positions[base];
        s[0] += p->x;
        s[1] += p->y;
        s[2] += p->z;
    }
    // The division truncates toward zero.
    return vec4{(int32_t)(s[0] / 3), (int32_t)(s[1] / 3), (int32_t)(s[2] / 3), 0};
}

// Gives each triangle a Morton code from its centre, quantised over the box of all centres in the
// batch. It then sorts by that code and walks the sorted list, growing spatially compact brushes
// from each unused triangle. Triangles are appended to the world in brush order.
static void compile_clusters(world_compiled* w, uint32_t* tcap, cluster_entry* e, uint32_t n, uint32_t base)
{
    int32_t cmn[3] = {INT32_MAX, INT32_MAX, INT32_MAX}, cmx[3] = {INT32_MIN, INT32_MIN, INT32_MIN};
    for (uint32_t i = 0; i < n; i++) {
        vec4 c = compile_tri_centre(w, &e[i], base);
        compile_grow(cmn, cmx, &c);
    }
    int64_t ext[3];
    for (int k = 0; k < 3; k++)
        ext[k] = (int64_t)cmx[k] - cmn[k] < 1 ? 1 : (int64_t)cmx[k] - cmn[k];
    for (uint32_t i = 0; i < n; i++) {
        vec4 c = compile_tri_centre(w, &e[i], base);
        const int32_t centre[3] = {c.x, c.y, c.z};
        uint32_t q[3];
        for (int k = 0; k < 3; k++) {
            // Maps cmn to 0 and cmx to 1023; with ext=2048, an offset of 1024 gives 1024*1023/2048
            // = 511.
            int64_t v = ((int64_t)centre[k] - cmn[k]) * 1023 / ext[k];
            q[k] = (uint32_t)(v < 0 ? 0 : (v > 1023 ? 1023 : v));
        }
        e[i].code = morton3(q[0], q[1], q[2]);
    }
    std::sort(e, e + n, [](const cluster_entry& a, const cluster_entry& b) { return cluster_cmp_code(&a, &b) < 0; });
    // The floor of 2 keeps free_slots-1 nonzero in the divisor below.
    uint32_t free_slots = WORLD_MAX_BRUSHES - w->brush_count;
    free_slots = free_slots < 2 ? 2 : free_slots;
    uint32_t groups = (n + 47) / 48;
    // Groups hold 48 triangles while that many brushes fit. Otherwise n is spread over
    // free_slots-1 brushes, rounding up: n=1000 with 11 free slots gives groups of (1000+9)/10 =
    // 100.
    uint32_t group = groups < free_slots ? 48 : (n + free_slots - 2) / (free_slots - 1);
    // If this allocation fails, no brush or triangle is added for the batch.
    uint8_t* used = (uint8_t*)calloc(n, 1);
    if (!used)
        return;
    uint32_t left = n;
    // Each triangle not yet taken, in code order, seeds a new brush while brush slots remain.
    for (uint32_t s = 0; s < n && w->brush_count < WORLD_MAX_BRUSHES; s++) {
        if (used[s])
            continue;
        int b = w->brush_count++;
        // The brush that takes the last slot takes every triangle still left, so once the cap is
        // reached no triangle of the batch is dropped.
        int last = w->brush_count == WORLD_MAX_BRUSHES;
        uint32_t limit = last ? left : group;
        uint32_t first = w->triangle_count;
        int32_t bmn[3], bmx[3];
        compile_tri_box(w, &e[s], base, bmn, bmx);
        used[s] = 1;
        left--;
        world_add_triangle(w, tcap, base + e[s].v[0], base + e[s].v[1], base + e[s].v[2], e[s].material);
        uint32_t taken = 1;
        uint32_t scan = s + 1;
        while (taken < limit) {
            int pick = -1;
            if (last) {
                // The last brush takes the next unused entries in sort order, with no spatial
                // test.
                while (scan < n && used[scan])
                    scan++;
                if (scan >= n)
                    break;
                pick = (int)scan;
            } else {
                int64_t best_gap = 0, best_size = 0;
                int any = 0;
                // Other brushes look only at the 191 entries after the seed. They pick the one
                // with the smallest gap to the current box, breaking ties by the smallest summed
                // extent of the union.
                for (uint32_t c = s + 1; c < s + 192 && c < n; c++) {
                    if (used[c])
                        continue;
                    any = 1;
                    int32_t tmn[3], tmx[3], umn[3], umx[3];
                    compile_tri_box(w, &e[c], base, tmn, tmx);
                    int64_t gap = 0;
                    int fits = 1, over = 0;
                    for (int k = 0; k < 3; k++) {
                        int64_t g = 0;
                        if (tmn[k] > bmx[k])
                            g = (int64_t)tmn[k] - bmx[k];
                        else if (bmn[k] > tmx[k])
                            g = (int64_t)bmn[k] - tmx[k];
                        gap = g > gap ? g : gap;
                        umn[k] = tmn[k] < bmn[k] ? tmn[k] : bmn[k];
                        umx[k] = tmx[k] > bmx[k] ? tmx[k] : bmx[k];
                        fits &= (int64_t)bmx[k] - bmn[k] <= 183500;
                        over |= (int64_t)umx[k] - umn[k] > 183500;
                    }
                    // Once a brush has 4 triangles, a candidate is skipped if the box is within
                    // 183500 on every axis and adding the candidate would push any axis past that.
                    if (taken >= 4 && fits && over)
                        continue;
                    int64_t size = (int64_t)umx[0] - umn[0] + (int64_t)umx[1] - umn[1] + (int64_t)umx[2] - umn[2];
                    int64_t own = (int64_t)bmx[0] - bmn[0] + (int64_t)bmx[1] - bmn[1] + (int64_t)bmx[2] - bmn[2];
                    if (pick < 0 || gap < best_gap || (gap == best_gap && size < best_size)) {
                        pick = (int)c;
                        best_gap = gap;
                        best_size = size;
                    }
                    // A candidate whose union leaves the summed extent unchanged lies inside the
                    // box and is taken at once.
                    if (gap == 0 && size == own) {
                        pick = (int)c;
                        best_gap = 0;
                        break;
                    }
                }
                // With no candidate in the window, the brush closes short of its limit.
                if (!any || pick < 0)
                    break;
                // Up to brush 1007, a best gap over 36044 closes the brush; past it, any gap is
                // accepted.
                if (!(w->brush_count > 1007 || best_gap <= 36044))
                    break;
            }
            used[pick] = 1;
            left--;
            int32_t tmn[3], tmx[3];
            compile_tri_box(w, &e[pick], base, tmn, tmx);
            for (int k = 0; k < 3; k++) {
                bmn[k] = tmn[k] < bmn[k] ? tmn[k] : bmn[k];
                bmx[k] = tmx[k] > bmx[k] ? tmx[k] : bmx[k];
            }
            world_add_triangle(w, tcap, base + e[pick].v[0], base + e[pick].v[1], base + e[pick].v[2],
                               e[pick].material);
            taken++;
        }
        // The brush box is the union of its triangles' boxes.
        compile_box_brush(w, b, bmn, bmx);
        compile_range(w, b, first, w->triangle_count - first);
    }
    free(used);
}

// Bakes one mesh instance into the world: either as one brush, or as clusters through
// compile_clusters. Its vertices are added first, and triangle indices are offset by their base.
static void compile_mesh(world_compiled* w, uint32_t* vcap, uint32_t* tcap, const scene_mesh_instance* inst, int k)
{
    const zms_mesh* m = &inst->mesh;
    uint32_t n = 0;
    for (int s = 0; s < m->submesh_count; s++)
        n += m->submeshes[s].index_count / 3;
    if (!n)
        return;
    uint32_t base = lod_add_vertices(m, inst, w, vcap);
    int32_t mn[3], mx[3];
    mesh_instance_bounds(inst, mn, mx);
    int32_t ext = 0;
    for (int a = 0; a < 3; a++)
        ext = mx[a] - mn[a] > ext ? mx[a] - mn[a] : ext;
    // Mesh-scoped materials name instance and submesh in 15 bits; a later instance would wrap
    // into another one's id, so it takes its submeshes' own materials.
    if ((n <= 24 && ext <= 163840) || w->brush_count > 1022) {
        int b = w->brush_count++;
        uint32_t first = w->triangle_count;
        for (int s = 0; s < m->submesh_count; s++) {
            const zms_submesh* sm = &m->submeshes[s];
            int16_t mat = world_mesh_material(k, s, (int16_t)sm->material);
            for (uint32_t i = 0; i + 2 < sm->index_count; i += 3) {
                uint32_t at = sm->first_index + i;
                // A submesh whose range runs past the mesh's index array stops at that point.
                if (at + 2 >= m->index_count)
                    break;
                world_add_triangle(w, tcap, base + m->indices[at], base + m->indices[at + 1], base + m->indices[at + 2], mat);
            }
        }
        compile_box_brush(w, b, mn, mx);
        compile_range(w, b, first, w->triangle_count - first);
        return;
    }
    cluster_entry* e = (cluster_entry*)malloc(n * sizeof *e);
    if (!e)
        return;
    uint32_t c = 0;
    for (int s = 0; s < m->submesh_count && c < n; s++) {
        const zms_submesh* sm = &m->submeshes[s];
        int16_t mat = world_mesh_material(k, s, (int16_t)sm->material);
        for (uint32_t i = 0; i + 2 < sm->index_count && c < n; i += 3) {
            uint32_t at = sm->first_index + i;
            if (at + 2 >= m->index_count)
                break;
            e[c++] = {{m->indices[at], m->indices[at + 1], m->indices[at + 2]}, mat, 0};
        }
    }
    // c can be below n when submesh ranges run past the index array; only the filled entries are
    // clustered.
    compile_clusters(w, tcap, e, c, base);
    free(e);
}

// Rebuilds the world from the scene in a fixed order: brushes with their LODs, static meshes,
// normals and weld, octree, brush bounds, chunks, threaded code, then foliage. Returns 0, with
// ready cleared, when nothing was built or the octree fails.
int world_compile(scene_block* scene, world_compiled* w)
{
    world_release(w);
    terrain_blend_reset();
    brush_bounds_cache_clear();
    engine_report_progress(72, "Baking Octree Geometry", "Processing Brushes & LODs");
    uint32_t vcap = 0, tcap = 0;
    // Stops at the scene's used brushes or the world's brush cap, whichever comes first; meshes
    // then get only the slots left.
    for (int i = 0; i < scene_used(scene->brush_count, SCENE_MAX_BRUSHES) && w->brush_count < WORLD_MAX_BRUSHES; i++) {
        int b = w->brush_count++;
        w->brushes[b] = scene->brushes[i];
        w->brushes[b].draw_stamp = 0;
        w->brushes[b].runtime = 0;
        brush_bounds(&w->brushes[b], w->brush_min[b], w->brush_max[b]);
        uint32_t t0 = w->triangle_count;
        terrain_build(&w->brushes[b], w, &vcap, &tcap, 0);
        uint32_t c0 = w->triangle_count - t0;
        w->lod_first[b][0] = t0;
        w->lod_count[b][0] = c0;
        // Each further LOD is built after the previous one. When it has the same triangle count as
        // the previous LOD, its new vertices and triangles are discarded by rolling the counts
        // back, and it reuses the previous range. So lod_first[1] equals lod_first[0] when LOD1
        // matches LOD0.
        for (int l = 1; l < WORLD_LODS; l++) {
            uint32_t v1 = w->vertex_count, t1 = w->triangle_count;
            terrain_build(&w->brushes[b], w, &vcap, &tcap, l);
            uint32_t c1 = w->triangle_count - t1;
            if (c1 == w->lod_count[b][l - 1]) {
                w->vertex_count = v1;
                w->triangle_count = t1;
                t1 = w->lod_first[b][l - 1];
            }
            w->lod_first[b][l] = t1;
            w->lod_count[b][l] = c1;
        }
        w->base_first[b] = t0;
        w->base_count[b] = c0;
    }
    engine_report_progress(75, "Baking Octree Geometry", "Emitting Static Meshes");
    for (int k = 0; k < scene_used(scene->mesh_count, SCENE_MAX_MESHES) && w->brush_count < WORLD_MAX_BRUSHES; k++) {
        const scene_mesh_instance* inst = &scene->meshes[k];
        const zms_mesh* m = &inst->mesh;
        if (inst->loaded && !m->zan_count && m->vertex_count && m->index_count && m->submesh_count)
            compile_mesh(w, &vcap, &tcap, inst, k);
    }
    // A world with neither triangles nor brushes is refused.
    if (!w->triangle_count && !w->brush_count) {
        w->ready = 0;
        return 0;
    }
    if (w->vertex_count) {
        // Vertices whose normal was never set are zeroed before world_compute_normals runs.
        for (uint32_t i = 0; i < w->vertex_count; i++)
            if (!w->normal_set[i])
                w->vertex_normals[i] = {0, 0, 0};
        world_compute_normals(w);
        world_weld_owned(w);
        // Kept only when the weld could not be made: the draw then reads these caches.
        for (uint32_t i = 0; w->vertex_cache && i < w->vertex_count; i++)
            world_vertex_cache_clear(&w->vertex_cache[i]);
    }
    int32_t mn[3], mx[3];
    int has_box = scene_bounds(scene, mn, mx);
    engine_report_progress(78, "Building Sparse Tree", "Partitioning Octree Nodes");
    // The scene's box is passed only when scene_bounds found one; otherwise both bounds are null.
    if (!octree_build(w, has_box ? mn : nullptr, has_box ? mx : nullptr)) {
        w->ready = 0;
        return 0;
    }
    // Every brush's bounds are filled from its brush record after the octree build, mesh brushes
    // included.
    for (int b = 0; b < w->brush_count; b++)
        brush_bounds(&w->brushes[b], w->brush_min[b], w->brush_max[b]);
    engine_report_progress(82, "Compiling Spatial Octree", "Building Brush Chunks");
    // The previous chunk array is freed and cleared before world_build_brush_chunks rebuilds it.
    free(w->chunks);
    w->chunks = nullptr;
    w->chunk_count = 0;
    world_build_brush_chunks(w);
    engine_report_progress(84, "Compiling Spatial Octree", "Emitting Direct Threaded Code");
    // Threaded code is emitted only when there is at least one node and one brush.
    if (w->node_count && w->brush_count)
        world_emit_dtc(w);
    w->ready = 1;
    // Plants placed on the old ground are moved onto the new one unless the world asks not to.
    if (foliage_params()->flags & 1)
        foliage_resettle();
    else
        foliage_build_grid();
    // Reports the baked counts on the console.
    console_print("Sparse Octree baked: %lu verts, %lu tris, %lu nodes, %lu brush refs", (unsigned long)w->vertex_count,
                  (unsigned long)w->triangle_count, (unsigned long)w->node_count, (unsigned long)w->brush_ref_count);
    return 1;
}
