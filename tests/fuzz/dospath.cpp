// dospath.cpp -- fuzzes the DOS path layer inside a small tree holding folders, files, a link
// that stays inside and links that lead out: a name that passes through no link leading out
// resolves, opens and lists only inside the tree, and no name reaches past where those links
// lead (the folder above the tree), however many ".." it holds.
#include "platform/dos/dosfile.h"
#include "tests/support/scratch_tree.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

static char fz_tree[PATH_MAX];
static char fz_back[PATH_MAX];
static char fz_base[PATH_MAX];

// The tree goes when the fuzzer exits, with whatever a run created in it; what stays is named.
static void fz_remove_tree()
{
    std::string why;
    if (!test_tree_remove(fz_base, 0, &why))
        fprintf(stderr, "dospath: %s\n", why.c_str());
}

// A tree that cannot be laid out would let every input pass untried: stop the run instead.
static void fz_need(int ok, const std::string& what)
{
    if (!ok) {
        fprintf(stderr, "dospath: cannot lay out %s: %s\n", what.c_str(), strerror(errno));
        abort();
    }
}

static void fz_put(const std::string& path, const char* text)
{
    FILE* f = fopen(path.c_str(), "wb");
    fz_need(f != nullptr, path);
    int wrote = fputs(text, f) >= 0;
    fz_need(fclose(f) == 0 && wrote, path);
}

static void fz_mkdir(const std::string& path)
{
    fz_need(mkdir(path.c_str(), 0755) == 0, path);
}

static void fz_symlink(const char* target, const std::string& path)
{
    fz_need(symlink(target, path.c_str()) == 0, path);
}

// The tree: GAME/ASSTS/ZVDB/{WORLD.VDB, world.vdb, Sub/}, GAME/inner -> ASSTS, GAME/out -> the
// folder above the tree, GAME/ASSTS/escape -> OUTSIDE.TXT, which lies beside GAME.
static void fz_setup()
{
    std::string b, why;
    if (!test_tree_make("zv_fz_dos", &b, &why)) {
        fprintf(stderr, "dospath: no tree to fuzz in: %s\n", why.c_str());
        abort();
    }
    snprintf(fz_base, sizeof fz_base, "%s", b.c_str());
    atexit(fz_remove_tree);
    std::string g = b + "/GAME";
    fz_mkdir(g);
    fz_mkdir(g + "/ASSTS");
    fz_mkdir(g + "/ASSTS/ZVDB");
    fz_mkdir(g + "/ASSTS/ZVDB/Sub");
    fz_put(g + "/ASSTS/ZVDB/WORLD.VDB", "C|0|A|B\n");
    fz_put(g + "/ASSTS/ZVDB/world.vdb", "lower\n");
    fz_put(g + "/ASSTS/ZVDB/Sub/X.RAW", "x");
    fz_put(b + "/OUTSIDE.TXT", "outside\n");
    fz_symlink("ASSTS", g + "/inner");
    fz_symlink("..", g + "/out");
    fz_symlink("../../OUTSIDE.TXT", g + "/ASSTS/escape");
    fz_need(realpath(g.c_str(), fz_tree) != nullptr, g);
    fz_need(getcwd(fz_back, sizeof fz_back) != nullptr, "the current folder");
    fz_need(dos_set_tree(fz_tree), std::string("the tree at ") + fz_tree);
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
    static int ready = 0;
    if (!ready) {
        fz_setup();
        ready = 1;
    }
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
