// tri.h -- the textured-triangle rasteriser: screen-space corners, the per-triangle set-up
// record, and the draw entry points that choose the fast path or the span driver.
#pragma once
#include <cstdint>

#include "engine/math/vecmat.h"

struct clip_span_buffer;
struct engine_camera;
struct span_surface;

constexpr int TRI_LAYERS = 8;
constexpr uint32_t TRI_FAST_MAX_SHIFT = 8;   // largest texture side of the fast path: 256

struct tri_vertex {
    int32_t x, y;                       // screen column and row, 16.16
    int32_t u, v;                       // texels, for affine mapping
    int32_t uw, vw;                     // u and v times w, for perspective mapping
    int32_t w;                          // inverse depth: larger is nearer
    int32_t blend_uw, blend_vw;         // terrain: blend-map coordinates times w
    int32_t layer_uw[TRI_LAYERS - 1];   // terrain: layers 1..7, texels times w
    int32_t layer_vw[TRI_LAYERS - 1];
    int32_t light;                      // darkness level, whole part 0..31
    int32_t spec;                       // highlight level
    uint8_t colour_class;               // 0..4
    uint8_t roughness;
    uint8_t metalness;
};

// Interpolants in their fixed order.
enum { TRI_U = 0, TRI_V = 1, TRI_UW = 2, TRI_VW = 3, TRI_W = 4, TRI_LIGHT = 5, TRI_SPEC = 6,
       TRI_ATTRS = 7 };
// Edges: top to mid, top to bottom, mid to bottom.
enum { TRI_EDGE_SHORT_UPPER = 0, TRI_EDGE_LONG = 1, TRI_EDGE_SHORT_LOWER = 2 };

struct tri_gradients {
    const tri_vertex* top;
    const tri_vertex* mid;
    const tri_vertex* bot;
    int32_t attr[TRI_ATTRS][3];     // each interpolant at top, mid, bottom
    int32_t edge_x[3];
    int32_t edge_uv[3][2];
    int32_t edge_attr[3][5];        // uw, vw, w, light, spec
    int32_t ddx[TRI_ATTRS];
    int32_t row_first;
    int32_t row_end;
    int32_t row_mid;
    int32_t tex_mask;
    int32_t tex_shift;
    uint8_t colour_class;
    uint8_t roughness;
    uint8_t metalness;
};

// Sorts, culls and computes edges, gradients, rows and texture addressing; 1 when there is
// something to draw. clip_top and clip_bottom are rows in 16.16.
int tri_setup(tri_gradients* g, const tri_vertex* a, const tri_vertex* b, const tri_vertex* c,
              int32_t tex_size, int32_t tex_shift, int32_t clip_top, int32_t clip_bottom);

// The 16.16 product: 64-bit product shifted right by 16, low 32 bits kept.
static inline int32_t tri_mul(int64_t a, int64_t b)
{
    // Bits 16..47 of the product: its low 64 bits hold them whatever the high ones are.
    return (int32_t)(uint32_t)(((uint64_t)a * (uint64_t)b) >> 16);
}

// A row walker over a set-up record: the long edge and the short edge with the switch at the
// middle corner, each carrying x and the seven interpolants. Only x is stepped row by row; an
// interpolant is taken at the edge's first row and met again on a row by adding its step times
// the rows walked, which wraps exactly as that many additions.
struct tri_walk {
    const tri_gradients* g;
    int32_t y;
    int32_t long_x, short_x;
    int32_t long_attr[TRI_ATTRS];       // at the edge's first row
    int32_t short_attr[TRI_ATTRS];
    int32_t long_rows, short_rows;      // rows walked since each edge's first
    int short_lower;                    // the short edge runs from the middle corner
};

// One row's drawable columns and the interpolants at the first of them.
struct tri_row {
    int32_t x_start, x_end;             // inclusive, inside the screen
    int32_t attr[TRI_ATTRS];            // at x_start
    int32_t left_x;                     // the row's left end after clipping, 16.16
};

void tri_walk_begin(tri_walk* walk, const tri_gradients* g);
// The current row's span against the clip buffer; 0 when it has no column.
int tri_walk_row(const tri_walk* walk, const clip_span_buffer* clip, tri_row* row);
void tri_walk_next(tri_walk* walk);

// Entry points. colour_key < 0 means no key; alpha 255 opaque.
void tri_draw(uint8_t* dest, const tri_vertex* a, const tri_vertex* b, const tri_vertex* c,
              const uint8_t* texels, const uint8_t* specmap, int32_t tex_size, int32_t tex_shift,
              const clip_span_buffer* clip, int32_t colour_key, int32_t alpha, int32_t unlit,
              int32_t filter);
void tri_draw_nm(uint8_t* dest, const tri_vertex* a, const tri_vertex* b, const tri_vertex* c,
                 const uint8_t* texels, const uint8_t* specmap, const span_surface* surface,
                 int32_t tex_size, int32_t tex_shift, const clip_span_buffer* clip,
                 int32_t colour_key, int32_t alpha, int32_t unlit, int32_t filter);
// Outline of a world-space triangle facing the camera, cut at the near plane.
void tri_draw_wire(uint8_t* dest, const vec4* p0, const vec4* p1, const vec4* p2,
                   const engine_camera* camera, uint8_t colour);

// The rectangle of stored depth the last hidden triangle's test read whole, and the farthest
// depth it held there. Stored depths only grow nearer while a draw runs whose every write is
// depth-tested, so within it a later triangle whose rectangle lies inside and whose reach is
// no nearer than that is hidden as well. The empty rectangle holds no other.
struct tri_seen {
    int x0, x1, y0, y1;
    uint16_t farthest;
};
constexpr tri_seen TRI_SEEN_NONE = {1, 0, 1, 0, 0};

// 1 when a triangle with these screen corners (x, y and w alone are read) draws no pixel over
// the depth buffer as it stands, on any fill path; seen carries what one draw's tests learnt.
int tri_hidden(const tri_vertex* a, const tri_vertex* b, const tri_vertex* c,
               const clip_span_buffer* clip, const uint16_t* depth, tri_seen* seen);

// The fast path and the span driver; the entry points choose between them.
void tri_fill_fast(const tri_gradients* g, uint8_t* dest, const uint8_t* texels,
                   const clip_span_buffer* clip);
void tri_fill_spans(const tri_gradients* g, uint8_t* dest, const uint8_t* texels,
                    const uint8_t* specmap, const span_surface* surface,
                    const clip_span_buffer* clip, int32_t colour_key, int32_t alpha,
                    int32_t unlit, int32_t filter);
