// texscan.cpp -- fuzzes the texture folder scan: the input becomes an albedo texture, a
// particle texture and a terrain height map whose "_WxH" name part comes from its first bytes.
#include "engine/assets/texture.h"
#include "platform/dos/dosfile.h"
#include "tests/fuzz/fuzz_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

// A folder or file the scan should find that cannot be laid out would leave every input
// unscanned while the run looks clean, so it ends the run, named.
static void texscan_laid_out(int ok, const char* what)
{
    if (ok)
        return;
    fprintf(stderr, "texscan: cannot lay out %s: %s\n", what, errno ? strerror(errno) : "refused");
    abort();
}

// Plain writes: the save path's flush to disk would make every run slow.
static int texscan_write(const char* path, const uint8_t* data, size_t size)
{
    FILE* f = fopen(path, "wb");
    if (!f)
        return 0;
    int ok = size == 0 || fwrite(data, 1, size, f) == size;
    return fclose(f) == 0 && ok;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The scan reads assts\textr below the current folder, which is this target's alone (a
    // folder another target filled could hold ASSTS, which this name finds but plain writes to
    // assts/ miss); libFuzzer's corpus paths may be relative, so the folder is not changed.
    static const char* dirs[] = {"assts", "assts\\textr", "assts\\textr\\albdo", "assts\\textr\\prtcl",
                                 "assts\\textr\\terrn", "assts\\textr\\terrn\\T"};
    for (const char* d : dirs) {
        errno = 0;
        texscan_laid_out(dos_mkdir(d), d);
    }
    if (size < 4)
        return 0;
    unsigned w = (unsigned)(data[0] | data[1] << 8);
    unsigned h = (unsigned)(data[2] | data[3] << 8);
    char height[128], blend[128];
    snprintf(height, sizeof height, "assts/textr/terrn/T/HEIGHT_%ux%u.RAW", w, h);
    // The blend partner in another case than the scan asks for, so its look-up in the
    // folder's listing has to fall back on the case-blind match.
    snprintf(blend, sizeof blend, "assts/textr/terrn/T/blend_%ux%u.raw", w, h);
    for (const char* path :
         {"assts/textr/albdo/A.RAW", "assts/textr/prtcl/P.RAW", (const char*)height, (const char*)blend}) {
        errno = 0;
        texscan_laid_out(texscan_write(path, data + 4, size - 4), path);
    }
    tex_manager_init();
    mat_load_particle_textures();
    for (int kind = 0; kind < TEX_POOL_KINDS; kind++) {
        const tex_slot* pool = tex_pool(kind);
        for (int i = 0; i < TEX_POOL_SLOTS; i++) {
            const tex_slot* s = &pool[i];
            if (!s->pixels)
                continue;
            // A loaded slot is named and its size matches the bytes it came from.
            if (!s->name || s->width <= 0 || s->height <= 0)
                __builtin_trap();
            uint64_t n = (uint64_t)s->width * (uint64_t)s->height;
            if (n != size - 4 && 2 * n != size - 4)
                __builtin_trap();
            volatile uint8_t last = s->pixels[n - 1];
            (void)last;
        }
    }
    tex_manager_free();
    remove(height);
    remove(blend);
    return 0;
}
