// The options file: the exact bytes of the defaults, loading as a table of files (valid,
// short, wrong magic, version or checksum, out-of-range values corrected), saving through a
// temporary file with failures logged, a file that cannot be read kept as it is, and what
// applying pushes into the live match.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/core/console.h"
#include "game/career/career.h"
#include "game/career/referee.h"
#include "game/shell/options.h"
#include "game/shell/shell.h"
#include "game/sim/match.h"
#include "platform/dos/dosfile.h"
#include "tests/support/file_bytes.h"
#include "tests/support/as_nobody.h"
#include "tests/support/shell_step.h"

namespace {

const uint8_t default_bytes[44] = {
    0x31, 0x4F, 0x56, 0x5A, 0x01, 0x00, 0x00, 0x00, 0x27, 0x29, 0xA5, 0x16, 0x01, 0x00, 0x00,
    0x00, 0x32, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x01, 0x00,
    0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};

struct OptionsFile : ::testing::Test {
    std::string root;
    void SetUp() override
    {
        ASSERT_TRUE(test_make_scratch("zvopts", &root));
        ASSERT_EQ(chdir(root.c_str()), 0);
        ASSERT_TRUE(dos_set_tree(root.c_str()));
        ASSERT_TRUE(test_shell("mkdir -p ASSTS/ZVDB"));
        zv_shell_reset();
    }
    void TearDown() override
    {
        test_leave_scratch(root);
    }
    void write_file(const std::vector<uint8_t>& bytes)
    {
        FILE* f = fopen("ASSTS/ZVDB/ZV_OPTS.CFG", "wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    // A valid file with one word changed and the checksum made to match.
    static std::vector<uint8_t> valid_with(int offset, int32_t value)
    {
        std::vector<uint8_t> b(default_bytes, default_bytes + 44);
        test_put32(b, offset, (uint32_t)value);
        test_put32(b, 8, zv_options_checksum(b.data()));
        return b;
    }
};

TEST_F(OptionsFile, DefaultsSaveAsTheseExactBytes)
{
    zv_options_defaults();
    ASSERT_TRUE(zv_options_save());
    std::vector<uint8_t> b = test_file_bytes("ASSTS/ZVDB/ZV_OPTS.CFG");
    ASSERT_EQ(b.size(), 44u);
    EXPECT_EQ(0, memcmp(b.data(), default_bytes, 44));
}

TEST_F(OptionsFile, LoadingATableOfFiles)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int loaded;
        int music_volume, sfx_volume, minutes, radar;
    };
    std::vector<uint8_t> short_file(default_bytes, default_bytes + 43);
    std::vector<uint8_t> long_file = valid_with(36, 0);
    long_file.push_back(0x7F);
    std::vector<uint8_t> far_longer = valid_with(36, 0);
    far_longer.resize(4096, 0x7F);
    std::vector<uint8_t> bad_magic = valid_with(0, 0x5A564F32);
    std::vector<uint8_t> stale_sum(default_bytes, default_bytes + 44);
    stale_sum[20] = 60;
    std::vector<uint8_t> version2 = valid_with(4, 2);
    const Case cases[] = {
        {"valid", valid_with(16, 30), 1, 30, 100, 5, 1},
        {"valid, radar off", valid_with(36, 0), 1, 50, 100, 5, 0},
        {"longer than 44 bytes", long_file, 1, 50, 100, 5, 0},
        {"4096 bytes, the first 44 valid", far_longer, 1, 50, 100, 5, 0},
        {"43 bytes", short_file, 0, 50, 100, 5, 1},
        {"wrong magic", bad_magic, 0, 50, 100, 5, 1},
        {"version 2", version2, 0, 50, 100, 5, 1},
        {"byte 20 changed without a new checksum", stale_sum, 0, 50, 100, 5, 1},
        {"music volume 250", valid_with(16, 250), 1, 50, 100, 5, 1},
        {"music volume -1", valid_with(16, -1), 1, 50, 100, 5, 1},
        {"effects volume -5", valid_with(20, -5), 1, 50, 100, 5, 1},
        {"effects volume 0", valid_with(20, 0), 1, 50, 0, 5, 1},
        {"minutes 6", valid_with(24, 6), 1, 50, 100, 5, 1},
        {"minutes 10", valid_with(24, 10), 1, 50, 100, 10, 1},
    };
    for (const Case& c : cases) {
        write_file(c.bytes);
        zv_options_defaults();
        EXPECT_EQ(zv_options_load(), c.loaded) << c.what;
        const zv_options* o = zv_options_get();
        EXPECT_EQ(o->music_volume, c.music_volume) << c.what;
        EXPECT_EQ(o->sfx_volume, c.sfx_volume) << c.what;
        EXPECT_EQ(o->match_minutes, c.minutes) << c.what;
        EXPECT_EQ(o->radar, c.radar) << c.what;
    }
    remove("ASSTS/ZVDB/ZV_OPTS.CFG");
    zv_options_defaults();
    EXPECT_EQ(zv_options_load(), 0);
}

// The defaults stay without a word when there is no file; a file that is there but not used
// is named with the reason. Only the first 44 bytes are read, so a longer file says nothing.
TEST_F(OptionsFile, AFileThatIsThereButNotUsedIsNamedWithTheReason)
{
    std::vector<uint8_t> longer = valid_with(36, 0), much_longer;
    longer.resize(89, 0x7F);
    much_longer = longer;
    much_longer.resize(1 << 20, 0);
    std::vector<uint8_t> stale_sum(default_bytes, default_bytes + 44);
    stale_sum[20] = 60;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int loaded;
        const char* said;   // standard error after the file's name; "" for nothing at all
    };
    const Case cases[] = {
        {"89 bytes", longer, 1, ""},
        {"1 MB", much_longer, 1, ""},
        {"43 bytes", std::vector<uint8_t>(default_bytes, default_bytes + 43), 0, "not used, too short"},
        {"wrong magic", valid_with(0, 0x5A564F32), 0, "not used, not an options file"},
        {"version 2", valid_with(4, 2), 0, "not used, another version"},
        {"stale checksum", stale_sum, 0, "not used, checksum does not match"},
    };
    for (const Case& c : cases) {
        write_file(c.bytes);
        zv_options_defaults();
        testing::internal::CaptureStderr();
        EXPECT_EQ(zv_options_load(), c.loaded) << c.what;
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, *c.said ? std::string("ASSTS\\ZVDB\\ZV_OPTS.CFG: ") + c.said + "\n" : "") << c.what;
    }
    remove("ASSTS/ZVDB/ZV_OPTS.CFG");
    testing::internal::CaptureStderr();
    EXPECT_EQ(zv_options_load(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The options file is read whatever its length, but a named pipe or a folder in its place is
// still refused at once and named: loaded in a child under an alarm, since an open that waited
// on the pipe would never return.
TEST_F(OptionsFile, APipeOrAFolderInTheFilesPlaceIsRefusedWithoutWaiting)
{
    struct {
        const char* what;
        int (*make)(const char* path);
        const char* said;
    } cases[] = {
        {"named pipe", [](const char* p) { return mkfifo(p, 0644); }, "a named pipe, not a file"},
        {"folder", [](const char* p) { return mkdir(p, 0755); }, "a folder, not a file"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(test_remove_tree(root + "/ASSTS/ZVDB/ZV_OPTS.CFG")) << c.what;
        ASSERT_EQ(c.make("ASSTS/ZVDB/ZV_OPTS.CFG"), 0) << c.what;
        pid_t pid = fork();
        if (pid == 0) {
            alarm(5);
            if (!freopen("/dev/null", "w", stderr))
                _exit(2);
            zv_options_defaults();
            _exit(zv_options_load() == 0 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_FALSE(WIFSIGNALED(status)) << c.what << ": the load waited";
        EXPECT_EQ(WEXITSTATUS(status), 0) << c.what << ": 1 loaded, 2 standard error not sent away";
        zv_options_defaults();
        testing::internal::CaptureStderr();
        EXPECT_EQ(zv_options_load(), 0) << c.what;
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_STREQ(dos_open_error(), c.said);
        // Named once: the same name refused again at once is not said twice.
        if (&c == &cases[0]) {
            EXPECT_EQ(said, std::string("ASSTS\\ZVDB\\ZV_OPTS.CFG: not used, it is ") + c.said + "\n");
        }
    }
    EXPECT_TRUE(test_remove_tree(root + "/ASSTS/ZVDB/ZV_OPTS.CFG"));
}

TEST_F(OptionsFile, CorrectionsAreNotWrittenBackUntilTheNextSave)
{
    std::vector<uint8_t> b = valid_with(24, 6);
    write_file(b);
    zv_options_defaults();
    ASSERT_EQ(zv_options_load(), 1);
    EXPECT_EQ(test_file_bytes("ASSTS/ZVDB/ZV_OPTS.CFG"), b);
    ASSERT_TRUE(zv_options_save());
    std::vector<uint8_t> saved = test_file_bytes("ASSTS/ZVDB/ZV_OPTS.CFG");
    EXPECT_EQ(0, memcmp(saved.data(), default_bytes, 44));
}

TEST_F(OptionsFile, AFailedSaveIsLoggedAndReportsFailure)
{
    ASSERT_TRUE(test_remove_tree(root + "/ASSTS"));
    zv_options_defaults();
    testing::internal::CaptureStderr();
    EXPECT_EQ(zv_options_save(), 0);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("not saved"), std::string::npos) << said;
    EXPECT_NE(said.find("ZV_OPTS.CFG"), std::string::npos) << said;
    const console_ring* r = console_get();
    int last = (r->write_index + CONSOLE_LINES - 1) % CONSOLE_LINES;
    EXPECT_NE(strstr(r->lines[last], "ZV_OPTS.CFG"), nullptr) << r->lines[last];
}

// A file that is there but cannot be read is the player's: it is named on standard error
// with the reason, the run goes on with the defaults, and every save fails rather than write
// them over it. A file that was read and failed its checks is replaced by the next save.
TEST_F(OptionsFile, AFileThatCannotBeReadIsNamedAndNeverReplaced)
{
    std::vector<uint8_t> mine = valid_with(16, 30);
    write_file(mine);
    dos_set_read_fault(ZV_OPTIONS_PATH, EIO);
    zv_options_defaults();
    testing::internal::CaptureStderr();
    EXPECT_EQ(zv_options_load(), 0);
    std::string said = testing::internal::GetCapturedStderr();
    dos_set_read_fault(nullptr, 0);
    EXPECT_NE(said.find("ZV_OPTS.CFG"), std::string::npos) << said;
    EXPECT_NE(said.find(strerror(EIO)), std::string::npos) << said;
    EXPECT_EQ(zv_options_get()->music_volume, 50) << "the defaults are used";
    zv_options_get()->music_volume = 80;
    EXPECT_EQ(zv_options_save(), 0);
    EXPECT_STREQ(zv_options_save_failure(), "FILE UNREADABLE");
    EXPECT_EQ(test_file_bytes("ASSTS/ZVDB/ZV_OPTS.CFG"), mine);

    // The same file read whole but failing its checks gets the defaults and is replaced.
    std::vector<uint8_t> stale = mine;
    stale[20] = 60;
    write_file(stale);
    zv_options_defaults();
    testing::internal::CaptureStderr();
    EXPECT_EQ(zv_options_load(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ASSTS\\ZVDB\\ZV_OPTS.CFG: not used, checksum does not match\n");
    ASSERT_EQ(zv_options_save(), 1);
    EXPECT_STREQ(zv_options_save_failure(), "");
    std::vector<uint8_t> saved = test_file_bytes("ASSTS/ZVDB/ZV_OPTS.CFG");
    ASSERT_EQ(saved.size(), 44u);
    EXPECT_EQ(0, memcmp(saved.data(), default_bytes, 44));
}

// Without read permission (mode 000), as an ordinary user: the superuser reads every file, so
// the load and the save run in a child as one, in a folder it owns.
TEST_F(OptionsFile, AFileWithoutReadPermissionIsNamedAndNeverReplaced)
{
    std::vector<uint8_t> mine = valid_with(16, 30);
    write_file(mine);
    ASSERT_EQ(chmod("ASSTS/ZVDB/ZV_OPTS.CFG", 0), 0);
    if (geteuid() == 0) {
        ASSERT_EQ(chmod(root.c_str(), 0755), 0);
        ASSERT_EQ(chown("ASSTS/ZVDB", TEST_NOBODY, TEST_NOBODY), 0);
    }
    const std::string said_path = root + "/ASSTS/ZVDB/said.txt";
    int code = test_as_nobody([&said_path] {
        if (!freopen(said_path.c_str(), "w", stderr))
            return 4;
        zv_options_defaults();
        if (zv_options_load() != 0)
            return 5;
        fflush(stderr);
        return zv_options_save() ? 1 : strcmp(zv_options_save_failure(), "FILE UNREADABLE") ? 2 : 0;
    });
    EXPECT_EQ(code, 0) << "1: saved over it, 2: another reason, 3: no ordinary user, 5: loaded, "
                          "-1: no exit";
    FILE* f = fopen(said_path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char said[256] = {0};
    size_t got = fread(said, 1, sizeof said - 1, f);
    fclose(f);
    ASSERT_GT(got, 0u) << said_path << ": nothing was said";
    EXPECT_NE(strstr(said, "ZV_OPTS.CFG"), nullptr) << said;
    EXPECT_NE(strstr(said, "no read permission"), nullptr) << said;
    struct stat st;
    ASSERT_EQ(stat("ASSTS/ZVDB/ZV_OPTS.CFG", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0u);
    chmod("ASSTS/ZVDB/ZV_OPTS.CFG", 0644);
    EXPECT_EQ(test_file_bytes("ASSTS/ZVDB/ZV_OPTS.CFG"), mine);
}

// Where the options folder cannot hold the file, nothing claims a file is there: a folder
// this user may not enter is named on the load and the save says so; a file in the folder's
// place reads as no options at all and the save says the folder is missing. Run as an
// ordinary user, since the superuser enters any folder.
TEST_F(OptionsFile, AFolderThatCannotHoldTheFileIsWhatTheMessagesName)
{
    static const struct {
        const char* what;
        int shut;   // 1: the folder cannot be entered; 0: a file stands in its place
        const char* load_says;
        const char* save_reason;
        const char* save_says;
    } cases[] = {
        {"shut folder", 1, "ZV_OPTS.CFG: not read, %s/ASSTS/ZVDB cannot be entered or read\n",
         "FOLDER UNREADABLE", "not saved, FOLDER UNREADABLE (%s/ASSTS/ZVDB cannot be entered or read)"},
        {"file in its place", 0, "", "FOLDER MISSING",
         "not saved, FOLDER MISSING (%s/ASSTS/ZVDB is a file, not a folder)"},
    };
    char real[PATH_MAX];
    ASSERT_NE(realpath(root.c_str(), real), nullptr);
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    ASSERT_EQ(mkdir("out", 0755), 0);
    if (geteuid() == 0) {
        ASSERT_EQ(chown("out", TEST_NOBODY, TEST_NOBODY), 0);
    }
    for (const auto& c : cases) {
        ASSERT_TRUE(test_remove_tree(root + "/ASSTS/ZVDB"));
        if (c.shut) {
            ASSERT_EQ(mkdir("ASSTS/ZVDB", 0700), 0);
        } else {
            FILE* f = fopen("ASSTS/ZVDB", "wb");
            ASSERT_NE(f, nullptr);
            ASSERT_EQ(fclose(f), 0);
        }
        const std::string said_path = std::string(real) + "/out/said.txt";
        const char* reason = c.save_reason;
        int code = test_as_nobody([&said_path, reason] {
            if (!freopen(said_path.c_str(), "w", stderr))
                return 4;
            zv_options_defaults();
            if (zv_options_load() != 0)
                return 5;
            int saved = zv_options_save();
            if (fflush(stderr) != 0)
                return 4;
            if (saved)
                return 1;
            return strcmp(zv_options_save_failure(), reason) == 0 ? 0 : 2;
        });
        EXPECT_EQ(code, 0) << c.what << " (1: saved, 2: another reason, 3: no ordinary user, "
                                        "4: no place to write, 5: loaded)";
        std::vector<uint8_t> bytes = test_file_bytes(said_path.c_str());
        std::string said(bytes.begin(), bytes.end());
        char load[512], save[512];
        snprintf(load, sizeof load, c.load_says, real);
        snprintf(save, sizeof save, c.save_says, real);
        EXPECT_EQ(said.find("not read ("), std::string::npos) << c.what << ": " << said;
        EXPECT_EQ(said.find("FILE UNREADABLE"), std::string::npos) << c.what << ": " << said;
        if (*load) {
            EXPECT_NE(said.find(load), std::string::npos) << c.what << ": " << said;
        }
        EXPECT_NE(said.find(save), std::string::npos) << c.what << ": " << said;
        ASSERT_EQ(unlink(said_path.c_str()), 0);
    }
}

TEST_F(OptionsFile, ApplyReachesTheSetUpValuesAndTheLiveMatch)
{
    write_file(valid_with(24, 7));
    zv_options_defaults();
    ASSERT_EQ(zv_options_load(), 1);
    zv_options* o = zv_options_get();
    o->extra_time = 0;
    o->goal_replays = 0;
    o->radar = 5;          // any nonzero value counts as on
    o->momentum_bar = 0;
    zv_match* m = zv_shell_match();
    m->length_minutes = 3;
    m->opt_replays = m->opt_radar = m->opt_momentum = 1;
    zv_options_apply();
    EXPECT_EQ(zv_shell_get()->setup_minutes, 7);
    EXPECT_EQ(zv_shell_get()->setup_extra_time, 0);
    EXPECT_EQ(m->length_minutes, 7);
    EXPECT_EQ(m->opt_replays, 0);
    EXPECT_EQ(m->opt_radar, 1);
    EXPECT_EQ(m->opt_momentum, 0);
}

TEST_F(OptionsFile, ApplySetsTheMatchLengthOfActiveCareersOnly)
{
    zv_options_defaults();
    zv_options_get()->match_minutes = 10;
    zv_career* career = zv_shell_career();
    zv_ref_career* referee = zv_shell_referee();
    career->active = 1;
    career->match_minutes = 3;
    referee->active = 0;
    referee->match_length = 3;
    zv_options_apply();
    EXPECT_EQ(career->match_minutes, 10);
    EXPECT_EQ(referee->match_length, 3);
    career->active = 0;
    referee->active = 1;
    zv_options_get()->match_minutes = 7;
    zv_options_apply();
    EXPECT_EQ(career->match_minutes, 10);
    EXPECT_EQ(referee->match_length, 7);
    referee->active = 0;
}

} // namespace
