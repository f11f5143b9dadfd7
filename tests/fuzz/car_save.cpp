// car_save.cpp -- fuzzes the manager career save loader against the built-in two-club world:
// a refused file leaves the career, the squads and the leagues untouched, and an accepted one
// saves back to the same record, squad and league bytes and loads again to the same career.
// Each input is tried as it is and with its checksum recomputed, so mutations reach the checks
// behind the checksum.
#include "engine/assets/assetio.h"
#include "game/career/car_save.h"
#include "game/career/career.h"
#include "game/career/savefile.h"
#include "game/world/world.h"

#include <cstdlib>
#include <cstring>

static zv_world fuzz_world;
static zv_career fuzz_career;
static zv_career fuzz_again;
static uint8_t fuzz_clubs[2 * sizeof(zv_club)];

static void fuzz_snapshot(uint8_t* out)
{
    memcpy(out, fuzz_world.clubs, 2 * sizeof(zv_club));
}

static void check(const uint8_t* data, size_t size)
{
    memset(&fuzz_career, 0xA7, sizeof fuzz_career);
    fuzz_snapshot(fuzz_clubs);
    if (!zv_career_load_image(data, size, &fuzz_career, &fuzz_world)) {
        uint8_t now[sizeof fuzz_clubs];
        fuzz_snapshot(now);
        const uint8_t* raw = (const uint8_t*)&fuzz_career;
        for (size_t i = 0; i < sizeof fuzz_career; i++)
            if (raw[i] != 0xA7)
                __builtin_trap();
        if (memcmp(now, fuzz_clubs, sizeof now) != 0)
            __builtin_trap();
        return;
    }
    size_t n = zv_career_save_size(fuzz_world.n_clubs);
    if (size != n)
        __builtin_trap();
    uint8_t* again = (uint8_t*)malloc(n);
    if (!zv_career_save_image(&fuzz_career, &fuzz_world, again, n))
        __builtin_trap();
    // The summary header is rebuilt; the record and the squad must come back as they were.
    // League entries that were ignored (not a league of this world) come back as the club's
    // current league, so only the two clubs' entries that were taken are compared.
    size_t body = ZV_CAR_RECORD_SIZE + ZV_CAR_SQUAD_SIZE;
    if (memcmp(again + ZV_CAR_HEADER_SIZE, data + ZV_CAR_HEADER_SIZE, body) != 0)
        __builtin_trap();
    for (int i = 0; i < fuzz_world.n_clubs; i++) {
        const uint8_t* in = data + ZV_CAR_HEADER_SIZE + body + 2 * i;
        int league = in[0] | in[1] << 8;
        if (league < fuzz_world.n_leagues && fuzz_world.clubs[i].league != league)
            __builtin_trap();
    }
    if (!zv_career_load_image(again, n, &fuzz_again, &fuzz_world) ||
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
    const size_t body = ZV_CAR_HEADER_SIZE + ZV_CAR_RECORD_SIZE + ZV_CAR_SQUAD_SIZE;
    if (size < body)
        return 0;
    uint8_t* sealed = (uint8_t*)malloc(size);
    memcpy(sealed, data, size);
    const uint8_t* record = sealed + ZV_CAR_HEADER_SIZE;
    uint32_t sum = zv_save_fnv1a(record, ZV_CAR_RECORD_SIZE) ^
                   zv_save_fnv1a(record + ZV_CAR_RECORD_SIZE, ZV_CAR_SQUAD_SIZE) ^
                   zv_save_fnv1a(sealed + body, size - body);
    asset_put_u32(sealed + 8, sum);
    check(sealed, size);
    free(sealed);
    return 0;
}
