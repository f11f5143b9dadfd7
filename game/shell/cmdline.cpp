// cmdline.cpp -- the program's own options: exact, case-sensitive words, value-taking options
// that consume the next word, numbers read without overflow.
#include "game/shell/cmdline.h"

#include <cstdio>
#include <cstring>

#include "platform/dos/dosfile.h"

const char* const ZV_CMDLINE_OUT_HELP =
    "-out takes a file name relative to the game folder, in it, in the folder above it or in a "
    "folder below either that exists, outside ASSTS and ..\\ASSTS (for example ZV_BENCH.LOG, "
    "LOGS\\BENCH.TXT or ..\\BENCH.TXT)";

// 1 when the name lies in the folder the DOS name data_dir means, judged by where each
// folder on its way really leads.
static int cmdline_inside(const char* name, const char* data_dir)
{
    char data[DOS_HOST_PATH_MAX];
    return dos_resolve(data_dir, data, sizeof data) && dos_passes_through(name, data);
}

const char* zv_cmdline_out_problem(const zv_cmdline* cmd)
{
    char host[DOS_HOST_PATH_MAX];
    if (cmd->bench_out_too_long)
        return "the name is longer than 63 characters";
    const char* name = cmd->bench_out;
    if (!*name)
        return "the name is empty";
    if (strpbrk(name, "*?"))
        return "it holds a wildcard (* or ?)";
    // A link at the name, even one leading nowhere, goes on to the save, which refuses every
    // link at its name as BAD FILE NAME and writes nothing through it.
    if (!dos_resolve(name, host, sizeof host) && !dos_is_link(name))
        return "it leads out of the game folder and the folder above it, or into a folder that "
               "does not exist";
    if (dos_is_directory(name))
        return "it is a folder";
    if (cmdline_inside(name, "ASSTS"))
        return "it lies in the game's data folder ASSTS";
    if (cmdline_inside(name, "..\\ASSTS"))
        return "it lies in the data folder ..\\ASSTS";
    return nullptr;
}

int32_t zv_parse_int(const char* text)
{
    if (!text)
        return 0;
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        p++;
    int negative = 0;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // The magnitude saturates one past INT32_MAX so the negative limit is reachable.
    int64_t v = 0;
    while (*p >= '0' && *p <= '9') {
        if (v <= INT64_C(2147483648))
            v = v * 10 + (*p - '0');
        p++;
    }
    if (negative)
        return v >= INT64_C(2147483648) ? INT32_MIN : (int32_t)-v;
    return v > INT32_MAX ? INT32_MAX : (int32_t)v;
}

static int cmdline_is(const char* word, const char* a, const char* b)
{
    return strcmp(word, a) == 0 || (b && strcmp(word, b) == 0);
}

void zv_cmdline_parse(int argc, const char* const* argv, zv_cmdline* out)
{
    *out = zv_cmdline{};
    out->bench_frames = 300;
    out->bench_hour = 15;
    out->bench_home = -1;
    out->bench_away = -1;
    strcpy(out->bench_out, "ZV_BENCH.LOG");
    if (!argv)
        return;
    int i = 1;
    while (i < argc) {
        const char* word = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!word) {
            i++;
            continue;
        }
        if (cmdline_is(word, "-bench", "--bench")) {
            out->bench = 1;
            if (next && *next >= '0' && *next <= '9') {
                int32_t n = zv_parse_int(next);
                out->bench_frames = n < 30 ? 30 : n > 2048 ? 2048 : n;
                i += 2;
            } else {
                i++;
            }
            continue;
        }
        if (next && cmdline_is(word, "-weather", nullptr)) {
            if (cmdline_is(next, "rainy", "rain"))
                out->bench_weather = 1;
            else if (cmdline_is(next, "snowy", "snow"))
                out->bench_weather = 2;
            else if (cmdline_is(next, "hot", nullptr))
                out->bench_weather = 3;
            else
                out->bench_weather = 0;
            i += 2;
            continue;
        }
        if (next && cmdline_is(word, "-hour", nullptr)) {
            out->bench_hour = zv_parse_int(next);
            i += 2;
            continue;
        }
        if (next && cmdline_is(word, "-home", nullptr)) {
            out->bench_home = zv_parse_int(next);
            i += 2;
            continue;
        }
        if (next && cmdline_is(word, "-away", nullptr)) {
            out->bench_away = zv_parse_int(next);
            i += 2;
            continue;
        }
        if (next && cmdline_is(word, "-out", nullptr)) {
            // The kept start names the file in messages; a cut name is never written, as it
            // would put the report somewhere the user did not ask for.
            out->bench_out_too_long = strlen(next) > sizeof out->bench_out - 1;
            snprintf(out->bench_out, sizeof out->bench_out, "%s", next);
            i += 2;
            continue;
        }
        if (cmdline_is(word, "-nolight", "--nolight"))
            out->no_light = 1;
        else if (cmdline_is(word, "-nojit", "--nojit"))
            out->no_jit = 1;
        else if (cmdline_is(word, "-lowram", "--lowram"))
            out->low_ram = 1;
        i++;
    }
}
