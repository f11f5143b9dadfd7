// render.cpp -- the compiled world's static geometry for one camera: sun relight of the
// vertices, the six-plane frustum, the front-to-back octree walk and the brush draw that picks
// a detail level and culls the brush's chunks before handing triangles to the drawer.
#include "engine/render3d/world/render.h"

#include <cstring>

#include "engine/core/engine.h"
#include "engine/core/timer.h"
#include "engine/math/fixed.h"
#include "engine/render3d/raster/tri.h"
#include "engine/render3d/sky/tod.h"
#include "engine/render3d/target.h"
#include "engine/render3d/world/build.h"
#include "engine/render3d/world/compiled.h"
#include "engine/render3d/world/scene.h"
#include "engine/render3d/world/wtri.h"
#include "engine/video/camera.h"

// A leaf's pending siblings: at most seven per level above it, plus the node in hand.
constexpr int OCTREE_WALK_STACK = OCTREE_MAX_DEPTH * 7 + 1;

// world_render relights when the current angle has moved more than this from lit_angle, in either
// direction.
constexpr int32_t RELIGHT_STEP = 256;            // sun angle change that relights
constexpr int32_t SUN_FULL = 13106;              // cosine just above 0.2: full strength
constexpr int32_t SUN_FIFTH = 13107;             // 0.2
constexpr int32_t SUN_HORIZON = 10;
constexpr uint64_t LOD2_DIST_SQ = 36ULL * FX_ONE;  // beyond 6.0
constexpr uint64_t LOD1_DIST_SQ = 16ULL * FX_ONE;  // beyond 4.0
constexpr int32_t FRUSTUM_NEAR_MIN = 8192;       // corners at 0.125 when near is not above 0
constexpr int32_t FRUSTUM_FAR_MAX = 64 * FX_ONE;

// Counters accumulated by every draw until world_render_stats_reset; world_render_stats_get
// returns a copy.
static world_render_stats render_stats;

void world_render_stats_reset() { render_stats = world_render_stats{}; }

world_render_stats world_render_stats_get() { return render_stats; }

static vec3 render_add_scaled(const vec3& p, const vec3& v, int32_t s)
{
    return vec3{p.x + tri_mul(v.x, s), p.y + tri_mul(v.y, s), p.z + tri_mul(v.z, s)};
}

// Squared distance (16.16, shifted back by 16) from the point to a box, 0 on axes where the
// point lies within it; a point as the box gives the distance between two points. The sum
// wraps in 64 bits for points the coordinates cannot hold apart.
static uint64_t render_dist_sq(const int32_t p[3], const int32_t mn[3], const int32_t mx[3])
{
    uint64_t sum = 0;
    for (int k = 0; k < 3; k++) {
        uint64_t d = 0;
        if (p[k] < mn[k])
            d = (uint64_t)((int64_t)mn[k] - p[k]);
        else if (p[k] > mx[k])
            d = (uint64_t)((int64_t)p[k] - mx[k]);
        sum += d * d;
    }
    // Example: a point 3 units outside the box on x gives d = 3<<16 and d*d = 9<<32, which the
    // shift brings to 9<<16, that is 9.0.
    return sum >> 16;
}

static void render_plane(int32_t plane[4], const vec3& n, int32_t d)
{
    plane[0] = n.x;
    plane[1] = n.y;
    plane[2] = n.z;
    plane[3] = d;
}

// A side plane through the eye: normal normalise(slope x F + sign x side).
static void render_side_plane(int32_t plane[4], const vec3& f, const vec3& side, int32_t slope,
                              int sign, const vec3& eye)
{
    vec3 sum = {tri_mul(f.x, slope) + sign * side.x, tri_mul(f.y, slope) + sign * side.y,
                tri_mul(f.z, slope) + sign * side.z};
    vec3 n;
    vec3_normalize(&sum, &n);
    // d is chosen so the eye lies on the plane. Points on the inner side then give n.x + d >= 0.
    render_plane(plane, n, -vec3_dot(&n, &eye));
}

// Builds six planes with inward normals, so a point is inside when n.x + d >= 0 for every plane.
// It also builds a world-axis box around the frustum's eight corners, used as a quick first
// reject. A null camera or out leaves out untouched.
void frustum_build(const engine_camera* camera, world_frustum* out)
{
    if (!camera || !out)
        return;
    const vec3 p = {camera->position.x, camera->position.y, camera->position.z};
    const vec3& f = camera->forward;
    const vec3& r = camera->right;
    const vec3& u = camera->up;
    const int32_t k = camera->zoom;      // horizontal view slope
    const int32_t a = camera->aspect;    // vertical view slope
    vec3 near_point = render_add_scaled(p, f, camera->near);
    render_plane(out->plane[FRUSTUM_NEAR], f, -vec3_dot(&f, &near_point));
    vec3 far_point = render_add_scaled(p, f, camera->far);
    // The far plane faces back toward the eye, so points nearer than far give positive values.
    render_plane(out->plane[FRUSTUM_FAR], vec3{-f.x, -f.y, -f.z}, vec3_dot(&f, &far_point));
    render_side_plane(out->plane[FRUSTUM_LEFT], f, r, k, 1, p);
    render_side_plane(out->plane[FRUSTUM_RIGHT], f, r, k, -1, p);
    render_side_plane(out->plane[FRUSTUM_BOTTOM], f, u, a, 1, p);
    render_side_plane(out->plane[FRUSTUM_TOP], f, u, a, -1, p);

    // The corner distances are the near value (FRUSTUM_NEAR_MIN when near is not positive) and the
    // far value, clamped to 1..FRUSTUM_FAR_MAX.
    const int32_t d0 = camera->near > 0 ? camera->near : FRUSTUM_NEAR_MIN;
    const int32_t d1 = camera->far >= 1 && camera->far <= FRUSTUM_FAR_MAX ? camera->far : FRUSTUM_FAR_MAX;
    for (int k3 = 0; k3 < 3; k3++) {
        out->box_min[k3] = INT32_MAX;
        out->box_max[k3] = INT32_MIN;
    }
    const int32_t dist[2] = {d0, d1};
    for (int32_t d : dist) {
        vec3 c = render_add_scaled(p, f, d);
        // Half-width and half-height of the cross-section at distance d, taken from the view
        // slopes. A slope of 1.0 at distance 4.0 puts the corners 4 units to either side.
        const int32_t w = tri_mul(k, d), h = tri_mul(a, d);
        const int32_t across[2] = {-w, w}, down[2] = {-h, h};
        for (int32_t wx : across)
            for (int32_t hy : down) {
                vec3 corner = render_add_scaled(render_add_scaled(c, r, wx), u, hy);
                const int32_t xyz[3] = {corner.x, corner.y, corner.z};
                for (int k3 = 0; k3 < 3; k3++) {
                    out->box_min[k3] = xyz[k3] < out->box_min[k3] ? xyz[k3] : out->box_min[k3];
                    out->box_max[k3] = xyz[k3] > out->box_max[k3] ? xyz[k3] : out->box_max[k3];
                }
            }
    }
}

// For each plane, sets one bit per axis where the normal component is positive.
// frustum_box_visible uses these bits to pick the box corner that lies farthest along the normal.
void frustum_plane_masks(const world_frustum* frustum, uint8_t masks[FRUSTUM_PLANES])
{
    for (int i = 0; i < FRUSTUM_PLANES; i++)
        masks[i] = (uint8_t)((frustum->plane[i][0] > 0) | (frustum->plane[i][1] > 0) << 1 |
                             (frustum->plane[i][2] > 0) << 2);
}

// Conservative test: returns 0 only when the box lies outside the frustum box on x or z, or
// entirely behind some plane. A null frustum passes every box, and null masks skip the plane
// tests.
int frustum_box_visible(const world_frustum* frustum, const uint8_t* masks, const int32_t mn[3],
                        const int32_t mx[3])
{
    if (!frustum)
        return 1;
    // The box stage runs only when the stored frustum box is non-empty on x; y is never compared
    // in this stage.
    if (frustum->box_max[0] > frustum->box_min[0] &&
        (mx[0] < frustum->box_min[0] || mn[0] > frustum->box_max[0] ||
         mx[2] < frustum->box_min[2] || mn[2] > frustum->box_max[2]))
        return 0;
    if (!masks)
        return 1;
    for (int i = 0; i < FRUSTUM_PLANES; i++) {
        const int32_t* pl = frustum->plane[i];
        uint8_t m = masks[i];
        // The sum wraps in 32 bits, as the products are kept to their low 32 bits.
        uint32_t s = (uint32_t)tri_mul(pl[0], m & 1 ? mx[0] : mn[0]) +
                     (uint32_t)tri_mul(pl[1], m & 2 ? mx[1] : mn[1]) +
                     (uint32_t)tri_mul(pl[2], m & 4 ? mx[2] : mn[2]) + (uint32_t)pl[3];
        // Even the box corner farthest inside this plane is behind it, so the whole box is.
        if ((int32_t)s < 0)
            return 0;
    }
    return 1;
}

// Recomputes per-vertex sun light for the angle, or zeroes it when time of day is off. It then
// calls world_draw_lights_relit and records the angle and mode, which world_render checks to
// decide when to relight.
void world_relight(world_compiled* w, int32_t angle)
{
    if (!w || !w->vertex_sun_light || !w->vertex_normals)
        return;
    w->lit_tod_enabled = tod_is_enabled();
    if (!w->lit_tod_enabled) {
        memset(w->vertex_sun_light, 0, (size_t)w->vertex_count * sizeof *w->vertex_sun_light);
    } else {
        int32_t c = fx_cos(angle), s = fx_sin(angle);
        int32_t dx, dy, strength;
        if (c >= -SUN_HORIZON) {
            dx = -s;
            dy = c;
            strength = 31 * FX_ONE;
            if (c > SUN_HORIZON && c <= SUN_FULL)
                strength = 31 * fx_sdiv(c, SUN_FIFTH);
        } else {
            // Below the horizon the moon lights from the opposite side, weaker.
            dx = s;
            dy = -c;
            // Moonlight ramps the same way, but up to 5 units.
            strength = c < -SUN_FULL ? 5 * FX_ONE : 5 * fx_sdiv(-c, SUN_FIFTH);
        }
        // The strength never drops below one unit.
        if (strength < FX_ONE)
            strength = FX_ONE;
        for (uint32_t i = 0; i < w->vertex_count; i++) {
            const vec3& n = w->vertex_normals[i];
            // Only the x and y parts of the normal enter, because the light direction lies in the
            // x-y plane. Faces turned away from the light (t <= 0) get 0.
            int32_t t = tri_mul(n.x, dx) + tri_mul(n.y, dy);
            w->vertex_sun_light[i] = t <= 0 ? 0 : tri_mul(t, strength) >> 16;
        }
    }
    world_draw_lights_relit(w);
    w->lit_angle = angle;
    w->lit = 1;
}

void world_render(world_compiled* w, const engine_camera* camera, render_target* target,
                  int32_t light_count, const scene_light* lights, const clip_span_buffer* clip)
{
    // Nothing is drawn, or relit, until the world is ready and has nodes.
    if (!w || !w->ready || !w->node_count || !camera)
        return;
    int32_t angle = engine_tod_get_angle();
    int32_t enabled = tod_is_enabled();
    // The difference is taken in 64 bits so that widely separated angles cannot wrap.
    int64_t moved = (int64_t)angle - w->lit_angle;
    // Relights when never lit before, when time of day was switched, or when the angle has moved
    // past RELIGHT_STEP since the last light.
    if (!w->lit || enabled != w->lit_tod_enabled || moved > RELIGHT_STEP || moved < -RELIGHT_STEP)
        world_relight(w, angle);
    world_frustum frustum;
    frustum_build(camera, &frustum);
    if (w->ready && w->node_count)
        world_draw_octree(w, camera, target, light_count, lights, clip, &frustum);
}

// Overlap test of the light's cube, which reaches radius whole units (scaled by FX_ONE) from its
// position, against the box.
static int render_light_touches(const scene_light* l, const int32_t mn[3], const int32_t mx[3])
{
    const int32_t at[3] = {l->position.x, l->position.y, l->position.z};
    int64_t r = (int64_t)l->radius * FX_ONE;
    for (int k = 0; k < 3; k++)
        if (at[k] + r < mn[k] || at[k] - r > mx[k])
            return 0;
    return 1;
}

// The caller's lights that touch the box, at most WORLD_LOCAL_LIGHTS; the caller's own list
// when it has none to give.
static int render_local_lights(int32_t count, const scene_light* lights, const int32_t mn[3],
                               const int32_t mx[3], scene_light* local, const scene_light** out)
{
    if (count <= 0 || !lights) {
        *out = lights;
        return count;
    }
    int n = 0;
    // Once WORLD_LOCAL_LIGHTS have matched, later lights are not looked at; earlier lights in the
    // caller's list win.
    for (int32_t i = 0; i < count && n < WORLD_LOCAL_LIGHTS; i++)
        if (render_light_touches(&lights[i], mn, mx))
            local[n++] = lights[i];
    *out = local;
    return n;
}

// Triangles first..first + count - 1; any beyond the world's triangles are left out.
static void render_tri_range(world_compiled* w, uint32_t first, uint32_t count,
                             const engine_camera* camera, render_target* target, int32_t light_count,
                             const scene_light* lights, const clip_span_buffer* clip)
{
    // The end is taken in 64 bits and clamped to the triangle count; if the world has no
    // triangles, nothing is drawn.
    uint64_t end = (uint64_t)first + count;
    if (end > w->triangle_count || !w->triangles)
        end = w->triangles ? w->triangle_count : 0;
    if (end <= first)
        return;
    world_draw_range(w, first, (uint32_t)end, camera, &target->pixels, light_count, lights, clip);
    render_stats.triangles += (uint32_t)(end - first);
}

// The brush drawn through the chunks of its level (or of its base range); 0 when it has no
// chunks and takes the plain triangle ranges instead.
static int render_brush_chunks(world_compiled* w, uint32_t b, int level,
                               const engine_camera* camera, render_target* target,
                               int32_t light_count, const scene_light* lights,
                               const clip_span_buffer* clip, const world_frustum* frustum,
                               const uint8_t* masks)
{
    uint32_t first = w->lod_chunk_first[b][level], count = w->lod_chunk_count[b][level];
    if (count == 0) {
        if (w->base_chunk_count[b] == 0)
            return 0;
        // A coarser level cut differently from the base draws its own range, unculled.
        if (level != 0 && w->lod_count[b][level] != 0 && w->lod_count[b][level] != w->base_count[b]) {
            render_tri_range(w, w->lod_first[b][level], w->lod_count[b][level], camera, target,
                             light_count, lights, clip);
            return 1;
        }
        // Otherwise the level is drawn through the base chunks.
        first = w->base_chunk_first[b];
        count = w->base_chunk_count[b];
    }
    uint64_t end = (uint64_t)first + count;
    if (end > w->chunk_count)
        end = w->chunk_count;
    // Each chunk is culled against the full frustum before its triangles are drawn.
    for (uint64_t c = first; c < end; c++) {
        const brush_chunk* ch = &w->chunks[c];
        if (frustum_box_visible(frustum, masks, ch->min, ch->max))
            render_tri_range(w, ch->first, ch->count, camera, target, light_count, lights, clip);
    }
    return 1;
}

// Draws one brush. It picks the lights that touch the brush and chooses a level from the
// eye-to-box distance: 0 within 4 units, 1 beyond 4, 2 beyond 6. It draws through chunks when both
// a frustum and chunks exist, and otherwise draws the level's range or the base range. The brush
// index is taken modulo 65536.
void world_draw_brush(world_compiled* w, int32_t brush, const engine_camera* camera,
                      render_target* target, int32_t light_count, const scene_light* lights,
                      const clip_span_buffer* clip, const world_frustum* frustum,
                      const uint8_t* masks)
{
    uint32_t b = (uint16_t)brush;
    if (!w || !camera || !target || b >= w->brush_count || b >= (uint32_t)WORLD_MAX_BRUSHES)
        return;
    const int32_t* mn = w->brush_min[b];
    const int32_t* mx = w->brush_max[b];
    // masks is null here, so only the frustum's x/z box stage runs; the octree walk applies the
    // plane test before calling.
    if (!frustum_box_visible(frustum, nullptr, mn, mx))
        return;
    render_stats.brushes++;
    scene_light local[WORLD_LOCAL_LIGHTS];
    const scene_light* use = nullptr;
    int32_t use_count = render_local_lights(light_count, lights, mn, mx, local, &use);

    const int32_t eye[3] = {camera->position.x, camera->position.y, camera->position.z};
    uint64_t dist = render_dist_sq(eye, mn, mx);
    // An eye inside the box has distance 0 and always gets level 0.
    int level = dist > LOD2_DIST_SQ ? 2 : (dist > LOD1_DIST_SQ ? 1 : 0);

    if (frustum && w->chunks &&
        render_brush_chunks(w, b, level, camera, target, use_count, use, clip, frustum, masks))
        return;
    if (w->lod_count[b][level])
        render_tri_range(w, w->lod_first[b][level], w->lod_count[b][level], camera, target,
                         use_count, use, clip);
    else
        render_tri_range(w, w->base_first[b], w->base_count[b], camera, target, use_count, use,
                         clip);
}

// Inner node: its valid children into the stack from slot top upward, the farthest first; the
// slot of the nearest written, or -1 when it has none. Children are stored after their parent,
// so a child index not above the parent's (a loop) or past the nodes is left out.
static int render_push_children(const world_compiled* w, uint32_t index, const int32_t eye[3],
                                uint32_t* stack, int top)
{
    const octree_node* n = &w->nodes[index];
    uint32_t child[8];
    uint64_t dist[8];
    int count = 0;
    for (int c = 0; c < n->child_count && c < 8; c++) {
        uint32_t ci = n->children[c];
        if (ci <= index || ci >= w->node_count)
            continue;
        const int32_t* centre = w->nodes[ci].centre;
        uint64_t d = render_dist_sq(eye, centre, centre);
        // Insertion by descending distance; a child moves ahead only past a strictly smaller one.
        int at = count;
        while (at > 0 && dist[at - 1] < d) {
            dist[at] = dist[at - 1];
            child[at] = child[at - 1];
            at--;
        }
        dist[at] = d;
        child[at] = ci;
        count++;
    }
    // The nearest child is written last, on top, so the walk handles it next.
    int last = -1;
    for (int i = 0; i < count && top + i < OCTREE_WALK_STACK; i++) {
        stack[top + i] = child[i];
        last = top + i;
    }
    return last;
}

// Depth-first, nearest-first walk. A visible inner node is replaced on the stack by its children
// and the nearest one is taken next. A visible leaf draws its brushes and its listed triangles. A
// node that is hidden, or has no usable children, is popped.
void world_draw_octree(world_compiled* w, const engine_camera* camera, render_target* target,
                       int32_t light_count, const scene_light* lights,
                       const clip_span_buffer* clip, const world_frustum* frustum)
{
    if (!w || !w->nodes || !w->node_count || !camera || !target || !frustum)
        return;
    // The frame counter serves as the draw mark: a brush stamped with it this frame is skipped, so
    // a brush shared by several leaves is drawn only once.
    const int32_t stamp = engine_timer()->frames;
    uint8_t masks[FRUSTUM_PLANES];
    frustum_plane_masks(frustum, masks);
    const int32_t eye[3] = {camera->position.x, camera->position.y, camera->position.z};
    uint32_t stack[OCTREE_WALK_STACK];
    int top = 0;
    stack[0] = 0;
    for (;;) {
        const uint32_t index = stack[top];
        const octree_node* n = &w->nodes[index];
        if (frustum_box_visible(frustum, masks, n->min, n->max)) {
            render_stats.nodes++;
            if (n->child_count) {
                // The children overwrite the parent's own slot, which is no longer needed.
                int next = render_push_children(w, index, eye, stack, top);
                if (next >= 0) {
                    top = next;
                    continue;
                }
            } else {
                uint64_t end = (uint64_t)n->first_ref + n->ref_count;
                if (end > w->brush_ref_count)
                    end = w->brush_ref_count;
                if (!w->brush_refs)
                    end = 0;
                for (uint64_t r = n->first_ref; r < end; r++) {
                    uint32_t b = w->brush_refs[r];
                    if (b >= w->brush_count || w->brushes[b].draw_stamp == stamp)
                        continue;
                    // The stamp is set before the cull, so a brush that fails the frustum test is
                    // not retested from another leaf in the same frame.
                    w->brushes[b].draw_stamp = stamp;
                    if (frustum_box_visible(frustum, masks, w->brush_min[b], w->brush_max[b]))
                        world_draw_brush(w, (int32_t)b, camera, target, light_count, lights, clip,
                                         frustum, masks);
                }
                if (n->tri_count && w->node_tris && w->triangles) {
                    scene_light local[WORLD_LOCAL_LIGHTS];
                    const scene_light* use = nullptr;
                    int32_t use_count = render_local_lights(light_count, lights, n->min, n->max,
                                                            local, &use);
                    uint64_t tend = (uint64_t)n->tri_first + n->tri_count;
                    if (tend > w->node_tri_count)
                        tend = w->node_tri_count;
                    // Listed triangles are drawn one at a time, and each index is checked against
                    // the triangle count first.
                    for (uint64_t e = n->tri_first; e < tend; e++)
                        if (w->node_tris[e] < w->triangle_count)
                            render_tri_range(w, w->node_tris[e], 1, camera, target, use_count,
                                             use, clip);
                }
            }
        }
        // Popping slot 0 means the stack is empty and the walk is done.
        if (top == 0)
            return;
        top--;
    }
}
