// host.cpp -- the current host's operations and the audio FIFO between the game thread
// (the DSP pushes) and the host's audio thread (the callback pops).
#include "platform/host/host.h"

#include <atomic>
#include <csignal>
#include <cstring>

#include "platform/pc/pc.h"

extern const host_ops headless_host_ops;

static const host_ops* host_current = &headless_host_ops;

static uint8_t host_fifo[HOST_AUDIO_FIFO_SIZE];
// Free-running positions; their difference is the fill. Each side writes only its own.
static std::atomic<uint32_t> host_fifo_write{0};
static std::atomic<uint32_t> host_fifo_read{0};

void host_set(const host_ops* ops)
{
    host_current = ops ? ops : &headless_host_ops;
}

const host_ops* host_get()
{
    return host_current;
}

// Start-up reads files and builds tables without looking at the quit flag, so until the
// frame loop runs a stop signal ends the process at once.
static volatile sig_atomic_t host_frames_running;

static void host_stop_signal(int sig)
{
    if (!host_frames_running) {
        // The handler is reset already; the signal, blocked while it runs, ends the process
        // with its own status as soon as the handler returns.
        raise(sig);
        return;
    }
    pc_request_quit_from_signal();
}

void host_frame_loop_begins()
{
    host_frames_running = 1;
}

void host_catch_stop_signals()
{
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = host_stop_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

uint32_t host_audio_push(const uint8_t* data, uint32_t count)
{
    if (!data)
        return 0;
    uint32_t w = host_fifo_write.load(std::memory_order_relaxed);
    uint32_t r = host_fifo_read.load(std::memory_order_acquire);
    uint32_t room = HOST_AUDIO_FIFO_SIZE - (w - r);
    if (count > room)
        count = room;
    uint32_t at = w % HOST_AUDIO_FIFO_SIZE;
    uint32_t first = HOST_AUDIO_FIFO_SIZE - at < count ? HOST_AUDIO_FIFO_SIZE - at : count;
    memcpy(&host_fifo[at], data, first);
    memcpy(&host_fifo[0], data + first, count - first);
    host_fifo_write.store(w + count, std::memory_order_release);
    return count;
}

uint32_t host_audio_pop(uint8_t* data, uint32_t count)
{
    uint32_t r = host_fifo_read.load(std::memory_order_relaxed);
    uint32_t w = host_fifo_write.load(std::memory_order_acquire);
    uint32_t avail = w - r;
    if (count > avail)
        count = avail;
    if (data) {
        uint32_t at = r % HOST_AUDIO_FIFO_SIZE;
        uint32_t first = HOST_AUDIO_FIFO_SIZE - at < count ? HOST_AUDIO_FIFO_SIZE - at : count;
        memcpy(data, &host_fifo[at], first);
        memcpy(data + first, &host_fifo[0], count - first);
    }
    host_fifo_read.store(r + count, std::memory_order_release);
    return count;
}

uint32_t host_audio_queued()
{
    return host_fifo_write.load(std::memory_order_acquire) -
           host_fifo_read.load(std::memory_order_acquire);
}

// Only while no audio callback runs (at reset and after the device closed).
void host_audio_reset()
{
    host_fifo_read.store(0, std::memory_order_relaxed);
    host_fifo_write.store(0, std::memory_order_relaxed);
}
