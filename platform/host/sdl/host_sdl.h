// host_sdl.h -- the SDL2 host: a window showing the VGA's picture, the keyboard, mouse and
// up to two joysticks fed to the virtual PC's devices, and an audio device for the DSP.
#pragma once

// Opens the window and installs the SDL host (host_set); 1 on success. 0 when no display is
// available: nothing changes and the caller stays on the headless host.
int host_sdl_start(const char* title);
