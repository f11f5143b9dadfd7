// cache.h -- two small shared caches for entity code: meshes loaded by file path (with their
// materials, textures and animations) and sounds loaded by short name from the sound folder.
#pragma once
#include <cstdint>

struct zms_mesh;
struct sound_sample;

constexpr int MESH_CACHE_MAX = 16;
constexpr int MESH_CACHE_PATH = 128;   // 127 characters and the terminator
constexpr int SND_CACHE_MAX = 16;
constexpr int SND_CACHE_NAME = 16;     // 15 characters and the terminator

// The index of the mesh loaded from path (loading it on first use); -1 when the file does
// not load, the path is longer than 127 characters or all 16 entries are taken.
int mesh_cache_load(const char* path);
zms_mesh* mesh_cache_get(int index);   // null outside 0..count-1
// Frees every cached mesh and forgets their paths; returns 0.
int mesh_cache_free();
// What the entity table's reset does to the cache: it starts empty again.
void mesh_cache_reset();
int mesh_cache_count();

// The sound named name (ASCII case ignored), loaded from "ASSTS/SOUND/<first 12>.WAV" on
// first use; null when it does not load, the name is not a plain file name or the cache is full.
sound_sample* snd_cache_get(const char* name);
int snd_cache_count();
// Releases every cached sound; for the end of a run, after the mixer has stopped.
void snd_cache_free();
