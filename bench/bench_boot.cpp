// bench_boot.cpp -- time from process start to the first flipped frame of the main menu, the
// whole process counted: the program is started anew (exec, dynamic linking, the host's
// start-up, the engine, the world and every loader), runs the game's start-up exactly as
// main does, skips the splash with a scripted Enter, and reports through a pipe once the
// menu's first frame is shown. Run from the repository root; headless, and on the display
// too when DISPLAY is set. Median of five runs each. Target: under 300 ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/video/camera.h"
#include "game/shell/entry.h"
#include "game/shell/shell.h"
#include "platform/host/host.h"
#include "platform/pc/pc.h"
#ifdef ZV_HAVE_SDL
#include "platform/host/sdl/host_sdl.h"
#endif

extern char** environ;

static const double BENCH_TARGET_MS = 300.0;
static const int BENCH_RUNS = 5;

// The started program: the game's start-up up to the menu's first frame, then a byte on fd.
static int bench_child(int fd)
{
#ifdef ZV_HAVE_SDL
    host_sdl_start("Tessaron - ZARN VELLO (486 Mode X)");
#endif
    host_catch_stop_signals();
    const char* argv[] = {"zarnvello"};
    engine_camera camera;
    if (zv_shell_boot(1, argv, &camera) >= 0)
        return 1;
    headless_script_key(pc_frame_number(), 0x1C);
    int frames = 0;
    while (zv_shell_get()->screen != ZV_SCR_MAIN_MENU && frames < 1000) {
        zv_shell_frame(&camera);
        frames++;
    }
    char done = zv_shell_get()->screen == ZV_SCR_MAIN_MENU ? 'M' : 'X';
    if (write(fd, &done, 1) != 1)
        return 1;
    zv_shell_shutdown();
    if (host_get()->shutdown)
        host_get()->shutdown();
    return 0;
}

// One run: milliseconds from the spawn to the child's report, or -1.
static double bench_run(const char* self, int headless)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1.0;
    char fd_text[16];
    snprintf(fd_text, sizeof fd_text, "%d", fds[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The child's environment: this one, without the display for a headless run.
    static char* env[512];
    int n = 0;
    for (char** e = environ; *e && n < 510; e++)
        if (!headless || (strncmp(*e, "DISPLAY=", 8) != 0 && strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0))
            env[n++] = *e;
    static char audio[] = "SDL_AUDIODRIVER=dummy";
    env[n++] = audio;
    env[n] = nullptr;
    char* args[] = {(char*)self, (char*)"--child", fd_text, nullptr};
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid;
    int spawned = posix_spawn(&pid, self, &actions, nullptr, args, env);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return -1.0;
    }
    char got = 0;
    ssize_t r = read(fds[0], &got, 1);
    auto t1 = std::chrono::steady_clock::now();
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (r != 1 || got != 'M')
        return -1.0;
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

static void bench_report(const char* self, int headless, const char* what)
{
    double ms[BENCH_RUNS];
    for (int i = 0; i < BENCH_RUNS; i++) {
        ms[i] = bench_run(self, headless);
        if (ms[i] < 0) {
            printf("bench_boot: %s: the started program did not reach the main menu\n", what);
            return;
        }
    }
    std::sort(ms, ms + BENCH_RUNS);
    double median = ms[BENCH_RUNS / 2];
    printf("bench_boot: %s: process start to the first main-menu frame %.1f ms median (best %.1f, worst %.1f; "
           "target < %.0f ms) %s\n",
           what, median, ms[0], ms[BENCH_RUNS - 1], BENCH_TARGET_MS, median < BENCH_TARGET_MS ? "OK" : "SLOW");
}

int main(int argc, char** argv)
{
    if (argc == 3 && strcmp(argv[1], "--child") == 0)
        return bench_child(atoi(argv[2]));
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return 1;
    self[n] = 0;
    bench_report(self, 1, "headless");
    const char* display = getenv("DISPLAY");
    if (display && *display)
        bench_report(self, 0, "SDL window");
    else
        printf("bench_boot: no DISPLAY, the SDL figure is skipped\n");
    return 0;
}
