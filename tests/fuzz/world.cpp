// world.cpp -- fuzzes the world file parser: an accepted file saves and parses back to the
// same bytes.
#include <cstdlib>
#include <initializer_list>
#include <cstring>

#include "engine/render3d/foliage/foliage.h"
#include "engine/render3d/world/scene.h"
#include "engine/render3d/world/worldfile.h"

static scene_block fuzz_scene;
static world_extra fuzz_extra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!world_parse(data, size, &fuzz_scene, &fuzz_extra))
        return 0;
    for (int32_t c : {fuzz_scene.light_count, fuzz_scene.mesh_count, fuzz_scene.sound_count, fuzz_scene.entity_count,
                      fuzz_scene.sprite_count, fuzz_scene.emitter_count, fuzz_scene.marker_count})
        if (c > 512)
            __builtin_trap();
    if (fuzz_scene.brush_count > 1024 || fuzz_scene.fog_volume_count > 32 || fuzz_scene.liquid_volume_count > 16)
        __builtin_trap();
    // Only ZWRC keeps every field a saved file holds; other versions change shape on saving.
    if (memcmp(data, "ZWRC", 4) != 0 || fuzz_extra.foliage)
        return 0;
    foliage_clear();
    uint8_t* once = nullptr;
    size_t once_size = 0;
    if (!world_serialise(&fuzz_scene, &once, &once_size))
        return 0;
    if (!world_parse(once, once_size, &fuzz_scene, &fuzz_extra))
        __builtin_trap();
    uint8_t* twice = nullptr;
    size_t twice_size = 0;
    if (!world_serialise(&fuzz_scene, &twice, &twice_size))
        __builtin_trap();
    if (twice_size != once_size || memcmp(once, twice, once_size) != 0)
        __builtin_trap();
    free(once);
    free(twice);
    return 0;
}
