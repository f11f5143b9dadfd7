// options.cpp -- fuzzes the options file reader. A refused file leaves the settings as they
// were; an accepted one is corrected into range, and saving then loading it gives it back.
// Each input is tried as it is and with its checksum recomputed, so mutations reach the checks
// behind the checksum.
#include "game/shell/options.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "engine/assets/assetio.h"

static void check(const uint8_t* bytes, size_t size)
{
    mkdir("ASSTS", 0755);
    mkdir("ASSTS/ZVDB", 0755);
    FILE* f = fopen("ASSTS/ZVDB/ZV_OPTS.CFG", "wb");
    if (!f)
        return;
    if (size)
        fwrite(bytes, 1, size, f);
    fclose(f);

    zv_options_defaults();
    zv_options_get()->radar = 12345;   // a mark a refused file must leave alone
    zv_options before = *zv_options_get();
    if (!zv_options_load()) {
        if (memcmp(&before, zv_options_get(), sizeof before) != 0)
            __builtin_trap();
        return;
    }
    zv_options got = *zv_options_get();
    if ((uint32_t)got.music_volume > 100 || (uint32_t)got.sfx_volume > 100 ||
        (got.match_minutes != 3 && got.match_minutes != 5 && got.match_minutes != 7 &&
         got.match_minutes != 10))
        __builtin_trap();
    if (!zv_options_save())
        return;
    zv_options_defaults();
    if (!zv_options_load())
        __builtin_trap();
    zv_options again = *zv_options_get();
    again.checksum = got.checksum = 0;
    if (memcmp(&again, &got, sizeof got) != 0)
        __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint8_t bytes[256];
    if (size > sizeof bytes)
        size = sizeof bytes;
    memcpy(bytes, data, size);
    check(bytes, size);
    if (size < ZV_OPTIONS_SIZE)
        return 0;
    asset_put_u32(bytes + 8, zv_options_checksum(bytes));
    check(bytes, size);
    return 0;
}
