// span.h -- what the span driver and the 128 span fillers share: the per-triangle record, the
// seven feature bits, the index that packs them and the table of row drivers.
#pragma once
#include <cstdint>

struct clip_span_buffer;
struct tri_gradients;

enum {
    SPAN_DEPTH = 1,
    SPAN_KEY = 2,
    SPAN_FOG = 4,
    SPAN_SPECULAR = 8,
    SPAN_DOOR = 16,
    SPAN_UNLIT = 32,
    SPAN_FILTER = 64
};
constexpr int SPAN_TABLE_SIZE = 128;

// Per-pixel shading of normal- and height-mapped surfaces in the triangle's tangent space.
struct span_surface {
    const uint8_t* normalmap;       // 3 bytes a texel, or null
    const uint8_t* heightmap;       // 128 is the reference level, or null
    int32_t parallax_u;
    int32_t parallax_v;
    int32_t light_dir[3];           // tangent space, a unit vector scaled to 7936
    int32_t spec_dir[3];
    uint8_t wave_on;
    uint8_t blend_depth_write;
    int32_t wave_u, wave_v;         // 16.16 texels
    const uint8_t* blend_table;     // 256 x 256 (new colour x 256 + background), or null
};

struct span_params {
    const uint8_t* texels;
    const uint8_t* specmap;
    uint32_t tex_mask;
    uint32_t tex_shift;
    int32_t colour_key;
    int32_t alpha;
    int32_t door_level;
    int32_t light_step;
    int32_t spec_step;
    uint32_t colour_class;
    const uint8_t* spec_ramp;
    uint8_t roughness;
    uint8_t metalness;
    int32_t fog_inv_near;
    int32_t fog_scale;
    // From here on a copy of the triangle's span_surface.
    const uint8_t* normalmap;
    const uint8_t* heightmap;
    int32_t parallax_u;
    int32_t parallax_v;
    int32_t light_dir[3];
    int32_t spec_dir[3];
    uint8_t wave_on;
    uint8_t blend_depth_write;
    int32_t wave_u, wave_v;
    const uint8_t* blend_table;
};

// One run of at most 16 pixels through a feature set's pipeline.
typedef void (*span_filler)(uint8_t* dst, uint16_t* zbuf, int32_t count, int32_t u, int32_t v,
                            int32_t du, int32_t dv, int32_t w, int32_t dw, int32_t light,
                            int32_t spec, const span_params* params, const int32_t* light_dither,
                            const uint8_t* door_dither, const int32_t* fog_dither);
// Every row of a set-up triangle, each cut into runs with perspective-correct texture
// coordinates at their ends and drawn through a feature set's pipeline; depth may be null.
typedef void (*span_driver)(const tri_gradients* g, uint8_t* dest, uint16_t* depth,
                            const clip_span_buffer* clip, const span_params* params);

// Bit k of the result is set when the k-th argument is non-zero.
int span_table_index(int32_t depth, int32_t key, int32_t fog, int32_t specular, int32_t door,
                     int32_t unlit, int32_t filter);
void span_table_build();
int span_table_ready();
// Entry `index` (0..127), null before the build or outside the table.
span_driver span_table_get(int index);
// The run filler written for exactly this feature set: the pipeline the drivers draw with.
span_filler span_filler_of(int features);
