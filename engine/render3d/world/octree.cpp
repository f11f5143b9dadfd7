// octree.cpp -- the sparse octree over the compiled world's brushes (Morton-ordered leaves of
// up to four brushes, grouped bottom-up into parents of up to four) and the brush chunks.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/math/fixed.h"
#include "engine/render3d/world/build.h"
#include "engine/render3d/world/compiled.h"

// Upper bound on scratch nodes for the bottom-up build. Once all of them are taken,
// octree_new_node returns -1 and octree_build gives up with 0.
constexpr int OCTREE_BUILD_NODES = 2048;

// This is the element capacity of w->nodes as allocated here. It grows by doubling from 256 in
// octree_emit_node, so it has to be zeroed whenever w->nodes is freed, or the next emit would
// treat a fresh array as already large.
static uint32_t octree_node_cap;
// Element capacity of w->brush_refs, grown by doubling in octree_add_ref under the same rule as
// octree_node_cap.
static uint32_t octree_ref_cap;
// Scratch nodes whose children hold indices into this array, not into w->nodes. octree_emit_node
// rewrites those indices into the world's depth-first order.
static octree_node octree_build_nodes[OCTREE_BUILD_NODES];
static int octree_build_count;
static int octree_emit_failed;   // set when octree_emit_node could not grow the node array

// Forgets both capacities so the next append reallocates from 256. Every call here comes right
// after the arrays they describe are freed.
void octree_reset_capacity()
{
    octree_node_cap = 0;
    octree_ref_cap = 0;
}

// Sum of a box's three edge lengths, computed in 64 bits so that edges spanning most of the int32
// range do not wrap. It serves as the size cost of a merged box.
static int64_t octree_extent_sum(const int32_t mn[3], const int32_t mx[3])
{
    return (int64_t)mx[0] - mn[0] + (int64_t)mx[1] - mn[1] + (int64_t)mx[2] - mn[2];
}

// Takes the componentwise min of the mins and max of the maxes. The output may alias either input,
// because each axis reads its inputs before writing that axis.
static void octree_union(const int32_t amn[3], const int32_t amx[3], const int32_t bmn[3], const int32_t bmx[3],
                         int32_t omn[3], int32_t omx[3])
{
    for (int k = 0; k < 3; k++) {
        omn[k] = amn[k] < bmn[k] ? amn[k] : bmn[k];
        omx[k] = amx[k] > bmx[k] ? amx[k] : bmx[k];
    }
}

// Midpoint on each axis, summed in 64 bits so that coordinates near opposite ends of int32 cannot
// overflow; min 2 and max 5 give 3.
static void octree_centre(octree_node* n)
{
    for (int k = 0; k < 3; k++)
        n->centre[k] = (int32_t)(((int64_t)n->min[k] + n->max[k]) >> 1);
}

// Bins an entry by its largest edge: above 10 units is class 2, above 4 units is class 1, anything
// else class 0. A brush 5 units wide and 2 tall is class 1.
static int octree_size_class(const octree_entry* e)
{
    int32_t m = 0;
    for (int k = 0; k < 3; k++)
        m = e->mx[k] - e->mn[k] > m ? e->mx[k] - e->mn[k] : m;
    return m > 10 * FX_ONE ? 2 : (m > 4 * FX_ONE ? 1 : 0);
}

// Appends one brush index, doubling the storage (256 at first) when it is full. If realloc fails
// it returns 0 and leaves both the array and the count as they were.
static int octree_add_ref(world_compiled* w, uint16_t brush)
{
    if (w->brush_ref_count >= octree_ref_cap) {
        uint32_t cap = octree_ref_cap ? octree_ref_cap * 2 : 256;
        uint16_t* p = (uint16_t*)realloc(w->brush_refs, cap * sizeof *p);
        if (!p)
            return 0;
        w->brush_refs = p;
        octree_ref_cap = cap;
    }
    w->brush_refs[w->brush_ref_count++] = brush;
    return 1;
}

// Hands out the next scratch node, zeroed so that its child, ref and triangle counts and its
// octant_mask start at 0. Returns its index, or -1 once OCTREE_BUILD_NODES are in use.
static int octree_new_node()
{
    if (octree_build_count >= OCTREE_BUILD_NODES)
        return -1;
    memset(&octree_build_nodes[octree_build_count], 0, sizeof(octree_node));
    return octree_build_count++;
}

// Three-way compare of the keys. Equal keys compare equal, so std::sort may leave such brushes in
// either order.
int octree_cmp_code(const octree_entry* a, const octree_entry* b)
{
    return a->key < b->key ? -1 : (a->key > b->key ? 1 : 0);
}

// Copies scratch node i, then each of its children recursively, into w->nodes in depth-first
// preorder, swapping child indices for the emitted ones. On a failed grow it sets
// octree_emit_failed and returns 0; the caller checks the flag after the whole emit.
int octree_emit_node(world_compiled* w, const octree_node* build, int i)
{
    if (w->node_count >= octree_node_cap) {
        uint32_t cap = octree_node_cap ? octree_node_cap * 2 : 256;
        octree_node* p = (octree_node*)realloc(w->nodes, cap * sizeof *p);
        if (!p) {
            octree_emit_failed = 1;
            return 0;
        }
        w->nodes = p;
        octree_node_cap = cap;
    }
    // The slot is reserved before recursing, so a parent always comes before its descendants. The
    // recursion may move w->nodes, which is why the node is addressed by index through at
    // afterwards.
    uint32_t at = w->node_count++;
    w->nodes[at] = build[i];
    for (int c = 0; c < build[i].child_count; c++) {
        int child = octree_emit_node(w, build, build[i].children[c]);
        w->nodes[at].children[c] = (uint16_t)child;
    }
    // Set after the children, so skip is one past the whole subtree. Example: a root with two leaf
    // children is emitted at 0, 1 and 2; the leaves get skip 2 and 3 and the root gets 3.
    w->nodes[at].skip = w->node_count;
    return (int)at;
}

// Reorders every per-brush array so that slot i holds the brush named by e[i].brush. Later brush
// refs then name brushes in sorted order.
static void octree_swap_brushes(world_compiled* w, const octree_entry* e, int n)
{
    static world_brush brushes[WORLD_MAX_BRUSHES];
    static uint32_t bf[WORLD_MAX_BRUSHES], bc[WORLD_MAX_BRUSHES], lf[WORLD_MAX_BRUSHES][3], lc[WORLD_MAX_BRUSHES][3];
    static int32_t mn[WORLD_MAX_BRUSHES][3], mx[WORLD_MAX_BRUSHES][3];
    // All reads come from these static copies, so moving brush s never picks up a slot this loop
    // has already overwritten.
    memcpy(brushes, w->brushes, sizeof brushes);
    memcpy(bf, w->base_first, sizeof bf);
    memcpy(bc, w->base_count, sizeof bc);
    memcpy(lf, w->lod_first, sizeof lf);
    memcpy(lc, w->lod_count, sizeof lc);
    memcpy(mn, w->brush_min, sizeof mn);
    memcpy(mx, w->brush_max, sizeof mx);
    for (int i = 0; i < n; i++) {
        int s = e[i].brush;
        w->brushes[i] = brushes[s];
        w->base_first[i] = bf[s];
        w->base_count[i] = bc[s];
        memcpy(w->lod_first[i], lf[s], sizeof lf[s]);
        memcpy(w->lod_count[i], lc[s], sizeof lc[s]);
        memcpy(w->brush_min[i], mn[s], sizeof mn[s]);
        memcpy(w->brush_max[i], mx[s], sizeof mx[s]);
    }
}

// Rebuilds w's octree, discarding the old nodes and refs. Brushes are sorted along a Morton curve
// and greedily packed into leaves of up to four. The leaves are then merged level by level into
// parents of up to four until one root is left, and that root is emitted depth-first. Returns 1 on
// success, or 0 when there is nothing to build or any allocation or scratch array runs out.
int octree_build(world_compiled* w, const int32_t* rmn, const int32_t* rmx)
{
    free(w->nodes);
    free(w->brush_refs);
    w->nodes = nullptr;
    w->brush_refs = nullptr;
    w->node_count = 0;
    w->brush_ref_count = 0;
    octree_reset_capacity();
    octree_build_count = 0;
    int nb = w->brush_count;
    if (nb == 0) {
        if (!w->triangle_count)
            return 0;
        // With no brushes but some triangles, a single root lists every triangle. Its box stays at
        // zero unless both rmn and rmx are given.
        octree_node root = {};
        if (rmn && rmx)
            for (int k = 0; k < 3; k++) {
                root.min[k] = rmn[k];
                root.max[k] = rmx[k];
            }
        octree_centre(&root);
        free(w->node_tris);
        w->node_tris = (uint32_t*)malloc(w->triangle_count * sizeof(uint32_t));
        w->nodes = (octree_node*)malloc(sizeof(octree_node));
        if (!w->node_tris || !w->nodes)
            return 0;
        // node_tris maps the root's triangle range onto triangle indices; here that mapping is the
        // identity 0..triangle_count-1.
        for (uint32_t t = 0; t < w->triangle_count; t++)
            w->node_tris[t] = t;
        w->node_tri_count = w->triangle_count;
        root.skip = 1;
        root.tri_count = w->triangle_count;
        w->nodes[0] = root;
        w->node_count = 1;
        // Records the one-slot allocation, so that a later emit doubles from 1 rather than
        // assuming 256 slots.
        octree_node_cap = 1;
        return 1;
    }
    static octree_entry entries[WORLD_MAX_BRUSHES];
    int32_t mn[3], mx[3];
    // Collects each brush's bounds and grows mn/mx to the union of them all. That union is the
    // quantisation frame unless rmn/rmx replace it.
    for (int i = 0; i < nb; i++) {
        brush_bounds(&w->brushes[i], entries[i].mn, entries[i].mx);
        entries[i].brush = (uint16_t)i;
        if (i == 0)
            memcpy(mn, entries[i].mn, sizeof mn), memcpy(mx, entries[i].mx, sizeof mx);
        else
            octree_union(mn, mx, entries[i].mn, entries[i].mx, mn, mx);
    }
    if (rmn && rmx) {
        memcpy(mn, rmn, sizeof mn);
        memcpy(mx, rmx, sizeof mx);
    }
    int64_t ext[3];
    // Each extent is held at one unit or more, so the divide below never divides by zero.
    for (int k = 0; k < 3; k++) {
        ext[k] = (int64_t)mx[k] - mn[k];
        ext[k] = ext[k] < FX_ONE ? FX_ONE : ext[k];
    }
    for (int i = 0; i < nb; i++) {
        uint32_t q[3];
        for (int k = 0; k < 3; k++) {
            // Centres are quantised to 0..1023 per axis and clamped, since centres may fall
            // outside an rmn/rmx frame. Example: an extent of 100 units and a centre 25 units
            // above mn give 25*1023/100 = 255.
            int64_t c = ((int64_t)entries[i].mn[k] + entries[i].mx[k]) >> 1;
            int64_t v = (c - mn[k]) * 1023 / ext[k];
            q[k] = (uint32_t)(v < 0 ? 0 : (v > 1023 ? 1023 : v));
        }
        entries[i].key = morton3(q[0], q[1], q[2]);
        // With more than eight brushes, the size class is OR'd in at bit 30, so the sort groups
        // brushes by class before curve position.
        if (nb > 8)
            entries[i].key |= (uint32_t)octree_size_class(&entries[i]) << 30;
    }
    std::sort(entries, entries + nb,
              [](const octree_entry& a, const octree_entry& b) { return octree_cmp_code(&a, &b) < 0; });
    octree_swap_brushes(w, entries, nb);
    // After the swap, brush i is the i-th in sorted order. Renumbering the entries makes the refs
    // written below name the reordered brushes.
    for (int i = 0; i < nb; i++)
        entries[i].brush = (uint16_t)i;

    // used marks entries, and in the parent pass the level's nodes, that are already placed. level
    // and next hold the scratch indices of the current level and the next one.
    static uint8_t used[WORLD_MAX_BRUSHES];
    static int level[WORLD_MAX_BRUSHES], next[WORLD_MAX_BRUSHES];
    int level_n = 0;
    memset(used, 0, sizeof used);
    int ok = 1;
    // Leaf pass: each still-unused entry, in sorted order, seeds a leaf that then takes up to
    // three more brushes.
    for (int s = 0; s < nb; s++) {
        if (used[s])
            continue;
        used[s] = 1;
        int ni = octree_new_node();
        if (ni < 0)
            return 0;
        octree_node* n = &octree_build_nodes[ni];
        memcpy(n->min, entries[s].mn, sizeof n->min);
        memcpy(n->max, entries[s].mx, sizeof n->max);
        // The seed and its picks are appended with nothing in between, so each leaf's refs form
        // one contiguous run starting at first_ref.
        n->first_ref = (uint16_t)w->brush_ref_count;
        ok &= octree_add_ref(w, entries[s].brush);
        n->ref_count = 1;
        int cls = octree_size_class(&entries[s]);
        for (int pick = 0; pick < 3; pick++) {
            int best = -1;
            int64_t best_cost = 0;
            // Only the next 63 entries along the curve are candidates. With more than 16 brushes,
            // only entries in the seed's size class qualify.
            for (int c = s + 1; c < s + 64 && c < nb; c++) {
                if (used[c] || (nb > 16 && octree_size_class(&entries[c]) != cls))
                    continue;
                int64_t gap[3];
                int near = 1;
                // gap is the separation between the candidate and the leaf box on each axis, 0
                // where they overlap. A gap over two units on any axis rules the candidate out.
                for (int k = 0; k < 3; k++) {
                    int64_t g = 0;
                    if (entries[c].mn[k] > n->max[k])
                        g = (int64_t)entries[c].mn[k] - n->max[k];
                    else if (n->min[k] > entries[c].mx[k])
                        g = (int64_t)n->min[k] - entries[c].mx[k];
                    gap[k] = g;
                    near &= g <= 2 * FX_ONE;
                }
                if (!near)
                    continue;
                int32_t umn[3], umx[3];
                octree_union(n->min, n->max, entries[c].mn, entries[c].mx, umn, umx);
                // Gaps count double on top of the merged box's edge sum. Example: a 2x2x2 leaf and
                // a 1x1x1 candidate 1 unit away on x give a 4x2x2 union, so the cost is 2*1 + 8 =
                // 10 units.
                int64_t cost = 2 * (gap[0] + gap[1] + gap[2]) + octree_extent_sum(umn, umx);
                // On equal cost the earlier candidate along the curve keeps the spot.
                if (best < 0 || cost < best_cost) {
                    best = c;
                    best_cost = cost;
                }
            }
            if (best < 0)
                break;
            used[best] = 1;
            // The leaf box grows with each pick, so later picks are measured against the union.
            octree_union(n->min, n->max, entries[best].mn, entries[best].mx, n->min, n->max);
            ok &= octree_add_ref(w, entries[best].brush);
            n->ref_count++;
        }
        octree_centre(n);
        level[level_n++] = ni;
    }
    // Parent pass, repeated until one node is left. Each group starts at the first unused node and
    // adds the node whose union with the group has the smallest edge sum, up to four members.
    while (level_n > 1) {
        memset(used, 0, (size_t)level_n);
        int next_n = 0;
        for (int s = 0; s < level_n; s++) {
            if (used[s])
                continue;
            used[s] = 1;
            int group[4] = {level[s]}, gn = 1;
            int32_t gmn[3], gmx[3];
            memcpy(gmn, octree_build_nodes[level[s]].min, sizeof gmn);
            memcpy(gmx, octree_build_nodes[level[s]].max, sizeof gmx);
            while (gn < 4) {
                int best = -1;
                int64_t best_sum = 0;
                // Every later unused node of the level is a candidate, so one round takes time
                // quadratic in the level's size.
                for (int c = s + 1; c < level_n; c++) {
                    if (used[c])
                        continue;
                    int32_t umn[3], umx[3];
                    octree_union(gmn, gmx, octree_build_nodes[level[c]].min, octree_build_nodes[level[c]].max, umn, umx);
                    int64_t sum = octree_extent_sum(umn, umx);
                    if (best < 0 || sum < best_sum) {
                        best = c;
                        best_sum = sum;
                    }
                }
                if (best < 0)
                    break;
                // Once a group has two members and the level has more than four nodes, a pick is
                // refused if its union's edge sum exceeds twice the group's edge sum plus two
                // units. Example: a group sum of 6 units allows 16 at most.
                if (level_n > 4 && gn >= 2 && 2 * (octree_extent_sum(gmn, gmx) + 2 * FX_ONE) < best_sum)
                    break;
                used[best] = 1;
                group[gn++] = level[best];
                octree_union(gmn, gmx, octree_build_nodes[level[best]].min, octree_build_nodes[level[best]].max, gmn, gmx);
            }
            // A node that was left alone is carried to the next level unchanged, not wrapped in a
            // one-child parent.
            if (gn == 1 && next_n > 0) {
                next[next_n++] = group[0];
                continue;
            }
            int pi = octree_new_node();
            if (pi < 0)
                return 0;
            octree_node* p = &octree_build_nodes[pi];
            memcpy(p->min, gmn, sizeof gmn);
            memcpy(p->max, gmx, sizeof gmx);
            octree_centre(p);
            p->child_count = (uint8_t)gn;
            for (int g = 0; g < gn; g++) {
                const octree_node* c = &octree_build_nodes[group[g]];
                p->children[g] = (uint16_t)group[g];
                // Octant of a child: bit 0 is set when its centre is at or past the parent's on x,
                // bit 1 likewise on y, bit 2 on z. Two children in the same octant set a single
                // bit.
                int k = (c->centre[0] >= p->centre[0]) + 2 * (c->centre[1] >= p->centre[1]) +
                        4 * (c->centre[2] >= p->centre[2]);
                p->octant_mask |= (uint8_t)(1 << k);
            }
            next[next_n++] = pi;
        }
        // The loop ends when a round produces a single node; that node is the root, left in
        // level[0].
        memcpy(level, next, (size_t)next_n * sizeof level[0]);
        level_n = next_n;
    }
    // The flag is cleared here because octree_emit_node only ever sets it.
    octree_emit_failed = 0;
    octree_emit_node(w, octree_build_nodes, level[0]);
    // A failed ref append or node grow drops both arrays and their capacities, so no partial tree
    // is kept.
    if (!ok || octree_emit_failed) {
        free(w->nodes);
        free(w->brush_refs);
        w->nodes = nullptr;
        w->brush_refs = nullptr;
        w->node_count = w->brush_ref_count = 0;
        octree_reset_capacity();
        return 0;
    }
    return w->node_count > 0;
}

// Chunks needed for count triangles, rounded up: count = BRUSH_CHUNK_TRIS + 1 needs 2, and 0 needs
// none.
static uint32_t chunks_of(uint32_t count) { return (count + BRUSH_CHUNK_TRIS - 1) / BRUSH_CHUNK_TRIS; }

// True when levels a and c of brush b have the same triangle range; the later level then shares
// the earlier level's chunks.
static int chunk_same(const world_compiled* w, int b, int a, int c)
{
    return w->lod_first[b][a] == w->lod_first[b][c] && w->lod_count[b][a] == w->lod_count[b][c];
}

// Box around the vertices of the chunk's triangles, passing over indices beyond the triangle or
// vertex arrays. If nothing is left, the box stays inverted, which callers detect with min[0] <=
// max[0].
static void chunk_box(const world_compiled* w, brush_chunk* ch)
{
    for (int k = 0; k < 3; k++) {
        ch->min[k] = INT32_MAX;
        ch->max[k] = INT32_MIN;
    }
    for (uint32_t t = ch->first; t < ch->first + ch->count && t < w->triangle_count; t++)
        for (uint32_t v : w->triangles[t].v) {
            if (v >= w->vertex_count)
                continue;
            const int32_t p[3] = {w->positions[v].x, w->positions[v].y, w->positions[v].z};
            for (int k = 0; k < 3; k++) {
                ch->min[k] = p[k] < ch->min[k] ? p[k] : ch->min[k];
                ch->max[k] = p[k] > ch->max[k] ? p[k] : ch->max[k];
            }
        }
}

// Splits each brush's three detail levels into chunks of at most BRUSH_CHUNK_TRIS triangles, each
// with its own box. It then refits each brush box from its level-0 chunks and each node box from
// its brushes or children. The node refit depends on the preorder layout that octree_build emits.
void world_build_brush_chunks(world_compiled* w)
{
    if (!w->brush_count)
        return;
    uint32_t total = 0;
    for (int b = 0; b < w->brush_count; b++) {
        // This count pass makes the same choices as the fill below: level-0 fallback to the base
        // range and sharing by chunk_same. Total is therefore exactly the number of chunks
        // written.
        total += chunks_of(w->lod_count[b][0] ? w->lod_count[b][0] : w->base_count[b]);
        if (!chunk_same(w, b, 1, 0))
            total += chunks_of(w->lod_count[b][1]);
        if (!chunk_same(w, b, 2, 1))
            total += chunks_of(w->lod_count[b][2]);
    }
    // When there would be no chunks or no geometry to box, any existing chunks are left in place.
    if (!total || !w->triangle_count || !w->vertex_count)
        return;
    free(w->chunks);
    w->chunks = (brush_chunk*)calloc(total, sizeof(brush_chunk));
    if (!w->chunks)
        return;
    w->chunk_count = total;
    uint32_t at = 0;
    for (int b = 0; b < w->brush_count; b++) {
        for (int l = 0; l < 3; l++) {
            uint32_t first = w->lod_first[b][l], count = w->lod_count[b][l];
            // An empty level 0 is drawn from the brush's base range instead.
            if (l == 0 && count == 0) {
                first = w->base_first[b];
                count = w->base_count[b];
            }
            // chunk_same compares the raw lod ranges. So an empty level 1 with the same first as
            // an empty level 0 shares level 0's base chunks.
            if (l > 0 && chunk_same(w, b, l, l - 1)) {
                w->lod_chunk_first[b][l] = w->lod_chunk_first[b][l - 1];
                w->lod_chunk_count[b][l] = w->lod_chunk_count[b][l - 1];
                continue;
            }
            // An empty level gets no chunks. Its first of 0 has meaning only together with the
            // count of 0.
            if (count == 0) {
                w->lod_chunk_first[b][l] = 0;
                w->lod_chunk_count[b][l] = 0;
                if (l == 0) {
                    w->base_chunk_first[b] = 0;
                    w->base_chunk_count[b] = 0;
                }
                continue;
            }
            uint32_t n = chunks_of(count);
            w->lod_chunk_first[b][l] = at;
            w->lod_chunk_count[b][l] = (uint16_t)n;
            int32_t umn[3] = {INT32_MAX, INT32_MAX, INT32_MAX}, umx[3] = {INT32_MIN, INT32_MIN, INT32_MIN};
            for (uint32_t j = 0; j < n; j++) {
                brush_chunk* ch = &w->chunks[at++];
                ch->first = first + j * BRUSH_CHUNK_TRIS;
                // Every chunk but the last is full. count = 2*BRUSH_CHUNK_TRIS + 5 gives 3 chunks,
                // and the last one holds 5 triangles.
                ch->count = (uint16_t)(j + 1 < n ? BRUSH_CHUNK_TRIS : count - j * BRUSH_CHUNK_TRIS);
                chunk_box(w, ch);
                octree_union(umn, umx, ch->min, ch->max, umn, umx);
            }
            // Level 0's chunks also serve as the base chunks, and their union replaces the brush
            // box whenever any vertex was found.
            if (l == 0) {
                w->base_chunk_first[b] = w->lod_chunk_first[b][0];
                w->base_chunk_count[b] = w->lod_chunk_count[b][0];
                if (umn[0] <= umx[0]) {
                    memcpy(w->brush_min[b], umn, sizeof umn);
                    memcpy(w->brush_max[b], umx, sizeof umx);
                    // A box less than 4096 tall on y is raised to exactly 4096 above its minimum,
                    // so it is never flat.
                    if ((int64_t)umx[1] - umn[1] < 4096)
                        w->brush_max[b][1] = umn[1] + 4096;
                }
            }
        }
    }
    // Going down from the last index visits every child before its parent, because preorder puts
    // children after parents. A node whose sources yield no box keeps its old box.
    for (uint32_t i = w->node_count; i-- > 0;) {
        octree_node* n = &w->nodes[i];
        int32_t umn[3] = {INT32_MAX, INT32_MAX, INT32_MAX}, umx[3] = {INT32_MIN, INT32_MIN, INT32_MIN};
        if (n->child_count == 0) {
            for (uint32_t r = n->first_ref; r < (uint32_t)n->first_ref + n->ref_count; r++)
                if (r < w->brush_ref_count && w->brush_refs[r] < w->brush_count)
                    octree_union(umn, umx, w->brush_min[w->brush_refs[r]], w->brush_max[w->brush_refs[r]], umn, umx);
        } else {
            for (int c = 0; c < n->child_count && c < 8; c++)
                if (n->children[c] < w->node_count)
                    octree_union(umn, umx, w->nodes[n->children[c]].min, w->nodes[n->children[c]].max, umn, umx);
        }
        if (umn[0] <= umx[0]) {
            memcpy(n->min, umn, sizeof umn);
            memcpy(n->max, umx, sizeof umx);
            octree_centre(n);
        }
    }
}
