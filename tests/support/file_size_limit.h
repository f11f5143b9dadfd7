// file_size_limit.h -- makes writes past a size fail (as on a full disk) for one scope, so a
// test can make a save fail however the save names its temporary file.
#pragma once
#include <csignal>
#include <sys/resource.h>

struct file_size_limit {
    rlimit before;
    void (*old_handler)(int);

    explicit file_size_limit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &before);
        old_handler = signal(SIGXFSZ, SIG_IGN);
        rlimit small = before;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~file_size_limit()
    {
        setrlimit(RLIMIT_FSIZE, &before);
        signal(SIGXFSZ, old_handler);
    }
};
