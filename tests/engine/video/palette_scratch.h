// A scratch folder for test files: the test runs inside it and the DOS file layer is fenced
// to it; everything is removed and the start folder restored afterwards.
#pragma once
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/dos/dosfile.h"
#include "tests/support/remove_tree.h"

struct palette_scratch {
    std::string dir;
    char saved_cwd[PATH_MAX] = {};

    palette_scratch()
    {
        if (!getcwd(saved_cwd, sizeof saved_cwd))
            ADD_FAILURE() << "cannot tell the current folder";
        EXPECT_TRUE(test_make_scratch("zv_engine_", &dir));
        dos_set_tree(dir.c_str());
        if (chdir(dir.c_str()) != 0)
            ADD_FAILURE() << "cannot enter " << dir;
    }
    ~palette_scratch()
    {
        if (chdir(saved_cwd) != 0)
            ADD_FAILURE() << "cannot return to " << saved_cwd;
        dos_set_tree((std::string(saved_cwd) + "/..").c_str());
        if (!dir.empty()) {
            EXPECT_TRUE(test_remove_tree(dir));
        }
    }
    void put(const char* name, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(dir + "/" + name).parent_path());
        FILE* f = fopen((dir + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr) << name;
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
};
