// dospath.cpp -- fuzzes the DOS path layer inside a small tree holding folders, files, a link
// that stays inside and links that lead out: whatever the name, a resolved path, an opened
// file and a listed entry never leave the tree.
#include "platform/dos/dosfile.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

static char fz_tree[PATH_MAX];
static char fz_back[PATH_MAX];
static char fz_base[PATH_MAX];

// The tree goes when the fuzzer exits, with whatever a run created in it.
static void fz_remove_tree()
{
    if (!fz_base[0] || strncmp(fz_base, "/tmp/zv_fz_dos", 14) != 0)
        return;
    std::string cmd = std::string("rm -rf '") + fz_base + "'";
    if (system(cmd.c_str()) != 0)
        fz_base[0] = 0;
}

static void fz_put(const std::string& path, const char* text)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (f) {
        fputs(text, f);
        fclose(f);
    }
}

// The tree: GAME/ASSTS/ZVDB/{WORLD.VDB, world.vdb, Sub/}, GAME/inner -> ASSTS, GAME/out -> the
// folder above the tree, GAME/ASSTS/escape -> /etc/hostname, and OUTSIDE.TXT beside GAME.
static int fz_setup()
{
    char base[] = "/tmp/zv_fz_dosXXXXXX";
    if (!mkdtemp(base))
        return 0;
    snprintf(fz_base, sizeof fz_base, "%s", base);
    atexit(fz_remove_tree);
    std::string b = base, g = b + "/GAME";
    mkdir(g.c_str(), 0755);
    mkdir((g + "/ASSTS").c_str(), 0755);
    mkdir((g + "/ASSTS/ZVDB").c_str(), 0755);
    mkdir((g + "/ASSTS/ZVDB/Sub").c_str(), 0755);
    fz_put(g + "/ASSTS/ZVDB/WORLD.VDB", "C|0|A|B\n");
    fz_put(g + "/ASSTS/ZVDB/world.vdb", "lower\n");
    fz_put(g + "/ASSTS/ZVDB/Sub/X.RAW", "x");
    fz_put(b + "/OUTSIDE.TXT", "outside\n");
    if (symlink("ASSTS", (g + "/inner").c_str()) != 0 || symlink("..", (g + "/out").c_str()) != 0 ||
        symlink("../../OUTSIDE.TXT", (g + "/ASSTS/escape").c_str()) != 0)
        return 0;
    if (!realpath(g.c_str(), fz_tree) || !getcwd(fz_back, sizeof fz_back))
        return 0;
    return dos_set_tree(fz_tree);
}

static int fz_inside(const char* path)
{
    size_t n = strlen(fz_tree);
    return strncmp(path, fz_tree, n) == 0 && (path[n] == '/' || path[n] == 0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int ready = fz_setup();
    if (!ready)
        return 0;
    char name[DOS_PATH_MAX + 8];
    if (size > DOS_PATH_MAX + 4)
        size = DOS_PATH_MAX + 4;
    memcpy(name, data, size);
    name[size] = 0;
    // Names are relative to the current folder: start inside the tree, one level down on odd
    // lengths, and come back after so the fuzzer's own relative paths still work.
    if (chdir(fz_tree) != 0 || ((size & 1) && chdir("ASSTS") != 0))
        __builtin_trap();
    char host[PATH_MAX];
    if (dos_resolve(name, host, sizeof host)) {
        if (!fz_inside(host))
            __builtin_trap();
        char real[PATH_MAX];
        if (realpath(host, real) && !fz_inside(real))
            __builtin_trap();
    }
    FILE* f = dos_fopen(name, "rb");
    if (f) {
        char text[16] = {0};
        if (fread(text, 1, sizeof text - 1, f) > 0 && strncmp(text, "outside", 7) == 0)
            __builtin_trap();
        fclose(f);
    }
    dos_find find;
    if (dos_findfirst(name, &find)) {
        do {
            if (strcmp(find.name, "OUTSIDE.TXT") == 0)
                __builtin_trap();
        } while (dos_findnext(&find));
    }
    dos_exists(name);
    dos_is_directory(name);
    dos_file_size(name);
    if (chdir(fz_back) != 0)
        __builtin_trap();
    return 0;
}
