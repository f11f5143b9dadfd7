// dospath.cpp -- fuzzes the DOS path layer inside a small tree holding folders, files, a link
// that stays inside and links that lead out: a name that passes through no link leading out
// resolves, opens and lists only inside the tree, and no name reaches past where those links
// lead (the folder above the tree), however many ".." it holds.
#include "platform/dos/dosfile.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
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
// folder above the tree, GAME/ASSTS/escape -> OUTSIDE.TXT, which lies beside GAME.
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

static int fz_within(const char* path, const char* dir)
{
    size_t n = strlen(dir);
    return strncmp(path, dir, n) == 0 && (path[n] == '/' || path[n] == 0);
}

// 1 when a component of the name is one of the links that lead out of the tree.
static int fz_names_a_way_out(const char* name)
{
    std::string comp;
    for (const char* p = name;; p++) {
        if (*p == '\\' || *p == '/' || *p == 0) {
            if (strcasecmp(comp.c_str(), "out") == 0 || strcasecmp(comp.c_str(), "escape") == 0)
                return 1;
            comp.clear();
            if (*p == 0)
                return 0;
        } else {
            comp += *p;
        }
    }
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
    // A link is followed wherever it leads; only a name through one of those that lead out
    // may reach the folder above the tree, and nothing ever reaches beyond that.
    const char* fence = fz_names_a_way_out(name) ? fz_base : fz_tree;
    char host[PATH_MAX];
    if (dos_resolve(name, host, sizeof host)) {
        if (!fz_within(host, fence))
            __builtin_trap();
        char real[PATH_MAX];
        if (realpath(host, real) && !fz_within(real, fence))
            __builtin_trap();
    }
    int way_out = fence == fz_base;
    FILE* opened[3] = {dos_fopen_limited(name, 64, nullptr), dos_fopen_start(name, 15, nullptr),
                       dos_fopen_seekable(name)};
    for (FILE* f : opened) {
        if (!f)
            continue;
        char text[16] = {0};
        if (fread(text, 1, sizeof text - 1, f) > 0 && strncmp(text, "outside", 7) == 0 && !way_out)
            __builtin_trap();
        fclose(f);
    }
    dos_find find;
    if (dos_findfirst(name, &find)) {
        do {
            if (strcmp(find.name, "OUTSIDE.TXT") == 0 && !way_out)
                __builtin_trap();
        } while (dos_findnext(&find));
    }
    dos_exists(name);
    dos_save_answer answer;
    dos_save_may_replace(name, &answer);
    dos_is_directory(name);
    // What a name leads to is known only for a name that resolves.
    dos_file_id id;
    if (dos_identity(name, &id) && !dos_resolve(name, host, sizeof host))
        __builtin_trap();
    if (chdir(fz_back) != 0)
        __builtin_trap();
    return 0;
}
