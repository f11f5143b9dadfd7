// wav_files.h -- test helpers: a scratch game folder holding ASSTS/SOUND, made the current
// directory and the file tree, and small hand-made WAV files inside it.
#pragma once
#include <gtest/gtest.h>

#include "platform/dos/dosfile.h"
#include "tests/support/remove_tree.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

struct wav_spec {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 8;
    int64_t declared = -1;        // data size written at offset 40; -1 = the real size
    const char* data_tag = "data"; // four bytes at offset 36
};

inline std::vector<uint8_t> wav_bytes(const std::vector<uint8_t>& samples, const wav_spec& s = wav_spec()) {
    std::vector<uint8_t> f(44 + samples.size());
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; i++)
            f[at + i] = (uint8_t)(v >> (8 * i));
    };
    auto put16 = [&](int at, uint16_t v) {
        f[at] = (uint8_t)v;
        f[at + 1] = (uint8_t)(v >> 8);
    };
    uint32_t size = s.declared < 0 ? (uint32_t)samples.size() : (uint32_t)s.declared;
    memcpy(&f[0], "RIFF", 4);
    put32(4, 36 + size);
    memcpy(&f[8], "WAVE", 4);
    memcpy(&f[12], "fmt ", 4);
    put32(16, 16);
    put16(20, s.format);
    put16(22, s.channels);
    put32(24, s.rate);
    put32(28, s.rate * s.channels * s.bits / 8);
    put16(32, (uint16_t)(s.channels * s.bits / 8));
    put16(34, s.bits);
    memcpy(&f[36], s.data_tag, 4);
    put32(40, size);
    if (!samples.empty())
        memcpy(&f[44], samples.data(), samples.size());
    return f;
}

// The folder is made, made the file tree and entered, or root stays empty and the step that
// failed is a test failure; it goes again, with everything put in it, when the object does.
class scratch_folder {
public:
    std::string root;

    scratch_folder() {
        if (!getcwd(saved_, sizeof saved_)) {
            saved_[0] = 0;
            ADD_FAILURE() << "getcwd: " << strerror(errno);
            return;
        }
        testing::AssertionResult made = test_make_scratch("zv_sound_", &made_);
        if (!made) {
            ADD_FAILURE() << made.message();
            return;
        }
        const std::string top = made_;
        for (const char* sub : {"/ASSTS", "/ASSTS/SOUND"}) {
            if (mkdir((top + sub).c_str(), 0755) != 0) {
                ADD_FAILURE() << top << sub << ": " << strerror(errno);
                return;
            }
        }
        if (!dos_set_tree(top.c_str())) {
            ADD_FAILURE() << "cannot make " << top << " the file tree";
            return;
        }
        if (chdir(top.c_str()) != 0) {
            ADD_FAILURE() << top << ": " << strerror(errno);
            return;
        }
        root = top;
    }
    ~scratch_folder() {
        if (saved_[0]) {
            EXPECT_EQ(chdir(saved_), 0) << "cannot return to " << saved_;
            EXPECT_TRUE(dos_set_tree((std::string(saved_) + "/..").c_str())) << "the default tree";
        }
        if (!made_.empty()) {
            EXPECT_TRUE(test_remove_tree(made_));
        }
    }
    // Writes bytes to a file under ASSTS/SOUND.
    void put(const char* name, const std::vector<uint8_t>& bytes) const {
        if (root.empty()) {
            ADD_FAILURE() << "no scratch folder to put " << name << " in";
            return;
        }
        const std::string path = root + "/ASSTS/SOUND/" + name;
        FILE* f = fopen(path.c_str(), "wb");
        if (!f) {
            ADD_FAILURE() << path << ": " << strerror(errno);
            return;
        }
        size_t written = bytes.empty() ? 0 : fwrite(bytes.data(), 1, bytes.size(), f);
        if (fclose(f) != 0 || written != bytes.size())
            ADD_FAILURE() << path << ": not written whole";
    }
    void remove(const char* name) const {
        const std::string path = root + "/ASSTS/SOUND/" + name;
        if (root.empty() || unlink(path.c_str()) != 0)
            ADD_FAILURE() << "cannot remove " << path;
    }

private:
    char saved_[PATH_MAX];
    std::string made_;  // the folder made, removed again whatever else failed
};
