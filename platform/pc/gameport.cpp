// gameport.cpp -- the game port at 0x201: a write fires four one-shot timers, each read of
// the port counts them down, so an axis bit stays set for as many reads as the axis count.
#include "platform/pc/gameport.h"

// Counts beyond this are treated as a broken pot that never ends its pulse.
static const int GAMEPORT_MAX_COUNT = 65535;

static gameport_stick gameport_sticks[2];  // host side: survives a reset
static int gameport_timers[4];             // reads left with each axis bit set

void gameport_reset()
{
    for (int i = 0; i < 4; i++)
        gameport_timers[i] = 0;
}

static int gameport_clamp_count(int count)
{
    return count < 0 ? 0 : count > GAMEPORT_MAX_COUNT ? GAMEPORT_MAX_COUNT : count;
}

void gameport_set_stick(int index, const gameport_stick* stick)
{
    if (index < 0 || index > 1)
        return;
    gameport_stick s = {0, 0, 0, 0};
    if (stick && stick->present) {
        s.present = 1;
        s.x = gameport_clamp_count(stick->x);
        s.y = gameport_clamp_count(stick->y);
        s.buttons = stick->buttons & 3;
    }
    gameport_sticks[index] = s;
}

void gameport_port_write(uint16_t port, uint8_t value)
{
    (void)value;
    if (port != 0x201)
        return;
    for (int i = 0; i < 2; i++) {
        const gameport_stick* s = &gameport_sticks[i];
        gameport_timers[i * 2] = s->present ? s->x : 0;
        gameport_timers[i * 2 + 1] = s->present ? s->y : 0;
    }
}

uint8_t gameport_port_read(uint16_t port)
{
    if (port != 0x201)
        return 0xFF;
    uint8_t value = 0xF0;
    for (int i = 0; i < 4; i++) {
        if (gameport_timers[i] > 0) {
            value |= (uint8_t)(1u << i);
            gameport_timers[i]--;
        }
    }
    for (int i = 0; i < 2; i++) {
        const gameport_stick* s = &gameport_sticks[i];
        if (!s->present)
            continue;
        // Buttons pull their line low while pressed.
        if (s->buttons & 1)
            value &= (uint8_t)~(0x10u << (i * 2));
        if (s->buttons & 2)
            value &= (uint8_t)~(0x20u << (i * 2));
    }
    return value;
}
