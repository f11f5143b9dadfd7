// fresh_process.h -- programs run in fresh processes: this test program again for one child
// test, twice, each run writing its record to the file an environment variable names, so a
// determinism test compares two runs that share no state; and the programs built beside it.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/file_bytes.h"

// This test program's own path; "" when it cannot be read.
inline std::string fresh_process_self()
{
    char self[4096];
    ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    if (len <= 0)
        return "";
    self[len] = 0;
    return self;
}

// A program built in the same folder as this test program; "" when that folder is unknown.
inline std::string fresh_process_beside(const char* program)
{
    std::string self = fresh_process_self();
    if (self.empty())
        return "";
    return self.substr(0, self.rfind('/') + 1) + program;
}

// Starts the child tests matching filter twice, with env_name naming a scratch output file,
// and keeps the bytes each run wrote. 1 when both runs ended with status 0.
inline int fresh_process_run_twice(const char* env_name, const char* filter,
                                   std::vector<uint8_t> runs[2])
{
    std::string self = fresh_process_self();
    if (self.empty()) {
        ADD_FAILURE() << "cannot find this test program";
        return 0;
    }
    std::string base = testing::TempDir() + "zv_fresh_" + std::to_string(getpid());
    for (int k = 0; k < 2; k++) {
        std::string path = base + "_" + std::to_string(k) + ".bin";
        std::string cmd = std::string(env_name) + "='" + path + "' '" + self +
                          "' --gtest_filter=" + filter + " > /dev/null 2>&1";
        int status = std::system(cmd.c_str());
        runs[k] = test_file_bytes(path.c_str());
        remove(path.c_str());
        if (status != 0) {
            ADD_FAILURE() << cmd << " ended with " << status;
            return 0;
        }
    }
    return 1;
}

// The first offset at which two records differ; the shorter one's size when one is a prefix
// of the other, so equal records give their size.
inline size_t fresh_process_first_difference(const std::vector<uint8_t>& a,
                                             const std::vector<uint8_t>& b)
{
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; i++)
        if (a[i] != b[i])
            return i;
    return n;
}
