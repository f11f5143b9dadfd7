// cache.h -- the octree cache file (ZOCA version 11) kept beside a world file.
#pragma once
#include <cstddef>
#include <cstdint>

struct world_compiled;

constexpr uint32_t ZOCA_VERSION = 11;
constexpr int ZOCA_HEADER_SIZE = 36;
// The largest cache read: a file is read no further than this, its length, or its counts reach.
constexpr size_t ZOCA_FILE_MAX = 512u << 20;

// The cache path of a world path (extension replaced or added as .ZOC); 0 for a bad path.
int zoca_path(const char* world_path, char* out, size_t out_size);
int world_cache_load(world_compiled* world, const char* world_path);
// Rebuilds the world from the cache file, read piece by piece; 0 refuses it and leaves the
// world, its terrain blends and its foliage as they were.
int zoca_read(world_compiled* world, const char* path);
// The same from cache bytes in memory.
int zoca_parse(world_compiled* world, const uint8_t* data, size_t size);
int zoca_serialise(const world_compiled* world, uint8_t** data, size_t* size);
int zoca_write(const world_compiled* world, const char* path);
int zoca_save(const world_compiled* world, const char* world_path);
