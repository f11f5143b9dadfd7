// wav_files.h -- test helpers: a scratch game folder holding ASSTS/SOUND, made the current
// directory and the file tree, and small hand-made WAV files inside it.
#pragma once
#include "platform/dos/dosfile.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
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

class scratch_folder {
public:
    std::string root;

    scratch_folder() {
        if (!getcwd(saved_, sizeof saved_))
            saved_[0] = 0;
        char tmpl[] = "/tmp/zv_sound_XXXXXX";
        if (!mkdtemp(tmpl))
            return;
        char real[PATH_MAX];
        if (!realpath(tmpl, real))
            return;
        root = real;
        mkdir((root + "/ASSTS").c_str(), 0755);
        mkdir((root + "/ASSTS/SOUND").c_str(), 0755);
        dos_set_tree(root.c_str());
        if (chdir(root.c_str()) != 0)
            root.clear();
    }
    ~scratch_folder() {
        if (saved_[0] && chdir(saved_) == 0)
            dos_set_tree((std::string(saved_) + "/..").c_str()); // the default tree again
        if (root.empty())
            return;
        std::string sound = root + "/ASSTS/SOUND";
        if (DIR* d = opendir(sound.c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.')
                    unlink((sound + "/" + e->d_name).c_str());
            closedir(d);
        }
        rmdir(sound.c_str());
        rmdir((root + "/ASSTS").c_str());
        rmdir(root.c_str());
    }
    // Writes bytes to a file under ASSTS/SOUND.
    void put(const char* name, const std::vector<uint8_t>& bytes) const {
        FILE* f = fopen((root + "/ASSTS/SOUND/" + name).c_str(), "wb");
        if (!f)
            return;
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    void remove(const char* name) const { unlink((root + "/ASSTS/SOUND/" + name).c_str()); }

private:
    char saved_[PATH_MAX];
};
