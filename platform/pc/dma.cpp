// dma.cpp -- the 8237 DMA controller (8-bit channels 0-3) moving bytes from conventional
// memory to the devices that pull them.
#include "platform/pc/dma.h"
#include "platform/dos/dpmi.h"

// Per-channel 8237 state: the base pair is what the program wrote and what auto-initialize
// reloads; address and count are the live registers that pcdma_pull advances. Count holds
// transfers minus one, so a count of N moves N+1 bytes.
struct pcdma_chan {
    uint16_t base_address, base_count;
    uint16_t address, count;
    uint8_t page;
    uint8_t mode;
    uint8_t masked;
};

static pcdma_chan pcdma_chans[4];
// Shared by all four channels; ports 0x0C and 0x0D and a reset set it back to 0.
static int pcdma_flipflop;   // 0: next address/count byte is the low one
static uint8_t pcdma_status; // bits 0-3 terminal count, cleared on read

// Page register port of each channel.
static const uint16_t pcdma_page_ports[4] = {0x87, 0x83, 0x81, 0x82};

// Every channel starts masked, so pcdma_pull returns 0 until the program unmasks one.
void pcdma_reset() {
    for (int c = 0; c < 4; c++) {
        pcdma_chans[c] = pcdma_chan{};
        pcdma_chans[c].masked = 1;
    }
    pcdma_flipflop = 0;
    pcdma_status = 0;
}

static int pcdma_page_channel(uint16_t port) {
    for (int c = 0; c < 4; c++)
        if (pcdma_page_ports[c] == port)
            return c;
    return -1;
}

// Covers the controller's ports 0x00-0x0F and the four page ports.
int pcdma_claims_port(uint16_t port) {
    return port <= 0x0F || pcdma_page_channel(port) >= 0;
}

// Writes one byte of a 16-bit register through the flip-flop.
static void pcdma_write_pair(uint16_t* reg, uint8_t value) {
    if (pcdma_flipflop == 0)
        *reg = (uint16_t)((*reg & 0xFF00) | value);
    else
        *reg = (uint16_t)((*reg & 0x00FF) | (value << 8));
    // Toggling after each byte makes two writes in a row fill the low byte, then the high byte.
    pcdma_flipflop ^= 1;
}

static uint8_t pcdma_read_pair(uint16_t reg) {
    uint8_t v = pcdma_flipflop == 0 ? (uint8_t)(reg & 0xFF) : (uint8_t)(reg >> 8);
    pcdma_flipflop ^= 1;
    return v;
}

void pcdma_port_write(uint16_t port, uint8_t value) {
    int page_chan = pcdma_page_channel(port);
    if (page_chan >= 0) {
        pcdma_chans[page_chan].page = value;
        return;
    }
    if (port <= 0x07) {
        pcdma_chan* ch = &pcdma_chans[port >> 1];
        // The 8237 writes base and current registers together.
        if ((port & 1) == 0) {
            // The write to the base register toggles the flip-flop; toggling it back lets the
            // current register take the same half, so the pair costs one toggle in all.
            pcdma_write_pair(&ch->base_address, value);
            pcdma_flipflop ^= 1;
            pcdma_write_pair(&ch->address, value);
        } else {
            pcdma_write_pair(&ch->base_count, value);
            pcdma_flipflop ^= 1;
            pcdma_write_pair(&ch->count, value);
        }
        return;
    }
    switch (port) {
    // Bits 0-1 pick the channel; bit 2 set masks it, clear unmasks it.
    case 0x0A: pcdma_chans[value & 3].masked = (value & 4) ? 1 : 0; break;
    // Stored whole; pcdma_pull reads bits 2-3 as the transfer type, bit 4 as auto-initialize and
    // bit 5 as counting the address down.
    case 0x0B: pcdma_chans[value & 3].mode = value; break;
    case 0x0C: pcdma_flipflop = 0; break;
    case 0x0D: // master clear
        for (int c = 0; c < 4; c++)
            pcdma_chans[c].masked = 1;
        pcdma_flipflop = 0;
        pcdma_status = 0;
        break;
    case 0x0E:
        for (int c = 0; c < 4; c++)
            pcdma_chans[c].masked = 0;
        break;
    case 0x0F:
        // Bit c of the value masks channel c.
        for (int c = 0; c < 4; c++)
            pcdma_chans[c].masked = (value >> c) & 1;
        break;
    default: break; // command (0x08) and request (0x09) registers are not modelled
    }
}

uint8_t pcdma_port_read(uint16_t port) {
    int page_chan = pcdma_page_channel(port);
    if (page_chan >= 0)
        return pcdma_chans[page_chan].page;
    if (port <= 0x07) {
        pcdma_chan* ch = &pcdma_chans[port >> 1];
        // Reads return the live address and count, not the base values.
        return pcdma_read_pair((port & 1) == 0 ? ch->address : ch->count);
    }
    if (port == 0x08) {
        uint8_t s = pcdma_status;
        pcdma_status = 0;
        return s;
    }
    return 0xFF;
}

uint32_t pcdma_pull(int channel, uint8_t* dst, uint32_t count) {
    if (channel < 0 || channel > 3 || dst == nullptr)
        return 0;
    pcdma_chan* ch = &pcdma_chans[channel];
    // Only memory-to-device ("read") transfers feed a device.
    if (ch->masked || (ch->mode & 0x0C) != 0x08)
        return 0;
    uint32_t done = 0;
    while (done < count) {
        uint32_t linear = ((uint32_t)ch->page << 16) | ch->address;
        // Addresses beyond conventional memory read as 0xFF.
        dst[done++] = linear < DPMI_CONVENTIONAL_SIZE ? *dpmi_linear(linear) : 0xFF;
        // The address wraps inside its 64 KB page: the page register never carries.
        ch->address = (uint16_t)((ch->mode & 0x20) ? ch->address - 1 : ch->address + 1);
        // With count 3, four bytes move; the fourth hits terminal count and sets the channel's
        // status bit.
        if (ch->count-- == 0) {
            pcdma_status |= (uint8_t)(1 << channel);
            if (ch->mode & 0x10) {
                // Auto-initialize reloads and carries on in the same call, so one pull can span
                // the end of the block.
                ch->address = ch->base_address;
                ch->count = ch->base_count;
            } else {
                // Without auto-initialize the channel masks itself, so the pull returns early and
                // later pulls return 0.
                ch->masked = 1;
                break;
            }
        }
    }
    return done;
}

pcdma_channel_info pcdma_channel(int channel) {
    // A channel outside 0-3 yields all-zero info.
    pcdma_channel_info info{};
    if (channel < 0 || channel > 3)
        return info;
    const pcdma_chan* ch = &pcdma_chans[channel];
    info.address = ((uint32_t)ch->page << 16) | ch->address;
    info.count = ch->count;
    info.mode = ch->mode;
    info.masked = ch->masked;
    return info;
}
