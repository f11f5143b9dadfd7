// options.cpp -- fuzzes the options file reader. A refused file leaves the settings as they
// were; an accepted one is corrected into range, and saving then loading it gives it back.
// An input of 45 bytes ending in '!' is stamped with a valid checksum and the '!' dropped, so
// the checks behind the checksum are reached.
#include "game/shell/options.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint8_t bytes[256];
    if (size > sizeof bytes)
        size = sizeof bytes;
    memcpy(bytes, data, size);
    if (size == ZV_OPTIONS_SIZE + 1 && bytes[ZV_OPTIONS_SIZE] == '!') {
        size = ZV_OPTIONS_SIZE;
        uint32_t sum = zv_options_checksum(bytes);
        for (int i = 0; i < 4; i++)
            bytes[8 + i] = (uint8_t)(sum >> (8 * i));
    }
    mkdir("ASSTS", 0755);
    mkdir("ASSTS/ZVDB", 0755);
    FILE* f = fopen("ASSTS/ZVDB/ZV_OPTS.CFG", "wb");
    if (!f)
        return 0;
    if (size)
        fwrite(bytes, 1, size, f);
    fclose(f);

    zv_options_defaults();
    zv_options_get()->radar = 12345;   // a mark a refused file must leave alone
    zv_options before = *zv_options_get();
    if (!zv_options_load()) {
        if (memcmp(&before, zv_options_get(), sizeof before) != 0)
            __builtin_trap();
        return 0;
    }
    zv_options got = *zv_options_get();
    if ((uint32_t)got.music_volume > 100 || (uint32_t)got.sfx_volume > 100 ||
        (got.match_minutes != 3 && got.match_minutes != 5 && got.match_minutes != 7 &&
         got.match_minutes != 10))
        __builtin_trap();
    if (!zv_options_save())
        return 0;
    zv_options_defaults();
    if (!zv_options_load())
        __builtin_trap();
    zv_options again = *zv_options_get();
    again.checksum = got.checksum = 0;
    if (memcmp(&again, &got, sizeof got) != 0)
        __builtin_trap();
    return 0;
}
