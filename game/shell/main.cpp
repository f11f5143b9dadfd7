// main.cpp -- the program's entry point: picks the host the virtual PC shows itself through,
// runs the game, and closes the host again.
#include <cstdio>

#include "game/shell/entry.h"
#include "platform/host/host.h"
#ifdef ZV_HAVE_SDL
#include "platform/host/sdl/host_sdl.h"
#endif

int main(int argc, char** argv)
{
#ifdef ZV_HAVE_SDL
    if (!host_sdl_start("Tessaron - ZARN VELLO (486 Mode X)"))
        fprintf(stderr, "zarnvello: no display available, running headless\n");
#else
    fprintf(stderr, "zarnvello: built without SDL, running headless\n");
#endif
    host_catch_stop_signals();
    int code = zv_main(argc, argv);
    if (host_get()->shutdown)
        host_get()->shutdown();
    fflush(stdout);
    return code;
}
