// wav.cpp -- loading canonical 8-bit mono PCM WAV files into sound samples.
#include "engine/sound/wav.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/assets/assetio.h"
#include "engine/core/console.h"
#include "platform/dos/dosfile.h"

static int wav_header_ok(const uint8_t* h) {
    return memcmp(h, "RIFF", 4) == 0 && memcmp(h + 8, "WAVE", 4) == 0 &&
           memcmp(h + 12, "fmt ", 4) == 0 &&
           asset_u32(h + 20) == 0x00010001u && // PCM in the low half, one channel in the high
           asset_u16(h + 34) == 8;
}

// A file that is there but cannot be used is named with the reason; the caller goes on as for
// a missing one.
static int wav_refuse(FILE* f, const char* path, const char* reason) {
    fclose(f);
    console_report("%s: not used, %s", path, reason);
    return 0;
}

int wav_load(const char* path, sound_sample* sample) {
    if (path == nullptr || sample == nullptr)
        return 0;
    long file_size = -1;
    FILE* f = dos_fopen_limited(path, WAV_FILE_MAX, &file_size);
    if (f == nullptr)
        return 0;
    uint8_t header[WAV_HEADER_SIZE];
    if (fread(header, 1, sizeof header, f) != sizeof header)
        return wav_refuse(f, path, "too short for a WAV header");
    if (!wav_header_ok(header))
        return wav_refuse(f, path, "not an 8-bit mono PCM WAV");
    // The data is read from byte 44 on whatever chunks come first; a header claiming more
    // than the file holds is refused before anything is allocated for it.
    uint32_t size = asset_u32(header + 40);
    if ((uint64_t)size > (uint64_t)(file_size - WAV_HEADER_SIZE)) {
        char reason[96];
        snprintf(reason, sizeof reason, "its header claims %lu bytes of samples, it holds %ld",
                 (unsigned long)size, file_size - WAV_HEADER_SIZE);
        return wav_refuse(f, path, reason);
    }
    if (fseek(f, WAV_HEADER_SIZE, SEEK_SET) != 0)
        return wav_refuse(f, path, "unreadable");
    // An empty sample still gets a buffer, so a loaded sample always owns its data.
    uint8_t* data = (uint8_t*)malloc(size > 0 ? size : 1);
    if (data == nullptr)
        return wav_refuse(f, path, "out of memory");
    size_t got = size > 0 ? fread(data, 1, size, f) : 0;
    if (got != size) {
        free(data);
        return wav_refuse(f, path, "unreadable");
    }
    fclose(f);
    memcpy(sample->header, header, sizeof header);
    sample->data = data;
    sample->length = size;
    return 1;
}

void wav_init_header(sound_sample* sample, uint32_t length) {
    memset(sample->header, 0, sizeof sample->header);
    sample->header[22] = 1;
    asset_put_u32(sample->header + WAV_RATE_OFFSET, 22050);
    sample->header[34] = 8;
    asset_put_u32(sample->header + 40, length);
}

uint32_t wav_sample_rate(const sound_sample* sample) { return asset_u32(sample->header + WAV_RATE_OFFSET); }

void wav_free(sound_sample* sample) {
    if (sample == nullptr)
        return;
    free(sample->data);
    memset(sample, 0, sizeof *sample);
}
