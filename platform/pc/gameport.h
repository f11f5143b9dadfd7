// gameport.h -- the PC game port at 0x201: four one-shot axis timers counted by reads,
// buttons on bits 4-7 (0 while pressed).
#pragma once
#include <cstdint>

// How hosts map a stick: at rest it counts GAMEPORT_CENTRE, full deflection moves the count
// GAMEPORT_SWING either way, well inside the 2..1022 that programs accept as connected.
constexpr int GAMEPORT_CENTRE = 100;
constexpr int GAMEPORT_SWING = 96;

struct gameport_stick {
    int present;
    int x, y;        // axis counts, centre about 100
    int buttons;     // bit 0 first button, bit 1 second
};
void gameport_reset();
void gameport_set_stick(int index, const gameport_stick* stick); // host side, index 0 or 1
void gameport_port_write(uint16_t port, uint8_t value);
uint8_t gameport_port_read(uint16_t port);
