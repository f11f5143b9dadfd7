// cache.cpp -- the mesh cache and the sound-by-name cache: fixed tables filled in order,
// one loaded copy shared by every user.
#include "engine/assets/entity/cache.h"

#include <cstdio>
#include <cstring>

#include "engine/assets/assetio.h"
#include "engine/assets/mesh.h"
#include "engine/assets/mesh_mat.h"
#include "engine/assets/zan.h"
#include "engine/core/console.h"
#include "engine/sound/wav.h"

struct snd_cache_entry {
    char name[SND_CACHE_NAME];
    sound_sample sample;
};

static zms_mesh cache_meshes[MESH_CACHE_MAX];
static char cache_paths[MESH_CACHE_MAX][MESH_CACHE_PATH];
static int cache_mesh_count;
static snd_cache_entry cache_sounds[SND_CACHE_MAX];
static int cache_sound_count;

int mesh_cache_load(const char* path)
{
    if (!path)
        return -1;
    // A longer path could not be told from another sharing its first 127 characters.
    if (strlen(path) >= MESH_CACHE_PATH)
        return -1;
    for (int i = 0; i < cache_mesh_count; i++)
        if (strcmp(cache_paths[i], path) == 0)
            return i;
    if (cache_mesh_count >= MESH_CACHE_MAX)
        return -1;
    int index = cache_mesh_count;
    zms_mesh* mesh = &cache_meshes[index];
    if (!zms_load(path, mesh))
        return -1;
    zms_load_textures(path, mesh);
    zms_load_anims(path, mesh);
    asset_copy(cache_paths[index], sizeof cache_paths[index], path);
    cache_mesh_count++;
    return index;
}

zms_mesh* mesh_cache_get(int index)
{
    return index >= 0 && index < cache_mesh_count ? &cache_meshes[index] : nullptr;
}

int mesh_cache_count() { return cache_mesh_count; }

int mesh_cache_free()
{
    for (int i = 0; i < MESH_CACHE_MAX; i++) {
        mesh_free(&cache_meshes[i]);
        cache_paths[i][0] = 0;
    }
    cache_mesh_count = 0;
    return 0;
}

// Forgetting the meshes without freeing them would leak their buffers and leave the next
// load writing over a full record, so the reset frees them as well.
void mesh_cache_reset() { mesh_cache_free(); }

sound_sample* snd_cache_get(const char* name)
{
    if (!name)
        return nullptr;
    // Names are stored to 15 characters; a longer name matches its stored form, so it is
    // found again instead of filling the cache with copies of one sound.
    for (int i = 0; i < cache_sound_count; i++)
        if (asset_name_equal_n(cache_sounds[i].name, name, SND_CACHE_NAME - 1))
            return &cache_sounds[i].sample;
    if (cache_sound_count >= SND_CACHE_MAX)
        return nullptr;
    char stem[13];
    asset_copy(stem, sizeof stem, name);
    if (!asset_plain_name(stem))
        return nullptr;
    char path[64];
    snprintf(path, sizeof path, "ASSTS/SOUND/%s.WAV", stem);
    snd_cache_entry* e = &cache_sounds[cache_sound_count];
    memset(e, 0, sizeof *e);
    if (!wav_load(path, &e->sample)) {
        console_print("Failed to load sound: %s", path);
        return nullptr;
    }
    asset_copy(e->name, sizeof e->name, name);
    cache_sound_count++;
    return &e->sample;
}

int snd_cache_count() { return cache_sound_count; }

void snd_cache_free()
{
    for (int i = 0; i < cache_sound_count; i++)
        wav_free(&cache_sounds[i].sample);
    memset(cache_sounds, 0, sizeof cache_sounds);
    cache_sound_count = 0;
}
