// foliage.h -- trees, bushes and grass tufts placed over the world: the instance tables, the
// scatter parameters and draw distances, and the FOLG block that stores them.
#pragma once
#include <cstddef>
#include <cstdint>

struct wbuf_writer;

constexpr int FOLIAGE_MAX_TREES = 256;
constexpr int FOLIAGE_MAX_BUSHES = 512;
constexpr int FOLIAGE_MAX_GRASS = 2560;
constexpr int FOLIAGE_INST_SIZE = 40;
constexpr int FOLIAGE_HEADER_SIZE = 60;
constexpr int FOLIAGE_GRID_CELLS = 1024;   // 32 x 32

constexpr uint8_t FOLIAGE_USED = 0x1;
constexpr uint8_t FOLIAGE_BUSH = 0x2;
constexpr uint8_t FOLIAGE_SOLID = 0x4;
constexpr uint8_t FOLIAGE_GRASS = 0x8;

struct foliage_inst {
    int32_t x, y, z;      // base of the plant
    int16_t kind;
    int16_t yaw;          // whole degrees
    int32_t scale;        // 0 or less = 1.0
    int32_t draw_scale;
    int32_t radius;
    int32_t height;
    uint8_t flags;
    uint8_t reserved_a;
    int16_t trunk;        // 1/256 units
    uint16_t cell;
    uint8_t sector;
    uint8_t reserved_b;
};
static_assert(sizeof(foliage_inst) == FOLIAGE_INST_SIZE, "foliage instance is 40 bytes");
static_assert(offsetof(foliage_inst, flags) == 32, "foliage flags at 32");
static_assert(offsetof(foliage_inst, cell) == 36, "foliage cell at 36");

struct foliage_scatter_params {
    uint32_t seed;
    uint16_t trees;
    uint16_t bushes;
    uint16_t grass;
    int16_t brush;
    int32_t min_slope;
    int32_t min_height;
    int32_t max_height;
    int32_t spacing;
    uint16_t flags;
    uint16_t biome;
};
static_assert(sizeof(foliage_scatter_params) == 32, "scatter parameters are 32 bytes");

struct foliage_distances {
    int32_t tree_mesh;
    int32_t impostor;
    int32_t bush;
    int32_t grass;
};

void foliage_init();
void foliage_clear();
void foliage_free();
foliage_scatter_params* foliage_scatter_defaults(foliage_scatter_params* params);
foliage_scatter_params* foliage_params();
foliage_distances* foliage_distance_table();
void foliage_counts(int* trees, int* bushes, int* grass);
foliage_inst* foliage_trees();
foliage_inst* foliage_bushes();
foliage_inst* foliage_grass();
// Derived sizes of one instance from its family defaults.
void foliage_refresh(foliage_inst* inst);
// Compacts the three tables, sorts each by cell and kind and fills the 32 x 32 grid.
void foliage_build_grid();
int foliage_cell_of(int32_t x, int32_t z);
// Pushes a body out of solid trunks near it; 1 when it moved. Its y never changes.
int foliage_collide(int32_t* x, int32_t* y, int32_t* z, int32_t radius);
int foliage_grid_built();

// Appends the FOLG chunk (tag, size, payload); nothing when there is no used instance.
// 0 when the writer ran out of memory.
int foliage_write(wbuf_writer* w);
// Reads a FOLG payload of size bytes; 1 when taken, 0 when refused (tables unchanged).
int foliage_read(const uint8_t* data, size_t size);
