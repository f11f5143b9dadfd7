// pc.cpp -- the virtual PC's bus: routes port I/O to the devices, keeps the port trace,
// resets the machine and delivers interrupts to the handlers on the protected-mode vectors.
#include "platform/pc/pc.h"
#include "platform/pc/clock.h"
#include "platform/pc/dma.h"
#include "platform/pc/dsp.h"
#include "platform/pc/gameport.h"
#include "platform/pc/kbc.h"
#include "platform/pc/pic.h"
#include "platform/pc/vga.h"
#include "platform/dos/dpmi.h"
#include "platform/dos/mousedrv.h"

#include <csignal>
#include "platform/host/host.h"

// A runaway device could raise requests forever; one delivery round stops after this many.
static const int PC_MAX_DELIVERIES = 4096;

static pc_port_event pc_trace[PC_TRACE_MAX];
static int pc_trace_on;
static int pc_trace_used;
static int pc_delivering;           // handlers run one at a time, never nested
static uint32_t pc_frames;
static int pc_quit;
// Set from a signal handler (SIGINT, SIGTERM): survives pc_reset, read like a window close.
static volatile sig_atomic_t pc_stop_signal;
static uint32_t pc_presented_flip;  // the flip count the host last showed
static int pc_presented;            // the host showed a picture since the last input poll

// The machine powers on before main runs, so the clock, the VGA and the rest start at the
// values a freshly booted PC has.
static const int pc_powered_on = (pc_reset(), 1);

void pc_reset()
{
    (void)pc_powered_on;
    clock_reset();
    pic_reset();
    pcvga_reset();
    kbc_reset();
    gameport_reset();
    pcdsp_reset();
    pcdma_reset();
    mousedrv_reset();
    dpmi_reset();
    host_audio_reset();
    pc_trace_used = 0;
    pc_delivering = 0;
    pc_frames = 0;
    pc_quit = 0;
    pc_presented_flip = pcvga_flip_count();
    pc_presented = 0;
}

static void pc_trace_add(uint16_t port, uint8_t value, uint8_t is_write)
{
    if (!pc_trace_on || pc_trace_used >= PC_TRACE_MAX)
        return;
    pc_trace[pc_trace_used].port = port;
    pc_trace[pc_trace_used].value = value;
    pc_trace[pc_trace_used].is_write = is_write;
    pc_trace_used++;
}

static int pc_is_vga_port(uint16_t port)
{
    return port >= 0x3C0 && port <= 0x3DF;
}

// Returns 1 when a device took the write (a delivery point), 0 for an empty port.
static int pc_dispatch_write(uint16_t port, uint8_t value)
{
    if (pc_is_vga_port(port))
        pcvga_port_write(port, value);
    else if (port == 0x20 || port == 0x21)
        pic_port_write(port, value);
    else if (port == 0x60 || port == 0x64)
        ;   // keyboard commands (LEDs, rates) change nothing the program can see
    else if (port == 0x201)
        gameport_port_write(port, value);
    else if (pcdsp_claims_port(port))
        pcdsp_port_write(port, value);
    else if (pcdma_claims_port(port))
        pcdma_port_write(port, value);
    else
        return 0;
    return 1;
}

void outp(uint16_t port, uint8_t value)
{
    pc_trace_add(port, value, 1);
    if (pc_dispatch_write(port, value))
        pc_service_interrupts();
}

void outpw(uint16_t port, uint16_t value)
{
    outp(port, (uint8_t)(value & 0xFF));
    outp((uint16_t)(port + 1), (uint8_t)(value >> 8));
}

uint8_t inp(uint16_t port)
{
    uint8_t value = 0xFF;
    int device = 1;
    if (pc_is_vga_port(port))
        value = pcvga_port_read(port);
    else if (port == 0x20 || port == 0x21)
        value = pic_port_read(port);
    else if (port == 0x60 || port == 0x64)
        value = kbc_port_read(port);
    else if (port == 0x201)
        value = gameport_port_read(port);
    else if (pcdsp_claims_port(port))
        value = pcdsp_port_read(port);
    else if (pcdma_claims_port(port))
        value = pcdma_port_read(port);
    else
        device = 0;
    pc_trace_add(port, value, 0);
    if (device)
        pc_service_interrupts();
    return value;
}

// What the BIOS handler does when the program installed none: the keyboard byte is taken
// so the controller can go on, and the interrupt is ended.
static void pc_default_handler(int irq)
{
    if (irq == 1)
        kbc_port_read(0x60);
    pic_end_of(irq);
}

static void pc_present()
{
    const host_ops* host = host_get();
    if (host && host->present)
        host->present();
    pc_presented = 1;
    pc_presented_flip = pcvga_flip_count();
}

void pc_service_interrupts()
{
    if (pc_delivering)
        return;
    pc_delivering = 1;
    pcdsp_service();
    for (int n = 0; n < PC_MAX_DELIVERIES; n++) {
        kbc_service();
        int irq = pic_take_next();
        if (irq < 0)
            break;
        dpmi_handler handler = dpmi_get_pm_vector(PIC_VECTOR_BASE + irq);
        if (handler)
            handler();
        else
            pc_default_handler(irq);
    }
    // A page flip is shown at once, so screens drawn outside the frame loop (the boot
    // screen) appear too.
    if (pcvga_flip_count() != pc_presented_flip)
        pc_present();
    pc_delivering = 0;
}

void pc_input_poll()
{
    const host_ops* host = host_get();
    if (host && host->poll)
        host->poll();
    pc_service_interrupts();
    // Mode 13h has no flips to notice: its picture is shown once a frame here.
    if (!pc_presented)
        pc_present();
    pc_presented = 0;
    pc_frames++;
}

uint32_t pc_frame_number() { return pc_frames; }
int pc_quit_requested() { return pc_quit || pc_stop_signal; }
void pc_request_quit() { pc_quit = 1; }
void pc_request_quit_from_signal() { pc_stop_signal = 1; }

void pc_trace_enable(int on) { pc_trace_on = on ? 1 : 0; }
int pc_trace_count() { return pc_trace_used; }
void pc_trace_clear() { pc_trace_used = 0; }

pc_port_event pc_trace_get(int index)
{
    if (index < 0 || index >= pc_trace_used) {
        pc_port_event none = {0, 0, 0};
        return none;
    }
    return pc_trace[index];
}
