// asset_tree.h -- a scratch game folder for the asset loaders' tests: a temporary directory
// made the DOS layer's tree and the current directory, with helpers to lay files in it and
// to search the engine log.
#pragma once
#include <gtest/gtest.h>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/core/console.h"
#include "platform/dos/dosfile.h"
#include "tests/support/remove_tree.h"

// 1 when a line of the engine log (the last 24) contains text.
inline int logged(const char* text)
{
    const console_ring* ring = console_get();
    for (int i = 0; i < CONSOLE_LINES; i++)
        if (strstr(ring->lines[i], text))
            return 1;
    return 0;
}

// Where the first line of the engine log (the last 24, oldest first) that contains text stands,
// counted from the oldest; -1 when none does.
inline int log_position(const char* text)
{
    const console_ring* ring = console_get();
    int oldest = (ring->write_index - ring->line_count + CONSOLE_LINES) % CONSOLE_LINES;
    for (int i = 0; i < ring->line_count; i++)
        if (strstr(ring->lines[(oldest + i) % CONSOLE_LINES], text))
            return i;
    return -1;
}

class AssetTree : public ::testing::Test {
protected:
    std::string root;
    char saved_cwd[PATH_MAX];

    void SetUp() override
    {
        ASSERT_NE(getcwd(saved_cwd, sizeof saved_cwd), nullptr);
        ASSERT_TRUE(test_make_scratch("zv_assets_", &root));
        ASSERT_TRUE(dos_set_tree(root.c_str()));
        ASSERT_EQ(chdir(root.c_str()), 0);
        console_reset("test");
    }

    void TearDown() override
    {
        ASSERT_EQ(chdir(saved_cwd), 0);
        if (!root.empty()) {
            ASSERT_TRUE(test_remove_tree(root));
        }
    }

    // Makes every folder of a '/'-separated path below the root.
    void dir(const std::string& rel)
    {
        std::string path = root;
        size_t start = 0;
        while (start < rel.size()) {
            size_t slash = rel.find('/', start);
            if (slash == std::string::npos)
                slash = rel.size();
            path += '/';
            path.append(rel, start, slash - start);
            struct stat st;
            if (mkdir(path.c_str(), 0755) != 0) {
                ASSERT_EQ(errno, EEXIST) << path << ": " << strerror(errno);
                ASSERT_EQ(stat(path.c_str(), &st), 0) << path;
                ASSERT_TRUE(S_ISDIR(st.st_mode)) << path << " is no folder";
            }
            start = slash + 1;
        }
    }

    // Writes a file (its folders made first).
    void put(const std::string& rel, const std::vector<uint8_t>& bytes)
    {
        size_t slash = rel.rfind('/');
        if (slash != std::string::npos) {
            ASSERT_NO_FATAL_FAILURE(dir(rel.substr(0, slash)));
        }
        FILE* f = fopen((root + "/" + rel).c_str(), "wb");
        ASSERT_NE(f, nullptr) << rel;
        size_t written = bytes.empty() ? 0 : fwrite(bytes.data(), 1, bytes.size(), f);
        ASSERT_EQ(fclose(f), 0) << rel;
        ASSERT_EQ(written, bytes.size()) << rel;
    }
    void put_text(const std::string& rel, const char* text)
    {
        put(rel, std::vector<uint8_t>(text, text + strlen(text)));
    }
    // A symbolic link at rel (its folders made first) to target, below the root unless it
    // starts with '/'; the target need not exist.
    void put_link(const std::string& rel, const std::string& target)
    {
        size_t slash = rel.rfind('/');
        if (slash != std::string::npos) {
            ASSERT_NO_FATAL_FAILURE(dir(rel.substr(0, slash)));
        }
        std::string to = target[0] == '/' ? target : root + "/" + target;
        ASSERT_EQ(symlink(to.c_str(), (root + "/" + rel).c_str()), 0) << rel;
    }
    // Seconds a call takes.
    template <typename F> static double seconds(F call)
    {
        auto start = std::chrono::steady_clock::now();
        call();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Removes everything below the root, for a table whose cases each lay their own tree.
    void clear()
    {
        ASSERT_TRUE(test_empty_tree(root));
    }
    // n bytes, byte i = (seed + i) mod 251, so every image has its own pixels.
    void put_raw(const std::string& rel, size_t n, int seed = 0)
    {
        std::vector<uint8_t> b(n);
        for (size_t i = 0; i < n; i++)
            b[i] = (uint8_t)((seed + i) % 251);
        put(rel, b);
    }
};
