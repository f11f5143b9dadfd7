// save_slots.h -- what the save-slot tests share: a scratch asset tree in a fresh temporary
// folder, slot files read and written as bytes, the real world database loaded from the source
// tree, and a save ended by the file size limit.
#pragma once
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "game/world/world.h"
#include "platform/dos/dosfile.h"
#include "tests/support/file_bytes.h"
#include "tests/support/shell_step.h"

// The scratch tree is the current folder and the DOS tree while open, with the save folder
// ASSTS/ZVDB; closing it returns to the source tree and removes the folder.
struct save_tree {
    std::string root;
};

inline void save_tree_open(save_tree* t, const char* tag)
{
    ASSERT_TRUE(test_make_scratch((std::string("zv") + tag).c_str(), &t->root));
    ASSERT_EQ(chdir(t->root.c_str()), 0);
    ASSERT_TRUE(dos_set_tree(t->root.c_str()));
    std::filesystem::create_directories("ASSTS/ZVDB");
}

inline void save_tree_close(save_tree* t)
{
    test_leave_scratch(t->root);
}

// A slot file by its name prefix ("CAR_", "REF_") and number.
inline std::string save_slot_path(const char* prefix, int slot)
{
    return std::string("ASSTS/ZVDB/") + prefix + std::to_string(slot) + ".SAV";
}

inline std::vector<uint8_t> save_slot_bytes(const char* prefix, int slot)
{
    return test_file_bytes(save_slot_path(prefix, slot).c_str());
}

inline void save_slot_write(const char* prefix, int slot, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(save_slot_path(prefix, slot).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    fclose(f);
}

// The game's own world database, read from the source tree; the scratch tree is current
// again afterwards. 1 when it loaded.
inline int save_load_big_world(zv_world* w, const save_tree* t)
{
    if (zv_world_alloc(w) != 1)
        return 0;
    std::filesystem::current_path(ZV_SOURCE_DIR);
    dos_set_tree(std::filesystem::path(ZV_SOURCE_DIR).parent_path().c_str());
    int ok = zv_world_load(w, "ASSTS\\ZVDB\\WORLD.VDB");
    std::filesystem::current_path(t->root);
    dos_set_tree(t->root.c_str());
    return ok;
}

// Runs save in a child process that the file size limit of limit bytes ends (SIGXFSZ) while it
// writes, as a power cut would; 1 when the child died that way.
inline int save_killed_by_size_limit(rlim_t limit, const std::function<void()>& save)
{
    pid_t child = fork();
    if (child < 0)
        return 0;
    if (child == 0) {
        struct rlimit none = {0, 0};
        setrlimit(RLIMIT_CORE, &none);
        struct rlimit small = {limit, limit};
        setrlimit(RLIMIT_FSIZE, &small);
        signal(SIGXFSZ, SIG_DFL);
        save();
        _exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return 0;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}
