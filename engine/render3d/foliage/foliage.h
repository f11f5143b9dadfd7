// foliage.h -- trees, bushes and grass tufts placed over the world: the instance tables, the
// scatter parameters and draw distances, the grid, placement over the ground, and the FOLG
// block that stores them.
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

// One cell of the 32 x 32 grid: its plants' box and its ranges of the three sorted tables.
struct foliage_cell {
    int32_t box[6];       // min x, y, z, max x, y, z
    uint16_t first_tree, tree_count;
    uint16_t first_bush, bush_count;
    uint16_t first_grass, grass_count;
    uint8_t box_valid;
};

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
// Sector, scale and kind made valid and the sizes derived from the kind (loaded when never
// tried), or from the family's defaults when the kind has no mesh.
void foliage_tree_refresh(foliage_inst* inst);
void foliage_bush_refresh(foliage_inst* inst);
void foliage_grass_refresh(foliage_inst* inst);
// Compacts the three tables, sorts each by cell and kind and fills the 32 x 32 grid.
void foliage_build_grid();
void foliage_cell_extend(foliage_cell* cell, const foliage_inst* inst);
int foliage_cell_of(int32_t x, int32_t z);
// Pushes a body out of solid trunks near it; 1 when it moved. Its y never changes.
int foliage_collide(int32_t* x, int32_t* y, int32_t* z, int32_t radius);
int foliage_grid_built();
// Cell 0..1023, or null.
const foliage_cell* foliage_grid_cell(int cell);
// Column of x and row of z, each clamped to 0..31.
int foliage_grid_column(int32_t x);
int foliage_grid_row(int32_t z);
// The cell's rectangle on the grid, 16.16.
void foliage_grid_rect(int cell, int32_t* min_x, int32_t* min_z, int32_t* max_x, int32_t* max_z);

// Placement over the ground brushes: heightmapped terrain brushes of the scene or of the
// compiled world. A negative brush filter admits every ground brush; any other names a scene
// brush, and in the compiled world its copy, wherever the octree build moved it.
// Highest ground under (x, z); 1 with height and normal (three values), 0 leaving them.
int foliage_ground_probe(int32_t x, int32_t z, int brush, int32_t* height, int32_t* normal);
int foliage_ground_probe_all(int32_t x, int32_t z, int32_t* height, int32_t* normal);
// Horizontal extent of the ground; 0 with -64..64 on both axes when there is none.
int foliage_ground_bounds(int brush, int32_t* min_x, int32_t* min_z, int32_t* max_x, int32_t* max_z);
// Fills the tables from the parameters (copied in unless null); returns the number placed.
int foliage_scatter(const foliage_scatter_params* params);
// Adds a tree (when asked), bushes and tufts around (x, z); seed may be null.
int foliage_paint(int32_t x, int32_t z, int32_t radius, int tree, int bushes, int grass, uint32_t* seed);
int foliage_erase(int32_t x, int32_t z, int32_t radius);
// Re-seats every plant on the ground, dropping those on steep ground or inside obstacles.
void foliage_resettle();

// Appends the FOLG chunk (tag, size, payload); nothing when there is no used instance.
// 0 when the writer ran out of memory.
int foliage_write(wbuf_writer* w);
// Reads a FOLG payload of size bytes; 1 when taken, 0 when refused (tables unchanged).
int foliage_read(const uint8_t* data, size_t size);
// The largest payload foliage_read reads: its header and the most records the three 16-bit
// counts can claim.
constexpr size_t FOLIAGE_PAYLOAD_MAX = FOLIAGE_HEADER_SIZE + (size_t)FOLIAGE_INST_SIZE * 3 * 65535;

// The FOLG chunk as a file of its own, written through the one save path; the file is empty
// when there is no foliage. 0 when it was not saved (the old file survives).
int foliage_save(const char* path);
// Reads a file holding one FOLG chunk whose size word covers the rest of the file exactly;
// 1 when taken, 0 when the file is missing, empty or refused (tables unchanged).
int foliage_load(const char* path);
