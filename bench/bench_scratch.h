// bench_scratch.h -- a scratch folder of a bench's own under the temporary folder, and the way
// back to the folder the bench started in once it is removed.
#pragma once
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

struct bench_scratch {
    const char* bench;   // the bench's name, for what it says
    std::string root;
    char back[4096];
};

// Makes <temporary folder>/zv_<bench>_XXXXXX; 0, said, when it or the current folder cannot
// be had.
inline int bench_scratch_make(bench_scratch* s, const char* bench)
{
    s->bench = bench;
    std::error_code ec;
    std::string tmp = std::filesystem::temp_directory_path(ec).string();
    if (ec || !getcwd(s->back, sizeof s->back)) {
        fprintf(stderr, "%s: no temporary folder or no current folder\n", bench);
        return 0;
    }
    char made[4096];
    snprintf(made, sizeof made, "%s/zv_%s_XXXXXX", tmp.c_str(), bench);
    if (!mkdtemp(made)) {
        fprintf(stderr, "%s: no scratch folder in %s\n", bench, tmp.c_str());
        return 0;
    }
    s->root = made;
    return 1;
}

// Goes back to the folder the bench started in and removes the scratch folder, saying what
// could not be done.
inline void bench_scratch_remove(bench_scratch* s)
{
    if (chdir(s->back) != 0)
        fprintf(stderr, "%s: cannot go back to %s\n", s->bench, s->back);
    std::error_code ec;
    std::filesystem::remove_all(s->root, ec);
    if (ec)
        fprintf(stderr, "%s: %s left: %s\n", s->bench, s->root.c_str(), ec.message().c_str());
}
