// pc.h -- the virtual PC's bus: port I/O, power-on reset, interrupt delivery and the port trace.
#pragma once
#include <cstdint>

// Every device back to its power-on state, the DPMI host too (conventional memory, vectors,
// DOS blocks, switches) and the clock (real, from 0); clears the trace and the audio FIFO.
// Keeps the installed host and what it reported plugged in (mouse present, sticks).
void pc_reset();

// Port I/O as the engine's C runtime offered it. outpw writes the low byte to port and
// the high byte to port + 1, as a 16-bit OUT does on the VGA's index/data pairs.
void outp(uint16_t port, uint8_t value);
void outpw(uint16_t port, uint16_t value);
uint8_t inp(uint16_t port);

// Delivers every pending, unmasked interrupt request by calling the handler installed on its
// vector. The platform calls it at its delivery points (PIC/device port access, clock read,
// yield, input poll); nested calls return at once.
void pc_service_interrupts();

// The start of a frame's input poll: the host pumps its events (keys, mouse, sticks, window
// close), refreshes its picture, and every interrupt they raised is delivered before return.
void pc_input_poll();
// Number of input polls since reset (scripted input is keyed on it): 0 during the first
// poll, 1 during the second, and so on.
uint32_t pc_frame_number();
// 1 once the host asked the program to end (window closed, SIGINT or SIGTERM).
int pc_quit_requested();
void pc_request_quit();                  // host side
void pc_request_quit_from_signal();      // async-signal-safe; kept across pc_reset

// Port trace for tests: every inp/outp/outpw with its value, in order. The trace keeps the
// first PC_TRACE_MAX events after it was enabled or cleared.
constexpr int PC_TRACE_MAX = 65536;
struct pc_port_event {
    uint16_t port;
    uint8_t value;
    uint8_t is_write; // 1 write, 0 read
};
void pc_trace_enable(int on);
int pc_trace_count();
pc_port_event pc_trace_get(int index);
void pc_trace_clear();
