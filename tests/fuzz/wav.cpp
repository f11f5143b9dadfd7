// wav.cpp -- fuzzes the WAV sample loader: a refused file leaves the sample untouched, and a
// loaded one holds no more bytes than the file did.
#include "engine/sound/wav.h"
#include "tests/fuzz/fuzz_file.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* name = fuzz_write_file("wav", data, size);
    if (!name)
        return 0;
    sound_sample s;
    memset(&s, 0xA5, sizeof s);
    sound_sample before = s;
    if (!wav_load(name, &s)) {
        if (memcmp(&s, &before, sizeof s) != 0)
            __builtin_trap();
        return 0;
    }
    if (s.length > size || (s.length > 0 && !s.data))
        __builtin_trap();
    uint32_t sum = 0;
    for (uint32_t i = 0; i < s.length; i++)
        sum += s.data[i];   // every byte it claims is readable
    if (sum > 255u * s.length)
        __builtin_trap();
    wav_free(&s);
    return 0;
}
