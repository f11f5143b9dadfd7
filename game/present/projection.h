// projection.h -- the match view's one fixed 2.5D broadcast projection, the renderer tables
// every drawer shares (built once, on first use) and the four world-space line primitives.
#pragma once
#include <cstdint>

// Set once zv_rndr_init_tables has built every table below.
extern int zv_tables_ready;

extern uint8_t zv_shade_remap[256];
extern float zv_sin256[256];
extern float zv_cos256[256];
extern float zv_row_world_dy[240];
extern float zv_row_scale[240];
extern int32_t zv_row_scale_fx[240];
extern int32_t zv_row_inv_scale_fx[240];
extern float zv_centre_circle_x[33];
extern float zv_centre_circle_y[33];
extern float zv_penalty_arcs_x[2][19];
extern float zv_penalty_arcs_y[2][19];
// Half-widths of small ellipses at rx * 49 + ry * 7 + row, rx 1..8, ry 1..6.
extern uint8_t zv_ellipse_spans[441];

struct zv_screen_point {
    int32_t x;
    int32_t y;
};
extern zv_screen_point zv_rain_starts[72];
extern zv_screen_point zv_snow_starts[66];
extern zv_screen_point zv_confetti_starts[56];
extern zv_screen_point zv_ticker_starts[24];

void zv_rndr_init_tables();

// World point (x, y, height z) to screen for the camera's top-left (cx, cy).
int zv_project_x(float x, float y, float cx, float cy);
int zv_project_y(float y, float z, float cy);
// The screen row of a floodlight lamp (height 36) standing at world y.
int zv_project_lamp_y(float y, float cy);

void zv_rndr_world_line(uint8_t* buffer, int colour, float x0, float y0, float z0, float x1,
                        float y1, float z1, float cx, float cy);
// The second point at the crossbar height of 23.8.
void zv_rndr_world_line_top(uint8_t* buffer, int colour, float x0, float y0, float z0, float x1,
                            float y1, float cx, float cy);
void zv_rndr_world_rect(uint8_t* buffer, int colour, float x0, float y0, float x1, float y1,
                        float cx, float cy);
void zv_rndr_world_line_remap(uint8_t* buffer, const uint8_t* remap, float x0, float y0, float x1,
                              float y1, float cx, float cy);
// A screen line through a remap table; one lying flat along its row is a clipped span.
void zv_rndr_screen_line_remap(uint8_t* buffer, const uint8_t* remap, int sx0, int sy0, int sx1,
                               int sy1);
