// dsp.cpp -- the Sound Blaster DSP: reset handshake, version, command parser and 8-bit
// single-cycle DMA playback paced by the clock into the host's audio FIFO.
#include "platform/pc/dsp.h"
#include "platform/pc/clock.h"
#include "platform/pc/dma.h"
#include "platform/pc/pic.h"
#include "platform/host/host.h"

static int pcdsp_model_id = PCDSP_405;

static int pcdsp_reset_line;      // last value written to base + 6
static uint8_t pcdsp_out[16];     // bytes waiting on the read-data port
static int pcdsp_out_head, pcdsp_out_count;
static uint8_t pcdsp_cmd;         // command collecting its arguments
static uint8_t pcdsp_args[3];
static int pcdsp_args_have, pcdsp_args_need;

static pcdsp_info pcdsp_st;
static int64_t pcdsp_block_start; // clock tick at which the block's first byte plays
static int64_t pcdsp_play_end;    // clock tick at which everything handed so far has played
static int64_t pcdsp_pause_tick;

static int pcdsp_open_rate, pcdsp_open_channels; // format the host device was opened with

static void pcdsp_queue(uint8_t value) {
    if (pcdsp_out_count == (int)sizeof pcdsp_out)
        return;
    pcdsp_out[(pcdsp_out_head + pcdsp_out_count) % (int)sizeof pcdsp_out] = value;
    pcdsp_out_count++;
}

static void pcdsp_dsp_reset() {
    pcdsp_out_head = pcdsp_out_count = 0;
    pcdsp_args_have = pcdsp_args_need = 0;
    pcdsp_st.irq_waiting = 0;
    pcdsp_st.speaker = 0;
    pcdsp_st.playing = 0;
    pcdsp_st.paused = 0;
}

void pcdsp_reset() {
    if (pcdsp_open_rate != 0) {
        const host_ops* host = host_get();
        if (host && host->audio_close)
            host->audio_close();
    }
    pcdsp_open_rate = pcdsp_open_channels = 0;
    pcdsp_reset_line = 0;
    pcdsp_st = pcdsp_info{};
    pcdsp_st.time_constant = 211;
    pcdsp_st.rate = 1000000 / (256 - 211);
    pcdsp_st.channels = 1;
    pcdsp_block_start = pcdsp_play_end = pcdsp_pause_tick = 0;
    pcdsp_dsp_reset();
}

void pcdsp_set_model(int model) {
    pcdsp_model_id = (model == PCDSP_NONE || model == PCDSP_302) ? model : PCDSP_405;
}

int pcdsp_model() { return pcdsp_model_id; }

int pcdsp_claims_port(uint16_t port) { return port >= PCDSP_BASE && port <= PCDSP_BASE + 0x0F; }

// The card's own clock reads are not delivery points: no handler runs inside a port access.
static int64_t pcdsp_now() { return clock_peek(); }

static int64_t pcdsp_ticks_for_frames(uint32_t frames) {
    return (int64_t)frames * CLOCK_HZ / pcdsp_st.rate;
}

static void pcdsp_open_host(int rate, int channels) {
    if (rate == pcdsp_open_rate && channels == pcdsp_open_channels)
        return;
    const host_ops* host = host_get();
    if (host && pcdsp_open_rate != 0 && host->audio_close)
        host->audio_close();
    // A host without a device discards the stream; the card runs on regardless.
    if (host && host->audio_open)
        host->audio_open(rate, 8, channels);
    pcdsp_open_rate = rate;
    pcdsp_open_channels = channels;
}

// Hands every byte due by now (plus the lead) to the host; raises the interrupt at the end.
static void pcdsp_advance(int64_t now) {
    if (!pcdsp_st.playing || pcdsp_st.paused)
        return;
    int64_t elapsed = now + PCDSP_LEAD_TICKS - pcdsp_block_start;
    if (elapsed < 0)
        return;
    uint64_t frames_due = (uint64_t)elapsed * (uint64_t)pcdsp_st.rate / (uint64_t)CLOCK_HZ;
    uint64_t bytes_due = frames_due * (uint64_t)pcdsp_st.channels;
    if (bytes_due > pcdsp_st.block_bytes)
        bytes_due = pcdsp_st.block_bytes;
    uint8_t chunk[1024];
    while (pcdsp_st.bytes_played < bytes_due) {
        uint32_t want = (uint32_t)(bytes_due - pcdsp_st.bytes_played);
        if (want > sizeof chunk)
            want = sizeof chunk;
        uint32_t got = pcdma_pull(PCDSP_DMA, chunk, want);
        if (got == 0)
            break; // the channel is masked: the card waits for it
        host_audio_push(chunk, got);
        pcdsp_st.bytes_played += got;
        pcdsp_st.bytes_total += got;
    }
    pcdsp_play_end = pcdsp_block_start +
                     pcdsp_ticks_for_frames(pcdsp_st.bytes_played / (uint32_t)pcdsp_st.channels);
    if (pcdsp_st.bytes_played == pcdsp_st.block_bytes) {
        pcdsp_st.playing = 0;
        pcdsp_st.interrupts++;
        pcdsp_st.irq_waiting = 1;
        pic_raise(PCDSP_IRQ);
    }
}

static void pcdsp_start_block(uint32_t bytes, int channels) {
    int64_t now = pcdsp_now();
    pcdsp_st.playing = 1;
    pcdsp_st.paused = 0;
    pcdsp_st.channels = channels;
    pcdsp_st.block_bytes = bytes;
    pcdsp_st.bytes_played = 0;
    pcdsp_st.blocks_started++;
    // The new block follows what the host still has queued, so consecutive blocks join
    // without a gap; after an underrun it starts now.
    pcdsp_block_start = pcdsp_play_end > now ? pcdsp_play_end : now;
    pcdsp_open_host(pcdsp_st.rate, channels);
    pcdsp_advance(now);
}

static int pcdsp_arg_count(uint8_t cmd) {
    if (cmd >= 0xC0 && cmd <= 0xCF)
        return 3; // mode, length low, length high
    switch (cmd) {
    case 0x10: return 1; // direct output of one sample
    case 0x14: return 2; // 8-bit single-cycle output: length - 1
    case 0x40: return 1; // time constant
    case 0x41: return 2; // output rate, high byte first
    default: return 0;
    }
}

static void pcdsp_execute() {
    uint8_t cmd = pcdsp_cmd;
    if (cmd >= 0xC0 && cmd <= 0xCF) {
        uint32_t len = (uint32_t)(pcdsp_args[1] | (pcdsp_args[2] << 8)) + 1;
        pcdsp_start_block(len, (pcdsp_args[0] & 0x20) ? 2 : 1);
        return;
    }
    switch (cmd) {
    case 0x14: pcdsp_start_block((uint32_t)(pcdsp_args[0] | (pcdsp_args[1] << 8)) + 1, 1); break;
    case 0x40:
        pcdsp_st.time_constant = pcdsp_args[0];
        pcdsp_st.rate = 1000000 / (256 - pcdsp_args[0]);
        break;
    case 0x41: {
        int rate = (pcdsp_args[0] << 8) | pcdsp_args[1];
        // The card's own range; it also keeps a rate of 0 from stalling the pacing.
        pcdsp_st.rate = rate < 4000 ? 4000 : rate > 48000 ? 48000 : rate;
        break;
    }
    case 0xD0:
        if (pcdsp_st.playing && !pcdsp_st.paused) {
            pcdsp_st.paused = 1;
            pcdsp_pause_tick = pcdsp_now();
        }
        break;
    case 0xD4:
        if (pcdsp_st.playing && pcdsp_st.paused) {
            pcdsp_st.paused = 0;
            pcdsp_block_start += pcdsp_now() - pcdsp_pause_tick;
        }
        break;
    case 0xD1: pcdsp_st.speaker = 1; break;
    case 0xD3: pcdsp_st.speaker = 0; break;
    case 0xE1:
        pcdsp_queue(pcdsp_model_id == PCDSP_302 ? 3 : 4);
        pcdsp_queue(pcdsp_model_id == PCDSP_302 ? 2 : 5);
        break;
    default: break; // 0x10 and 0xDA (this card never runs auto-initialised) need no action
    }
}

void pcdsp_port_write(uint16_t port, uint8_t value) {
    if (pcdsp_model_id == PCDSP_NONE)
        return;
    switch (port - PCDSP_BASE) {
    case 0x6:
        if (pcdsp_reset_line == 1 && value == 0) {
            pcdsp_dsp_reset();
            pcdsp_queue(0xAA);
        }
        pcdsp_reset_line = value & 1;
        break;
    case 0xC:
        if (pcdsp_args_need > 0) {
            pcdsp_args[pcdsp_args_have++] = value;
            if (pcdsp_args_have == pcdsp_args_need) {
                pcdsp_args_need = 0;
                pcdsp_execute();
            }
            break;
        }
        pcdsp_cmd = value;
        pcdsp_args_have = 0;
        pcdsp_args_need = pcdsp_arg_count(value);
        if (pcdsp_args_need == 0)
            pcdsp_execute();
        break;
    default: break;
    }
}

uint8_t pcdsp_port_read(uint16_t port) {
    if (pcdsp_model_id == PCDSP_NONE)
        return 0xFF;
    switch (port - PCDSP_BASE) {
    case 0xA: {
        if (pcdsp_out_count == 0)
            return 0xFF;
        uint8_t v = pcdsp_out[pcdsp_out_head];
        pcdsp_out_head = (pcdsp_out_head + 1) % (int)sizeof pcdsp_out;
        pcdsp_out_count--;
        return v;
    }
    case 0xC: return 0x00; // never busy
    case 0xE:
        pcdsp_st.irq_waiting = 0;
        return pcdsp_out_count > 0 ? 0xFF : 0x7F;
    default: return 0xFF;
    }
}

void pcdsp_service() {
    if (pcdsp_model_id == PCDSP_NONE || !pcdsp_st.playing)
        return;
    pcdsp_advance(pcdsp_now());
}

pcdsp_info pcdsp_inspect() { return pcdsp_st; }
