// raster.h -- lookup tables of the span fillers (ordered dither, reciprocals) and the
// headerless 8-bit RAW image loader.
#pragma once
#include <cstdint>

struct tex_slot;

constexpr int RASTER_DITHER_ROWS = 4;
constexpr int RASTER_DITHER_COLUMNS = 2048;
constexpr int RASTER_RECIP_ENTRIES = 32768;

// The first call builds the span-filler table and both dither tables; every call rebuilds
// the reciprocal table.
void raster_tables_init();
// The first call builds the span-filler table and both dither tables.
void raster_dither_init();
// Rebuilds the reciprocal table: entry 0 = 0x7FFFFFFF, entry i = 2^27 / i.
void raster_recip_build();
int raster_tables_built();

// Entry (r, c) = (63 - D[r][c mod 4]) x 1024, a 16.16 fraction.
const int32_t (*raster_dither_offsets())[RASTER_DITHER_COLUMNS];
// Entry (r, c) = D[r][c mod 4], the 4x4 Bayer matrix scaled to 0..60.
const uint8_t (*raster_dither_bytes())[RASTER_DITHER_COLUMNS];
// Entry x >> 5 approximates 1 / x for a 16.16 x.
const uint32_t* raster_recip_table();

// Reads a headerless image of width x height bytes (or twice that, keeping every even byte).
// 1, or 0 with the destination untouched.
int img_read_file(const char* path, uint8_t* destination, int width, int height);
// Allocates the texture's pixels and reads the image into them; 0 leaves the pixels null (pixels
// that cannot be allocated are named on standard error with the file).
int raw_image_load(tex_slot* texture, const char* path, int width, int height);
// For loaders whose image size follows from the file's length: the file read whole, no further
// than max_size bytes whatever size it reports (a larger one is refused and named on standard
// error), into memory the caller frees, with *size the bytes read; null when it could not be
// read, a file that cannot be opened logged as not found (and named on standard error when it
// is there all the same), and memory that cannot be had logged and named.
uint8_t* img_read_bytes(const char* path, long long max_size, long* size);
// The same without the log line for a file that does not open, for loaders whose missing
// files pass without a word; one that is there all the same is still named.
uint8_t* img_read_bytes_unlogged(const char* path, long long max_size, long* size);
// img_read_file and raw_image_load over a file's bytes already read; path names it in messages.
int img_from_bytes(const char* path, const uint8_t* data, long size, uint8_t* destination, int width,
                   int height);
int raw_image_from_bytes(tex_slot* texture, const char* path, const uint8_t* data, long size, int width,
                         int height);
