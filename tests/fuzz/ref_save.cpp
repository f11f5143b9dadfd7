// ref_save.cpp -- fuzzes the referee career save loader against the built-in two-club world:
// a refused file leaves the career and the squads untouched, and an accepted one saves back to
// the same record and condition bytes and loads again to the same career. Each input is tried
// as it is and with its checksum recomputed, so mutations reach the checks behind the checksum.
#include "engine/assets/assetio.h"
#include "game/career/ref_save.h"
#include "game/career/referee.h"
#include "game/career/savefile.h"
#include "game/world/world.h"

#include <cstdlib>
#include <cstring>

static zv_world fuzz_world;
static zv_ref_career fuzz_career;
static zv_ref_career fuzz_again;
static uint8_t fuzz_squads[2 * 900];

static void fuzz_snapshot(uint8_t* out)
{
    for (int i = 0; i < 2; i++)
        memcpy(out + i * 900, &fuzz_world.clubs[i], 900);
}

static void check(const uint8_t* data, size_t size)
{
    memset(&fuzz_career, 0xA7, sizeof fuzz_career);
    fuzz_snapshot(fuzz_squads);
    if (!zv_ref_load_image(data, size, &fuzz_career, &fuzz_world)) {
        uint8_t now[sizeof fuzz_squads];
        fuzz_snapshot(now);
        const uint8_t* raw = (const uint8_t*)&fuzz_career;
        for (size_t i = 0; i < sizeof fuzz_career; i++)
            if (raw[i] != 0xA7)
                __builtin_trap();
        if (memcmp(now, fuzz_squads, sizeof now) != 0)
            __builtin_trap();
        return;
    }
    size_t n = zv_ref_save_size(fuzz_world.n_clubs);
    if (size != n)
        __builtin_trap();
    uint8_t* again = (uint8_t*)malloc(n);
    if (!zv_ref_save_image(&fuzz_career, &fuzz_world, again, n))
        __builtin_trap();
    // The summary header is rebuilt from the record; everything after it must come back.
    if (memcmp(again + ZV_REF_HEADER_SIZE, data + ZV_REF_HEADER_SIZE, n - ZV_REF_HEADER_SIZE) != 0)
        __builtin_trap();
    if (!zv_ref_load_image(again, n, &fuzz_again, &fuzz_world) ||
        memcmp(&fuzz_again, &fuzz_career, sizeof fuzz_again) != 0)
        __builtin_trap();
    free(again);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz_world.clubs) {
        zv_world_alloc(&fuzz_world);
        zv_world_load_fallback(&fuzz_world);
    }
    check(data, size);
    const size_t body = ZV_REF_HEADER_SIZE + ZV_REF_RECORD_SIZE;
    if (size < body)
        return 0;
    uint8_t* sealed = (uint8_t*)malloc(size);
    memcpy(sealed, data, size);
    uint32_t sum = zv_save_fnv1a(sealed + ZV_REF_HEADER_SIZE, ZV_REF_RECORD_SIZE) ^
                   zv_save_fnv1a(sealed + body, size - body);
    asset_put_u32(sealed + 8, sum);
    check(sealed, size);
    free(sealed);
    return 0;
}
