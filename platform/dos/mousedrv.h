// mousedrv.h -- the INT 33h mouse driver: functions 0, 2, 3, 4, 7, 8 over the host mouse.
#pragma once
#include "platform/dos/dpmi.h"

void mousedrv_reset();
void mousedrv_set_present(int present);                  // host side
void mousedrv_host_motion(int dx, int dy);               // host side, in mickeys
void mousedrv_host_buttons(int buttons);                 // host side, bit 0 left, bit 1 right
void mousedrv_int33(dpmi_regs* regs);
