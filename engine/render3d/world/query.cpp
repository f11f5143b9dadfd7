// query.cpp -- sphere, swept-sphere and ray queries against the compiled world's triangles.
// One walk over the octree (subtrees skipped by their skip index) and the brushes it names
// narrows the candidates by boxes before the exact triangle tests. The world may have come
// from a cache file, so every index it hands the walk is checked before use: a bad one is
// passed over, never followed.
#include "engine/render3d/world/query.h"

#include "engine/render3d/world/compiled.h"

enum query_kind { QUERY_SPHERE, QUERY_SWEPT, QUERY_RAY };

// Holds the state of one walk: the query shape, its box, the caller's contact buffer and the ray's
// nearest hit. tested has one bit per brush, so a brush named by several nodes is tested only
// once.
struct query_state {
    query_kind kind;
    vec3 a, b;                 // sphere centre, or swept start and end, or ray origin and direction
    int32_t radius;
    int64_t lo[3], hi[3];      // query box, wide so centre +- radius never wraps
    geom_contact* contacts;
    int32_t capacity;
    int32_t count;
    int32_t best;              // ray: nearest t so far, the limit at first
    vec3 normal;
    int hit;
    uint32_t tested[WORLD_MAX_BRUSHES / 32];
};

// Only the sphere kinds stop early, once the buffer is full. A ray has to see every candidate to
// find its nearest hit.
static int query_full(const query_state* q)
{
    return q->kind != QUERY_RAY && q->count >= q->capacity;
}

// For a ray, a box passes when the ray meets it before the current best t, so boxes beyond the
// nearest hit drop out. For spheres it is an overlap test against the query box, inclusive at the
// edges.
static int query_box(const query_state* q, const int32_t* lo, const int32_t* hi)
{
    if (q->kind == QUERY_RAY) {
        vec3 bmin = {lo[0], lo[1], lo[2]};
        vec3 bmax = {hi[0], hi[1], hi[2]};
        return geom_ray_box(&q->a, &q->b, &bmin, &bmax, q->best, nullptr);
    }
    for (int k = 0; k < 3; k++)
        if (hi[k] < q->lo[k] || lo[k] > q->hi[k])
            return 0;
    return 1;
}

static void query_triangle(const world_compiled* w, query_state* q, uint32_t tri)
{
    // Indices beyond the triangle or vertex arrays are passed over rather than read.
    if (tri >= w->triangle_count)
        return;
    const world_triangle* t = &w->triangles[tri];
    if (t->v[0] >= w->vertex_count || t->v[1] >= w->vertex_count || t->v[2] >= w->vertex_count)
        return;
    vec3 c[3];
    for (int k = 0; k < 3; k++) {
        const vec4* p = &w->positions[t->v[k]];
        c[k] = {p->x, p->y, p->z};
    }
    if (q->kind == QUERY_RAY) {
        int32_t hit_t;
        vec3 n;
        // A ray hit replaces the old one only when it is strictly nearer, so among equal t values
        // the first one found stands.
        if (geom_ray_tri(&q->a, &q->b, q->best, &c[0], &c[1], &c[2], &hit_t, &n) && hit_t < q->best) {
            q->best = hit_t;
            q->normal = n;
            q->hit = 1;
        }
        return;
    }
    int32_t lo[3], hi[3];
    for (int k = 0; k < 3; k++) {
        const int32_t* v0 = &c[0].x;
        const int32_t* v1 = &c[1].x;
        const int32_t* v2 = &c[2].x;
        lo[k] = v0[k] < v1[k] ? v0[k] : v1[k];
        hi[k] = v0[k] > v1[k] ? v0[k] : v1[k];
        lo[k] = v2[k] < lo[k] ? v2[k] : lo[k];
        hi[k] = v2[k] > hi[k] ? v2[k] : hi[k];
    }
    // The triangle's own box is tested before the exact sphere test, which is the costlier of the
    // two.
    if (!query_box(q, lo, hi))
        return;
    // Each caller stops once query_full holds, so slot count is inside the buffer here.
    geom_contact* out = &q->contacts[q->count];
    int found = q->kind == QUERY_SPHERE
                    ? geom_sphere_tri(&q->a, q->radius, &c[0], &c[1], &c[2], out)
                    : geom_swept_sphere_tri(&q->a, &q->b, q->radius, &c[0], &c[1], &c[2], out);
    q->count += found;
}

// Triangles first..first+count of the flat array, stopping early when the contacts are full.
static void query_range(const world_compiled* w, query_state* q, uint32_t first, uint32_t count)
{
    // k is 64-bit, so first + count cannot wrap around.
    for (uint64_t k = first; k < (uint64_t)first + count && !query_full(q); k++) {
        if (k >= w->triangle_count)
            return;
        query_triangle(w, q, (uint32_t)k);
    }
}

// Tests a brush once per query: first its box, then each chunk's box, then the triangles. A brush
// with no chunks falls back to its base range.
static void query_brush(const world_compiled* w, query_state* q, uint32_t brush)
{
    if (brush >= w->brush_count || brush >= (uint32_t)WORLD_MAX_BRUSHES)
        return;
    uint32_t bit = 1u << (brush & 31);
    if (q->tested[brush >> 5] & bit)
        return;
    // The brush is marked before its box test, so a brush whose box misses is not tried again from
    // another node.
    q->tested[brush >> 5] |= bit;
    if (!query_box(q, w->brush_min[brush], w->brush_max[brush]))
        return;
    if (!w->chunks || w->base_chunk_count[brush] == 0) {
        query_range(w, q, w->base_first[brush], w->base_count[brush]);
        return;
    }
    uint64_t first = w->base_chunk_first[brush];
    uint64_t end = first + w->base_chunk_count[brush];
    for (uint64_t k = first; k < end && !query_full(q); k++) {
        if (k >= w->chunk_count)
            return;
        const brush_chunk* ch = &w->chunks[k];
        if (ch->count == 0 || !query_box(q, ch->min, ch->max))
            continue;
        query_range(w, q, ch->first, ch->count);
    }
}

// Flat walk in preorder. A node whose box misses jumps to its skip index, past its whole subtree.
// A node that passes has its brush refs and listed triangles tested, then the walk steps to the
// next index, which is its first child if it has any.
static void query_walk(const world_compiled* w, query_state* q)
{
    uint32_t i = 0;
    while (i < w->node_count && !query_full(q)) {
        const octree_node* node = &w->nodes[i];
        if (!query_box(q, node->min, node->max)) {
            // A skip index that does not lead forward would walk in circles.
            i = node->skip > i ? node->skip : i + 1;
            continue;
        }
        if (w->brush_refs) {
            uint32_t end = (uint32_t)node->first_ref + node->ref_count;
            for (uint32_t r = node->first_ref; r < end && r < w->brush_ref_count && !query_full(q); r++)
                query_brush(w, q, w->brush_refs[r]);
        }
        if (w->node_tris) {
            uint64_t end = (uint64_t)node->tri_first + node->tri_count;
            for (uint64_t k = node->tri_first; k < end && k < w->node_tri_count && !query_full(q); k++)
                query_triangle(w, q, w->node_tris[k]);
        }
        i++;
    }
}

static int query_usable(const world_compiled* w)
{
    return w && w->ready && w->node_count > 0 && w->nodes && w->triangles && w->positions;
}

// For the sphere kinds, the box covers both points widened by the radius; for a plain sphere both
// points are the centre. Start (0,0,0), end (10,0,0) and radius 2 give x from -2 to 12.
static void query_start(query_state* q, query_kind kind, const vec3* a, const vec3* b, int32_t radius)
{
    *q = {};
    q->kind = kind;
    q->a = *a;
    q->b = b ? *b : *a;
    q->radius = radius;
    // A ray leaves lo and hi at zero; query_box does not use them for rays.
    if (kind == QUERY_RAY)
        return;
    const int32_t* pa = &q->a.x;
    const int32_t* pb = &q->b.x;
    for (int k = 0; k < 3; k++) {
        int64_t lo = pa[k] < pb[k] ? pa[k] : pb[k];
        int64_t hi = pa[k] > pb[k] ? pa[k] : pb[k];
        q->lo[k] = lo - radius;
        q->hi[k] = hi + radius;
    }
}

static int query_spheres(const world_compiled* world, query_kind kind, const vec3* a, const vec3* b,
                         int32_t radius, geom_contact* contacts, int32_t capacity)
{
    // b is required here, but both public callers pass a non-null pointer for it.
    if (!query_usable(world) || capacity <= 0 || !contacts || !a || !b)
        return 0;
    query_state q;
    query_start(&q, kind, a, b, radius);
    q.contacts = contacts;
    q.capacity = capacity;
    query_walk(world, &q);
    return q.count;
}

int world_collide_sphere(const world_compiled* world, const vec3* centre, int32_t radius,
                         geom_contact* contacts, int32_t capacity)
{
    return query_spheres(world, QUERY_SPHERE, centre, centre, radius, contacts, capacity);
}

int world_collide_swept(const world_compiled* world, const vec3* start, const vec3* end,
                        int32_t radius, geom_contact* contacts, int32_t capacity)
{
    return query_spheres(world, QUERY_SWEPT, start, end, radius, contacts, capacity);
}

int world_raycast(const world_compiled* world, const vec3* origin, const vec3* dir, int32_t limit,
                  int32_t* t, vec3* normal)
{
    if (!query_usable(world) || limit <= 0 || !origin || !dir)
        return 0;
    query_state q;
    query_start(&q, QUERY_RAY, origin, dir, 0);
    // best starts at limit, so only hits before limit count, and each hit tightens the bound for
    // the boxes tested after it.
    q.best = limit;
    query_walk(world, &q);
    if (!q.hit)
        return 0;
    if (t)
        *t = q.best;
    if (normal)
        *normal = q.normal;
    return 1;
}
