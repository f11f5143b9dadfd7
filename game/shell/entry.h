// entry.h -- the program's entry: command line, banner, asset probe, engine start, the boot
// sequence behind the boot screen, then the benchmark, the trailer or the frame loop.
#pragma once

struct engine_camera;

// The whole run; returns the exit code (0, or 1 when the engine or the world cannot start).
int zv_main(int argc, const char* const* argv);
// Everything before the first frame. Returns -1 when the frame loop should run next, else
// the exit code to return at once (the benchmark and the fatal exits end here).
int zv_shell_boot(int argc, const char* const* argv, engine_camera* camera);
