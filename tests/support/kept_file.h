// kept_file.h -- what a file held when a test looked (its bytes and which file it was), to show
// that a save left someone else's file alone.
#pragma once
#include <gtest/gtest.h>
#include <cstdint>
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
