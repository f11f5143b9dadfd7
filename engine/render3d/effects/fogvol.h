// fogvol.h -- fog boxes of the scene drawn over the finished frame by their depth; also the
// screen area, pixel rays and box corners that the liquid pass shares.
#pragma once
#include <cstdint>

struct scene_block;
struct engine_camera;
struct render_target;
struct clip_rect;
struct vec3;

// viewport: 16.16, right and bottom inclusive; null for the whole screen.
void fogvol_render(const scene_block* scene, const engine_camera* camera,
                   const render_target* target, const clip_rect* viewport);

// Inclusive pixel area of a viewport (or the whole screen) limited to the screen; 0 when empty.
int fogvol_area(const clip_rect* viewport, int* x0, int* y0, int* x1, int* y1);
// World-space view ray of pixel (x, y), scaled so that a point at ray parameter t lies at view
// depth t, and the step from one pixel to the next along a row.
void fogvol_ray(const engine_camera* camera, int x, int y, vec3* ray, vec3* step);
// ray += n x step, wrapping rather than overflowing for an extreme camera.
void fogvol_ray_advance(vec3* ray, const vec3* step, int n);
// Narrows [*first, *last] (pixels 0..n-1 of a row) to the pixels whose ray component, d
// advanced by step a pixel, has dir (1 or -1) times it above bound; 0 when none. Where the
// component would wrap on the row, the range stays as it was.
int fogvol_span(int32_t d, int32_t step, int n, int dir, int64_t bound, int* first, int* last);
// Corners of a box from its centre and half sizes; 0 when a half size is negative (no inside).
int fogvol_box(const int32_t* centre, const int32_t* half, vec3* min, vec3* max);
