// wav.h -- sound samples: unsigned 8-bit mono data with the 44-byte header of the WAV file
// they came from, and the loader for such files.
#pragma once
#include <cstdint>

constexpr int WAV_HEADER_SIZE = 44;
// The largest sound file loaded: 16 MB of samples, over twelve minutes at 22050 Hz and far
// more than any effect, chant or music track; a larger file is refused unread.
constexpr long WAV_FILE_MAX = WAV_HEADER_SIZE + (16L << 20);
constexpr int WAV_RATE_OFFSET = 24;

struct sound_sample {
    uint8_t header[WAV_HEADER_SIZE]; // the file's header, little-endian
    uint8_t* data;                   // heap, 128 = silence; owned by whoever filled the record
    uint32_t length;                 // bytes (= samples)
};

// 1 on success; 0 leaves the sample untouched.
int wav_load(const char* path, sound_sample* sample);

// The header of a sample built in memory: zeros except channels 1, 22050 Hz, 8 bits and
// the data size.
void wav_init_header(sound_sample* sample, uint32_t length);
// Sample rate from the header; 0 means the mixer's own rate.
uint32_t wav_sample_rate(const sound_sample* sample);
// Frees the data and clears the record.
void wav_free(sound_sample* sample);
