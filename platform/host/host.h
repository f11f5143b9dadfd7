// host.h -- the seam between the virtual PC and the machine it runs on. A host is a table of
// a few operations; the headless host is the default, the SDL host replaces it when a display
// is available.
#pragma once
#include <cstdint>

struct host_ops {
    const char* name;
    void (*poll)();                                  // pump events into the devices
    void (*present)();                               // show the VGA's displayed picture
    int (*audio_open)(int rate, int bits, int channels); // 1 when a device plays the DSP's stream
    void (*audio_close)();
    void (*shutdown)();
};

void host_set(const host_ops* ops);   // null restores the headless host
// SIGINT and SIGTERM end the process at once during start-up; once host_frame_loop_begins
// they end the run like closing the window: the frame loop sees pc_quit_requested and the
// normal shutdown runs. A second signal ends the process at once.
void host_catch_stop_signals();
void host_frame_loop_begins();
const host_ops* host_get();

// Audio FIFO filled by the DSP on the game thread, drained by the host's audio callback.
// Lock-free single producer, single consumer.
uint32_t host_audio_push(const uint8_t* data, uint32_t count); // returns bytes taken
uint32_t host_audio_pop(uint8_t* data, uint32_t count);
uint32_t host_audio_queued();
void host_audio_reset();

// The audio FIFO's size in bytes: about 1.5 s of 22050 Hz stereo.
constexpr uint32_t HOST_AUDIO_FIFO_SIZE = 1u << 16;

// Headless facilities for tests, benchmarks and display-less runs. Scripted input is keyed on
// pc_frame_number: an entry is delivered during the input poll in which pc_frame_number()
// equals its frame (or at the next poll, when its frame has already passed). The script keeps
// its entries in the order they were given.
struct gameport_stick;
constexpr int HEADLESS_SCRIPT_MAX = 4096;
void headless_script_key(uint32_t frame, uint8_t scan_byte);   // delivered at that input poll
// A stick state (index 0 or 1; a null or not-present state unplugs it) from that poll on.
void headless_script_stick(uint32_t frame, int index, const gameport_stick* stick);
void headless_script_clear();
void headless_capture_audio(int on);                           // keep what the DSP played
uint32_t headless_captured_audio_bytes();
// Writes the captured bytes as a PCM WAV at rate, with the sample size and channels the
// stream was opened with (8-bit mono before any open).
int headless_write_audio_wav(const char* host_path, int rate);
// Writes the VGA's displayed picture as a PNG (.png) or PPM (any other name). 1 on success.
int headless_write_frame(const char* host_path);
