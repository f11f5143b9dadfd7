// bench_idle.cpp -- what an idle main menu costs: the share of a core the game uses while
// the menu waits, and how evenly its frames are paced (frame-to-frame jitter). Run from the
// repository root. Headless in this process (boot, splash skipped, then five seconds on the
// menu); then, when a display is available (DISPLAY), the real game started on it, measured
// over five seconds on the menu and stopped with SIGTERM. Targets: under 3 % headless, under
// 5 % with SDL, jitter under 1 ms.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/bench_quiet.h"
#include "engine/video/camera.h"
#include "game/shell/entry.h"
#include "game/shell/shell.h"
#include "platform/host/host.h"
#include "platform/pc/pc.h"
#include "platform/pc/vga.h"

static const double BENCH_SECONDS = 5.0;

static double bench_cpu_seconds()
{
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// User plus system time of a process, from /proc, in seconds; -1 when it cannot be read.
static double bench_process_cpu(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f)
        return -1.0;
    char text[1024];
    size_t n = fread(text, 1, sizeof text - 1, f);
    fclose(f);
    text[n] = 0;
    const char* p = strrchr(text, ')');
    if (!p)
        return -1.0;
    unsigned long utime = 0, stime = 0;
    // Fields after the name: state, then 10 numbers, then utime and stime (fields 14, 15).
    if (sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
        return -1.0;
    return (double)(utime + stime) / (double)sysconf(_SC_CLK_TCK);
}

static std::string bench_game_path()
{
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return "zarnvello";
    self[n] = 0;
    std::string dir(self);
    return dir.substr(0, dir.rfind('/')) + "/zarnvello";
}

int main()
{
    // Headless, in this process.
    int saved = bench_quiet_begin();
    const char* argv[] = {"zarnvello"};
    engine_camera camera;
    if (zv_shell_boot(1, argv, &camera) >= 0) {
        bench_quiet_end(saved);
        fprintf(stderr, "bench_idle: start-up failed (run from the repository root)\n");
        return 1;
    }
    headless_script_key(pc_frame_number(), 0x1C);
    for (int i = 0; i < 10; i++)
        zv_shell_frame(&camera);
    int on_menu = zv_shell_get()->screen == ZV_SCR_MAIN_MENU;
    std::vector<double> gaps;
    auto start = std::chrono::steady_clock::now();
    auto last = start;
    double cpu0 = bench_cpu_seconds();
    int changed = 0;
    for (;;) {
        zv_shell_frame(&camera);
        changed += pcvga_picture_changed();
        auto now = std::chrono::steady_clock::now();
        gaps.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        if (std::chrono::duration<double>(now - start).count() >= BENCH_SECONDS)
            break;
    }
    double wall = std::chrono::duration<double>(last - start).count();
    double cpu = bench_cpu_seconds() - cpu0;
    zv_shell_shutdown();
    bench_quiet_end(saved);

    gaps.erase(gaps.begin());   // the first gap starts before the loop
    double mean = 0.0;
    for (double g : gaps)
        mean += g;
    mean /= (double)gaps.size();
    std::vector<double> dev;
    for (double g : gaps)
        dev.push_back(std::fabs(g - mean));
    std::sort(dev.begin(), dev.end());
    double mean_dev = 0.0;
    for (double d : dev)
        mean_dev += d;
    mean_dev /= (double)dev.size();
    double p99 = dev[dev.size() * 99 / 100];
    double headless = 100.0 * cpu / wall;
    printf("bench_idle: headless main menu%s: %.2f %% of a core over %.1f s (target < 3 %%)\n",
           on_menu ? "" : " (NOT on the menu)", headless, wall);
    printf("bench_idle: the menu's picture changed on %d of %zu frames\n", changed, gaps.size() + 1);
    printf("bench_idle: frames %.3f ms apart (%.1f fps); jitter mean %.3f ms, 99th percentile %.3f ms, "
           "worst %.3f ms (target < 1 ms)\n",
           mean, 1000.0 / mean, mean_dev, p99, dev.back());

    // The real game on the display, when there is one.
    const char* display = getenv("DISPLAY");
    if (!display || !*display) {
        printf("bench_idle: no DISPLAY, the SDL figure is skipped\n");
        return 0;
    }
    std::string game = bench_game_path();
    pid_t pid = fork();
    if (pid == 0) {
        FILE* null = fopen("/dev/null", "w");
        if (null) {
            dup2(fileno(null), 1);
            dup2(fileno(null), 2);
        }
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        execl(game.c_str(), game.c_str(), (char*)nullptr);
        _exit(127);
    }
    // The splash gives way to the menu by itself after 2.8 s.
    std::this_thread::sleep_for(std::chrono::milliseconds(4500));
    double a = bench_process_cpu(pid);
    auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds((int)(BENCH_SECONDS * 1000)));
    double b = bench_process_cpu(pid);
    double span = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    if (a < 0 || b < 0) {
        printf("bench_idle: the game on %s could not be measured\n", display);
        return 0;
    }
    printf("bench_idle: SDL main menu on %s: %.2f %% of a core over %.1f s (target < 5 %%); exit %d\n",
           display, 100.0 * (b - a) / span, span, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return 0;
}
