// bench.h -- the renderer benchmark run by "-bench": stages a computer-against-computer match,
// times its frames and writes the report; ends with its own shutdown.
#pragma once

struct zv_cmdline;
struct engine_camera;

// Runs after the boot screen in place of the frame loop; returns the exit code (0).
int zv_bench_run(const zv_cmdline* cmd, engine_camera* camera);
