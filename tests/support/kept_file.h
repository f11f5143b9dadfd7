// kept_file.h -- what a file held when a test looked (its bytes and which file it was), to show
// that a save left someone else's file alone; and a wait for the clock that stamps file changes
// to pass a file's last change, so that a change made after it bears another change time.
#pragma once
#include <gtest/gtest.h>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/support/file_bytes.h"

struct test_kept_file {
    std::string path;
    std::vector<uint8_t> bytes;
    dev_t device;
    ino_t inode;
};

// The file at path as it is now (a host path; a link is looked at, not followed, for which
// file it is, and read through for its bytes).
inline test_kept_file test_keep(const std::string& path)
{
    test_kept_file kept{path, test_file_bytes(path.c_str()), 0, 0};
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) {
        kept.device = st.st_dev;
        kept.inode = st.st_ino;
    }
    return kept;
}

// Success when the same file still stands at its path holding the same bytes.
inline ::testing::AssertionResult test_left_alone(const test_kept_file& kept)
{
    test_kept_file now = test_keep(kept.path);
    if (now.device != kept.device || now.inode != kept.inode)
        return ::testing::AssertionFailure() << kept.path << " is another file now";
    if (now.bytes != kept.bytes)
        return ::testing::AssertionFailure() << kept.path << " holds other bytes now";
    return ::testing::AssertionSuccess();
}

// Waits until the system's coarse clock, from which file change times are taken, has passed
// the last change of path: a file changed or made from then on is told from it by its change
// time even when it has its inode. 1, or 0 when path is not there or the clock never passes.
inline int test_wait_past_change(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return 0;
    for (int i = 0; i < 2000; i++) {
        timespec now;
        if (clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0)
            return 0;
        if (now.tv_sec > st.st_ctim.tv_sec ||
            (now.tv_sec == st.st_ctim.tv_sec && now.tv_nsec > st.st_ctim.tv_nsec))
            return 1;
        timespec nap = {0, 1000000};
        if (nanosleep(&nap, nullptr) != 0 && errno != EINTR)
            return 0;
    }
    return 0;
}
