// wav.cpp -- fuzzes the WAV sample loader that reads the shipped music, chants and effects.
#include "engine/sound/wav.h"
#include "tests/fuzz/fuzz_file.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* name = fuzz_write_file("wav", data, size);
    if (!name)
        return 0;
    sound_sample s;
    memset(&s, 0xEE, sizeof s);
    sound_sample untouched = s;
    if (!wav_load(name, &s)) {
        // A refused file leaves the record as it was.
        if (memcmp(&s, &untouched, sizeof s) != 0)
            __builtin_trap();
        return 0;
    }
    // A loaded sample is the file's header and the bytes right behind it, never more than
    // the file holds.
    if (size < WAV_HEADER_SIZE || s.length > size - WAV_HEADER_SIZE || s.data == nullptr)
        __builtin_trap();
    uint32_t claimed = (uint32_t)data[40] | ((uint32_t)data[41] << 8) | ((uint32_t)data[42] << 16) |
                       ((uint32_t)data[43] << 24);
    if (s.length != claimed || memcmp(s.header, data, WAV_HEADER_SIZE) != 0 ||
        (s.length > 0 && memcmp(s.data, data + WAV_HEADER_SIZE, s.length) != 0))
        __builtin_trap();
    wav_free(&s);
    return 0;
}
