// DOS-style names on the host: resolution, matching, scans, the tree fence and saves.
#include "platform/dos/dosfile.h"
#include "tests/support/as_nobody.h"
#include "tests/support/bytes_read.h"
#include "tests/support/file_flags.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/folder_files.h"
#include "tests/support/kept_file.h"
#include "tests/support/remove_tree.h"

#include <gtest/gtest.h>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

class DosFiles : public ::testing::Test {
protected:
    std::string base, root, game;
    char saved_cwd[PATH_MAX];

    void put(const std::string& rel, const char* text)
    {
        FILE* f = fopen((base + "/" + rel).c_str(), "wb");
        ASSERT_NE(f, nullptr) << rel;
        ASSERT_GE(fputs(text, f), 0) << rel;
        ASSERT_EQ(fclose(f), 0) << rel;
    }
    void dir(const std::string& rel) { ASSERT_EQ(mkdir((base + "/" + rel).c_str(), 0755), 0) << rel; }
    // A socket bound at a host path, closed again: the name stays, as a socket.
    static void socket_at(const std::string& path)
    {
        int sock = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(sock, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        ASSERT_LT(path.size(), sizeof addr.sun_path);
        memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        ASSERT_EQ(bind(sock, (sockaddr*)&addr, sizeof addr), 0) << path;
        ASSERT_EQ(close(sock), 0);
    }

    void SetUp() override
    {
        ASSERT_NE(getcwd(saved_cwd, sizeof saved_cwd), nullptr);
        ASSERT_TRUE(test_make_scratch("zv_dosfile_", &base));
        root = base + "/root";
        game = root + "/game";
        dir("root");
        dir("root/game");
        dir("root/game/ASSTS");
        dir("root/game/ASSTS/ZVDB");
        dir("root/game/assts");
        dir("root/game/Pics");
        dir("outside");
        put("root/game/ASSTS/ZVDB/WORLD.VDB", "world");
        put("root/game/Data.TXT", "mixed");
        put("root/game/DATA.txt", "upper");
        put("root/game/Pics/a.raw", "aa");
        put("root/game/Pics/B.RAW", "bbb");
        put("root/game/Pics/c.txt", "c");
        put("outside/secret.txt", "secret");
        ASSERT_EQ(symlink((base + "/outside").c_str(), (game + "/esc").c_str()), 0);
        ASSERT_EQ(symlink((game + "/Pics").c_str(), (game + "/inside").c_str()), 0);
        ASSERT_TRUE(dos_set_tree(root.c_str()));
        ASSERT_EQ(chdir(game.c_str()), 0);
    }

    void TearDown() override
    {
        ASSERT_EQ(chdir(saved_cwd), 0);
        if (!base.empty()) {
            ASSERT_TRUE(test_remove_tree(base));
        }
    }

    static std::string slurp_host(const std::string& path)
    {
        FILE* f = fopen(path.c_str(), "rb");
        if (!f)
            return "<none>";
        std::string text;
        char buf[256];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            text.append(buf, n);
        if (fclose(f) != 0)
            return "<close failed>";
        return text;
    }

    std::string slurp(const char* dos)
    {
        FILE* f = dos_fopen_start(dos, 255, nullptr);
        if (!f)
            return "<none>";
        char buf[256] = {0};
        size_t n = fread(buf, 1, sizeof buf - 1, f);
        if (fclose(f) != 0)
            return "<close failed>";
        return std::string(buf, n);
    }
};

TEST_F(DosFiles, NamesResolveLikeDos)
{
    struct {
        const char* dos;
        const char* host;   // relative to the tree; null: refused
    } cases[] = {
        {"ASSTS\\ZVDB\\WORLD.VDB", "game/ASSTS/ZVDB/WORLD.VDB"},
        {"assts/zvdb/world.vdb", nullptr},               // exact "assts" has no ZVDB
        {"Assts/zvdb/world.vdb", "game/ASSTS/ZVDB/WORLD.VDB"},
        {"ASSTS\\ZVDB\\NEW.SAV", "game/ASSTS/ZVDB/NEW.SAV"},
        {"data.txt", "game/DATA.txt"},                   // first in sorted order
        {"Data.TXT", "game/Data.TXT"},                   // exact wins
        {".\\Pics\\\\b.raw", "game/Pics/B.RAW"},
        {"..\\game\\PICS\\A.RAW", "game/Pics/a.raw"},
        {"..", ""},
        {"..\\..", nullptr},
        {"..\\..\\etc\\passwd", nullptr},
        {"C:\\AUTOEXEC.BAT", nullptr},
        {"\\etc\\passwd", nullptr},
        {"/etc/passwd", nullptr},
        {"esc\\secret.txt", "../outside/secret.txt"},   // a link leads wherever it leads
        {"esc", "../outside"},
        {"esc\\..\\data.txt", "game/DATA.txt"},         // ".." takes back the name, not the link
        {"esc\\..\\..\\..", nullptr},
        {"inside\\A.RAW", "game/Pics/a.raw"},
        {"NOPE\\file", nullptr},
        {"Pics\\*.raw", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        char host[PATH_MAX];
        int ok = dos_resolve(c.dos, host, sizeof host);
        if (!c.host) {
            EXPECT_FALSE(ok) << c.dos << " -> " << (ok ? host : "");
            continue;
        }
        ASSERT_TRUE(ok) << c.dos;
        std::string want = strncmp(c.host, "../", 3) == 0 ? base + "/" + (c.host + 3)
                           : *c.host                      ? root + "/" + c.host
                                                          : root;
        EXPECT_EQ(std::string(host), want) << c.dos;
    }
}

TEST_F(DosFiles, DirectoriesAreNeverOpenedAsFiles)
{
    EXPECT_EQ(dos_fopen_start("pics", 64, nullptr), nullptr);
    EXPECT_EQ(dos_fopen_limited("ASSTS", 64, nullptr), nullptr);
    EXPECT_EQ(dos_fopen_seekable("ASSTS"), nullptr);
    EXPECT_TRUE(dos_is_directory("pics"));
    EXPECT_FALSE(dos_exists("pics"));
    EXPECT_EQ(slurp("pics\\b.raw"), "bbb");
    EXPECT_EQ(slurp("assts\\zvdb\\world.vdb"), "<none>");
    EXPECT_EQ(slurp("ASSTS\\ZVDB\\world.vdb"), "world");
    EXPECT_FALSE(dos_save_file("Pics", "x", 1));
}

TEST_F(DosFiles, ChdirUpKeepsNamesWorking)
{
    ASSERT_TRUE(dos_chdir(".."));
    EXPECT_EQ(slurp("GAME\\pics\\c.txt"), "c");
    EXPECT_FALSE(dos_chdir(".."));
    EXPECT_FALSE(dos_chdir("game\\pics\\c.txt"));
    EXPECT_FALSE(dos_chdir("game\\esc"));   // out of the tree the current folder has no place
    EXPECT_TRUE(dos_chdir("game\\inside"));
    EXPECT_EQ(slurp("..\\data.txt"), "upper");
}

// Once the game has settled in its folder, the tree is that folder's parent: the folder above
// (its ASSTS included) is reached by any reader or writer, nothing higher is by "..", even
// when the tree was wider before; a link the player laid is followed wherever it leads.
TEST_F(DosFiles, TheFolderAboveTheOneSettledInIsTheTree)
{
    put("root/ABOVE.TXT", "above");
    put("ABOVE_ROOT.TXT", "higher");
    ASSERT_TRUE(dos_set_tree(base.c_str()));
    ASSERT_EQ(symlink((base + "/ABOVE_ROOT.TXT").c_str(), (game + "/high").c_str()), 0);
    ASSERT_TRUE(dos_set_tree_above_here());
    struct {
        const char* dos;
        int inside;
    } cases[] = {
        {"Pics\\a.raw", 1},
        {"Pics\\..\\data.txt", 1},
        {"..\\ABOVE.TXT", 1},
        {"..\\game\\Pics\\a.raw", 1},
        {"Pics\\..\\..\\ABOVE.TXT", 1},
        {"..\\..\\ABOVE_ROOT.TXT", 0},
        {"..\\..\\outside\\secret.txt", 0},
        {"high", 1},
        {"esc\\secret.txt", 1},
    };
    for (const auto& c : cases) {
        char host[PATH_MAX];
        EXPECT_EQ(dos_resolve(c.dos, host, sizeof host), c.inside) << c.dos;
        FILE* f = dos_fopen_start(c.dos, 64, nullptr);
        EXPECT_EQ(f != nullptr, c.inside != 0) << c.dos;
        if (f) {
            EXPECT_EQ(fclose(f), 0) << c.dos;
        }
        EXPECT_EQ(dos_exists(c.dos), c.inside) << c.dos;
    }
    EXPECT_FALSE(dos_save_file("..\\..\\ABOVE_ROOT.TXT", "x", 1));
    EXPECT_FALSE(dos_save_file("..\\..\\NEW.TXT", "x", 1));
    EXPECT_FALSE(dos_remove("..\\..\\ABOVE_ROOT.TXT"));
    dos_find find;
    EXPECT_FALSE(dos_findfirst("..\\..\\*.*", &find));
    ASSERT_TRUE(dos_findfirst("..\\*.TXT", &find));
    EXPECT_STREQ(find.name, "ABOVE.TXT");
    dos_findclose(&find);
    EXPECT_TRUE(dos_save_file("..\\NEW.TXT", "new", 3));
    EXPECT_EQ(slurp("..\\new.txt"), "new");
    EXPECT_TRUE(dos_chdir(".."));
    EXPECT_FALSE(dos_chdir(".."));
    FILE* f = fopen((base + "/ABOVE_ROOT.TXT").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char b[8] = {0};
    EXPECT_EQ(fread(b, 1, sizeof b - 1, f), 6u);
    EXPECT_EQ(fclose(f), 0);
    EXPECT_STREQ(b, "higher");
    EXPECT_EQ(access((base + "/NEW.TXT").c_str(), F_OK), -1);
}

TEST_F(DosFiles, ScansAreSortedAndMatchDosWildcards)
{
    struct {
        const char* pattern;
        const char* names;
    } cases[] = {
        {"pics\\*.raw", "B.RAW a.raw"},
        {"PICS\\*.*", "B.RAW a.raw c.txt"},
        {"Pics/?.RAW", "B.RAW a.raw"},
        {"pics\\c*", "c.txt"},
        {"pics\\*.wav", ""},
        {"*", "ASSTS DATA.txt Data.TXT Pics assts esc inside"},
        {"data.*", "DATA.txt Data.TXT"},
        {"nope\\*", ""},
    };
    for (const auto& c : cases) {
        std::string got;
        dos_find f;
        for (int ok = dos_findfirst(c.pattern, &f); ok; ok = dos_findnext(&f)) {
            if (!got.empty())
                got += ' ';
            got += f.name;
        }
        dos_findclose(&f);
        EXPECT_EQ(got, c.names) << c.pattern;
    }
    dos_find f;
    ASSERT_TRUE(dos_findfirst("*", &f));
    EXPECT_TRUE(f.is_directory);
    dos_findclose(&f);
    ASSERT_TRUE(dos_findfirst("pics\\b.raw", &f));
    EXPECT_EQ(f.size, 3);
    EXPECT_FALSE(f.is_directory);
    dos_findclose(&f);
}

TEST_F(DosFiles, SaveReplacesTheFileWhole)
{
    ASSERT_TRUE(dos_save_file("ASSTS\\ZVDB\\ZV_OPTS.CFG", "first", 5));
    ASSERT_TRUE(dos_save_file("ASSTS\\ZVDB\\..\\..\\assts\\..\\ASSTS\\zvdb\\zv_opts.cfg", "two", 3));
    EXPECT_EQ(slurp("ASSTS\\ZVDB\\ZV_OPTS.CFG"), "two");
    EXPECT_TRUE(dos_remove("ASSTS\\zvdb\\zv_opts.cfg"));
    EXPECT_FALSE(dos_exists("ASSTS\\ZVDB\\ZV_OPTS.CFG"));
    // A folder reached through a link is saved in like any other.
    ASSERT_TRUE(dos_save_file("esc\\SLOT.SAV", "linked", 6));
    EXPECT_EQ(slurp("esc\\slot.sav"), "linked");
    struct stat st;
    EXPECT_EQ(stat((base + "/outside/SLOT.SAV").c_str(), &st), 0);
}

// A delete takes the name away from its folder, as remove() does: a link there goes itself
// and the file it points at stays, wherever it is. What is no file to the game (a link to a
// folder, a dangling link) is not removed.
TEST_F(DosFiles, RemoveTakesALinkAwayAndNeverWhatItPointsAt)
{
    put("root/game/MYREEL.BAK", "reel");
    static const struct {
        const char* link;     // in ASSTS/ZVDB
        const char* target;
        const char* dos;
        int removed;
    } cases[] = {
        {"HGL_0.SAV", "../../MYREEL.BAK", "ASSTS\\ZVDB\\HGL_0.SAV", 1},
        {"HGL_1.SAV", "../../Pics/a.raw", "Assts\\zvdb\\hgl_1.sav", 1},
        {"HGL_2.SAV", "../../Pics", "ASSTS\\ZVDB\\HGL_2.SAV", 0},
        {"HGL_3.SAV", "../../GONE.BAK", "ASSTS\\ZVDB\\HGL_3.SAV", 0},
        {"HGL_4.SAV", "../../../../outside/secret.txt", "ASSTS\\ZVDB\\HGL_4.SAV", 1},
    };
    for (const auto& c : cases) {
        const std::string link = game + "/ASSTS/ZVDB/" + c.link;
        ASSERT_EQ(symlink(c.target, link.c_str()), 0) << c.link;
        EXPECT_EQ(dos_remove(c.dos), c.removed) << c.dos;
        struct stat st;
        EXPECT_EQ(lstat(link.c_str(), &st) != 0, c.removed != 0) << c.dos;
    }
    EXPECT_EQ(slurp("MYREEL.BAK"), "reel");
    EXPECT_EQ(slurp("Pics\\a.raw"), "aa");
    EXPECT_TRUE(dos_is_directory("Pics"));
    FILE* f = fopen((base + "/outside/secret.txt").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fclose(f), 0);
}

// A save that cannot be made names why: a folder on the way that is not there (missing, a
// file, a dangling link) is a missing folder, not a bad name.
TEST_F(DosFiles, ASaveSaysWhetherItsFolderIsMissingOrItsNameIsBad)
{
    ASSERT_EQ(symlink((base + "/gone").c_str(), (game + "/lost").c_str()), 0);
    ASSERT_EQ(symlink("Pics/a.raw", (game + "/link.sav").c_str()), 0);
    static const struct {
        const char* dos;
        const char* reason;
    } cases[] = {
        {"NOPE\\ZV_OPTS.CFG", "FOLDER MISSING"},
        {"ASSTS\\NOPE\\DEEPER\\ZV_OPTS.CFG", "FOLDER MISSING"},
        {"Data.TXT\\ZV_OPTS.CFG", "FOLDER MISSING"},
        {"lost\\ZV_OPTS.CFG", "FOLDER MISSING"},
        {"link.sav", "BAD FILE NAME"},
        {"..\\..\\ZV_OPTS.CFG", "BAD FILE NAME"},
        {"C:\\ZV_OPTS.CFG", "BAD FILE NAME"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(dos_save_file(c.dos, "x", 1)) << c.dos;
        EXPECT_STREQ(dos_save_error(), c.reason) << c.dos;
    }
    struct stat st;
    EXPECT_NE(stat((base + "/gone").c_str(), &st), 0);

    // A file where a folder should be is named as such, on the save; a read through it finds
    // nothing, as through a missing folder, and says nothing.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(dos_save_file("Data.TXT\\ZV_OPTS.CFG", "x", 1));
    EXPECT_EQ(dos_fopen_start("Data.TXT\\ZV_OPTS.CFG", 44, nullptr), nullptr);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(dos_open_error(), "not found");
    EXPECT_EQ(said, "Data.TXT\\ZV_OPTS.CFG: not saved, FOLDER MISSING (" + game +
                        "/Data.TXT is a file, not a folder)\n");
}

// A way that cannot be followed says why: links in a loop or in a chain longer than the system
// follows are too many links, and a folder on the way that this user may not enter or read is
// unreadable (tried as an ordinary user, since the superuser enters anything).
TEST_F(DosFiles, ASaveSaysWhenItsWayHasTooManyLinksOrAFolderItCannotRead)
{
    ASSERT_EQ(symlink("round", (game + "/round").c_str()), 0);
    std::string next = "Pics";
    for (int i = 0; i < 48; i++) {
        std::string name = "chain" + std::to_string(i);
        ASSERT_EQ(symlink(next.c_str(), (game + "/" + name).c_str()), 0) << name;
        next = name;
    }
    static const struct {
        const char* dos;
        const char* reason;
    } cases[] = {
        {"round\\ZV_OPTS.CFG", "TOO MANY LINKS"},
        {"chain47\\ZV_OPTS.CFG", "TOO MANY LINKS"},
        {"chain3\\ZV_OPTS.CFG", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dos_save_file(c.dos, "x", 1), c.reason == nullptr) << c.dos;
        EXPECT_STREQ(dos_save_error(), c.reason ? c.reason : "") << c.dos;
    }
    EXPECT_EQ(slurp("Pics\\ZV_OPTS.CFG"), "x");

    ASSERT_EQ(chmod(base.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((game + "/locked").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((game + "/locked/ZVDB").c_str(), 0777), 0);
    ASSERT_EQ(mkdir((game + "/shut").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((game + "/listless").c_str(), 0711), 0);
    ASSERT_EQ(mkdir((game + "/listless/SUB").c_str(), 0755), 0);
    const std::string locked = game + "/locked", shut = game + "/shut", listless = game + "/listless";
    int code = test_as_nobody([&] {
        if (dos_save_file("locked\\ZVDB\\ZV_OPTS.CFG", "x", 1))
            return 1;
        if (strcmp(dos_save_error(), "FOLDER UNREADABLE") != 0)
            return 2;
        if (dos_save_file("locked\\ZV_OPTS.CFG", "x", 1) != 0 ||
            strcmp(dos_save_error(), "FOLDER UNREADABLE") != 0)
            return 4;
        // A file in a folder that cannot be entered may be there: the read names the folder
        // (once for all its files) and never takes the file for one that is unreadable or new.
        testing::internal::CaptureStderr();
        FILE* first = dos_fopen_start("shut\\ZV_OPTS.CFG", 44, nullptr);
        int unreadable = strncmp(dos_open_error(), "unreadable", 10) == 0;
        FILE* second = dos_fopen_limited("shut\\WORLD.VDB", 64, nullptr);
        int saved = dos_save_file("shut\\ZV_OPTS.CFG", "x", 1);
        // A folder that can be entered but not listed holds no file of the exact name asked
        // for: that is silent, as any missing file.
        FILE* absent = dos_fopen_start("listless\\NONE.CFG", 44, nullptr);
        int missing = strcmp(dos_open_error(), "not found") == 0;
        // A folder in it asked for in another spelling may be there: a read or a save through
        // it names the folder that could not be listed, never a missing one.
        FILE* hidden = dos_fopen_start("listless\\sub\\ZV_OPTS.CFG", 44, nullptr);
        int saved_hidden = dos_save_file("listless\\sub\\ZV_OPTS.CFG", "x", 1);
        std::string said = testing::internal::GetCapturedStderr();
        if (first || second || unreadable || saved || absent || !missing || hidden || saved_hidden)
            return 5;
        return said == "shut\\ZV_OPTS.CFG: not read, " + shut + " cannot be entered or read\n"
                       "shut\\ZV_OPTS.CFG: not saved, FOLDER UNREADABLE (" + shut +
                           " cannot be entered or read)\n"
                       "listless\\sub\\ZV_OPTS.CFG: not read, " + listless + " cannot be entered or read\n"
                       "listless\\sub\\ZV_OPTS.CFG: not saved, FOLDER UNREADABLE (" + listless +
                           " cannot be entered or read)\n"
                   ? 0
                   : 6;
    });
    EXPECT_EQ(code, 0) << "1: saved, 2 and 4: another reason, 3: no ordinary user, -1: no exit, "
                          "5: read or saved, 6: not named as it should be";
}

// With no descriptor left, a folder cannot be listed: a name looked for in other spellings than
// its own, or a new name that may stand there in another, cannot be told, and the way says so
// with the system's reason, never as a missing folder or a missing file. Only a save whose
// names are all found as written reaches its folder's open, and says so in a save's words.
TEST_F(DosFiles, WithoutADescriptorLeftANameIsNeitherMissingNorNew)
{
    put("root/game/ASSTS/ZVDB/ZV_OPTS.CFG", "options");
    static const struct {
        const char* dos;
        int save;            // 1 a save of the name, 0 a read
        const char* reason;  // the save's error, or the read's
    } cases[] = {
        {"ASSTS\\ZVDB\\ZV_OPTS.CFG", 1, "WRITE FAILED"},
        {"ASSTS\\ZVDB\\SLOT.SAV", 1, "FOLDER UNREADABLE"},
        {"pics\\SLOT.SAV", 1, "FOLDER UNREADABLE"},
        {"pics\\b.raw", 0, "not read, its folder cannot be entered or read"},
        {"Pics\\B.raw", 0, "not read, its folder cannot be entered or read"},
    };
    const std::string said_path = base + "/said.txt";
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int said = open(said_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (said < 0 || dup2(said, 2) != 2 || close(said) != 0)
            _exit(99);
        int next = dup(0);
        if (next < 0 || close(next) != 0)
            _exit(99);
        struct rlimit none = {(rlim_t)next, (rlim_t)next};
        if (setrlimit(RLIMIT_NOFILE, &none) != 0)
            _exit(99);
        for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
            const auto& c = cases[i];
            int done = c.save ? dos_save_file(c.dos, "x", 1) : dos_can_open(c.dos);
            const char* why = c.save ? dos_save_error() : dos_open_error();
            if (done || strcmp(why, c.reason) != 0) {
                fprintf(stderr, "%s: %s\n", c.dos, why);
                _exit((int)i + 1);
            }
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    std::string said = slurp_host(said_path);
    ASSERT_NE(WEXITSTATUS(status), 99) << "no limit set";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the row that failed, counted from 1:\n" << said;
    EXPECT_NE(said.find("ASSTS\\ZVDB\\ZV_OPTS.CFG: not saved, WRITE FAILED (Too many open files)\n"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("pics\\SLOT.SAV: not saved, FOLDER UNREADABLE (" + game +
                        " cannot be read (Too many open files))\n"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("pics\\b.raw: not read, " + game + " cannot be read (Too many open files)\n"),
              std::string::npos)
        << said;
}

// What stands at a name, and whether a save may replace it, is one question that the save and
// the slot choosers both ask: whatever the answer refuses, the save refuses with the same
// reason, and leaves as it was; a link that leads nowhere or round in a loop is refused as much
// as one that leads to a file, and a new name in a folder that is not there is new.
TEST_F(DosFiles, TheSaveRefusesWhatItsQuestionRefusesAndNothingElse)
{
    const std::string zvdb = game + "/ASSTS/ZVDB/";
    ASSERT_EQ(mkfifo((zvdb + "PIPE.SAV").c_str(), 0644), 0);
    ASSERT_EQ(mkdir((zvdb + "DIR.SAV").c_str(), 0755), 0);
    ASSERT_EQ(symlink("WORLD.VDB", (zvdb + "LINK.SAV").c_str()), 0);
    ASSERT_EQ(symlink((base + "/gone").c_str(), (zvdb + "GONE.SAV").c_str()), 0);
    ASSERT_EQ(symlink("LOOP.SAV", (zvdb + "LOOP.SAV").c_str()), 0);
    ASSERT_EQ(symlink("round", (game + "/round").c_str()), 0);
    put("root/game/ASSTS/ZVDB/KEPT.SAV", "kept");
    ASSERT_EQ(chmod((zvdb + "KEPT.SAV").c_str(), 0444), 0);
    ASSERT_NO_FATAL_FAILURE(socket_at(zvdb + "SOCK.SAV"));
    static const struct {
        const char* dos;
        int verdict;
        const char* reason;
    } cases[] = {
        {"ASSTS\\ZVDB\\WORLD.VDB", DOS_SAVE_REPLACES, ""},
        {"ASSTS\\zvdb\\World.Vdb", DOS_SAVE_REPLACES, ""},
        {"inside\\a.raw", DOS_SAVE_REPLACES, ""},
        {"ASSTS\\ZVDB\\FREE.SAV", DOS_SAVE_NEW, ""},
        {"NOPE\\FREE.SAV", DOS_SAVE_NEW, "FOLDER MISSING"},
        {"assts\\zvdb\\world.vdb", DOS_SAVE_NEW, "FOLDER MISSING"},
        {"ASSTS\\ZVDB\\KEPT.SAV", DOS_SAVE_REFUSED, "READ-ONLY FILE"},
        {"ASSTS\\ZVDB\\DIR.SAV", DOS_SAVE_REFUSED, "NAME IS TAKEN"},
        {"ASSTS\\ZVDB\\PIPE.SAV", DOS_SAVE_REFUSED, "NAME IS TAKEN"},
        {"ASSTS\\ZVDB\\SOCK.SAV", DOS_SAVE_REFUSED, "NAME IS TAKEN"},
        {"ASSTS\\ZVDB\\LINK.SAV", DOS_SAVE_REFUSED, "BAD FILE NAME"},
        {"ASSTS\\ZVDB\\GONE.SAV", DOS_SAVE_REFUSED, "BAD FILE NAME"},
        {"ASSTS\\Zvdb\\gone.sav", DOS_SAVE_REFUSED, "BAD FILE NAME"},
        {"ASSTS\\ZVDB\\LOOP.SAV", DOS_SAVE_REFUSED, "BAD FILE NAME"},
        {"..\\..\\FREE.SAV", DOS_SAVE_REFUSED, "BAD FILE NAME"},
        {"round\\FREE.SAV", DOS_SAVE_UNKNOWN, "TOO MANY LINKS"},
    };
    for (const auto& c : cases) {
        dos_save_answer answer;
        EXPECT_EQ(dos_save_may_replace(c.dos, &answer), c.verdict) << c.dos;
        EXPECT_EQ(answer.verdict, c.verdict) << c.dos;
        EXPECT_STREQ(answer.reason, c.reason) << c.dos;
    }
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(dos_save_file(c.dos, "x", 1), !*c.reason) << c.dos;
        testing::internal::GetCapturedStderr();
        EXPECT_STREQ(dos_save_error(), c.reason) << c.dos;
    }
    EXPECT_EQ(slurp("ASSTS\\ZVDB\\KEPT.SAV"), "kept");
    struct stat st;
    ASSERT_EQ(lstat((zvdb + "LOOP.SAV").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    char target[PATH_MAX];
    ssize_t n = readlink((zvdb + "GONE.SAV").c_str(), target, sizeof target - 1);
    ASSERT_GT(n, 0);
    target[n] = 0;
    EXPECT_EQ(std::string(target), base + "/gone") << "the link is left as it was";
}

// A folder its own user may list but not enter: nothing in it can be looked at, so no name there
// is free or new, and a save there says the folder cannot be entered or read, naming it, never
// that it is read-only. Tried as an ordinary user, since the superuser enters anything.
TEST_F(DosFiles, NoNameIsFreeInAFolderThatCannotBeEntered)
{
    const std::string zvdb = game + "/ASSTS/ZVDB";
    put("root/game/ASSTS/ZVDB/ZV_OPTS.CFG", "options");
    ASSERT_EQ(chmod(base.c_str(), 0755), 0);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(zvdb.c_str(), TEST_NOBODY, TEST_NOBODY), 0);
    }
    ASSERT_EQ(chmod(zvdb.c_str(), 0600), 0);
    int code = test_as_nobody([&] {
        for (const char* name : {"ASSTS\\ZVDB\\ZV_OPTS.CFG", "ASSTS\\ZVDB\\NEW.SAV", "ASSTS\\zvdb\\new.sav"}) {
            dos_save_answer answer;
            if (dos_save_may_replace(name, &answer) != DOS_SAVE_UNKNOWN ||
                strcmp(answer.reason, "FOLDER UNREADABLE") != 0)
                return 1;
        }
        testing::internal::CaptureStderr();
        int saved = dos_save_file("ASSTS\\ZVDB\\ZV_OPTS.CFG", "x", 1);
        std::string said = testing::internal::GetCapturedStderr();
        if (saved || strcmp(dos_save_error(), "FOLDER UNREADABLE") != 0)
            return 2;
        return said == "ASSTS\\ZVDB\\ZV_OPTS.CFG: not saved, FOLDER UNREADABLE (" + zvdb +
                           " cannot be entered or read)\n"
                   ? 0
                   : 4;
    });
    ASSERT_EQ(chmod(zvdb.c_str(), 0755), 0);
    EXPECT_EQ(code, 0) << "1: taken for free, 2: saved or another reason, 3: no ordinary user, "
                          "-1: no exit, 4: not named as it should be";
    EXPECT_EQ(slurp("ASSTS\\ZVDB\\ZV_OPTS.CFG"), "options");
}

// The game's folder removed, or moved out of the tree, while the game runs: a save says the
// folder is missing and names it where it was.
TEST_F(DosFiles, ASaveAfterTheGameFolderIsRemovedOrMovedAwaySaysItIsMissing)
{
    for (int moved : {0, 1}) {
        SCOPED_TRACE(moved ? "moved away" : "removed");
        const std::string here = root + "/copy" + std::to_string(moved);
        for (const char* folder : {"", "/ASSTS", "/ASSTS/ZVDB"})
            ASSERT_EQ(mkdir((here + folder).c_str(), 0755), 0) << folder;
        ASSERT_EQ(chdir(here.c_str()), 0);
        ASSERT_TRUE(dos_save_file("ASSTS\\ZVDB\\ZV_OPTS.CFG", "x", 1));
        if (moved) {
            ASSERT_EQ(rename(here.c_str(), (base + "/moved").c_str()), 0);
        } else {
            ASSERT_TRUE(test_remove_tree(here));
        }
        testing::internal::CaptureStderr();
        EXPECT_FALSE(dos_save_file("ASSTS\\ZVDB\\ZV_OPTS.CFG", "y", 1));
        EXPECT_EQ(dos_fopen_start("ASSTS\\ZVDB\\ZV_OPTS.CFG", 44, nullptr), nullptr);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_STREQ(dos_save_error(), "FOLDER MISSING");
        EXPECT_EQ(said, "ASSTS\\ZVDB\\ZV_OPTS.CFG: not saved, FOLDER MISSING (" + here +
                            " is not there)\n");
        ASSERT_EQ(chdir(game.c_str()), 0);
    }
}

TEST_F(DosFiles, FailedSaveLeavesTheOldFileAndNoTemporary)
{
    ASSERT_TRUE(dos_save_file("slot.sav", "old contents", 12));
    // A file-size limit makes the writes fail part-way, as a full disk would.
    static char big[4096];
    memset(big, 'n', sizeof big);
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    testing::internal::CaptureStderr();
    int ok = dos_save_file("slot.sav", big, sizeof big);
    std::string said = testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(ok);
    EXPECT_STREQ(dos_save_error(), "DISK FULL");
    EXPECT_EQ(said, "slot.sav: not saved, DISK FULL (File too large)\n");
    EXPECT_EQ(slurp("slot.sav"), "old contents");
    dos_find f;
    EXPECT_FALSE(dos_findfirst("*.tmp*", &f));
    ASSERT_TRUE(dos_save_file("slot.sav", "new", 3));
    EXPECT_STREQ(dos_save_error(), "");
}

// A save that judged its name to hold a file known by its bytes, or nothing, puts its file
// there only while the name holds that. The file is known by its bytes alone: touched, given
// its own mode again, given another name, or an identical copy put in its place, it is still
// the file. Whatever else stands there (nothing where a file was, the file made read-only or
// written in place with bytes of its length, another file laid after it was removed or renamed
// over it, a link, another folder's file once the folder leads elsewhere, a file where nothing
// was) is left as it was, and the save says nothing and tells its caller so.
TEST_F(DosFiles, ASaveJudgingItsNameRewritesOnlyTheBytesOrTheNothingItJudged)
{
    const std::string zvdb = game + "/ASSTS/ZVDB";
    const std::string ours = zvdb + "/SLOT.SAV";
    const char* name = "ASSTS\\ZVDB\\SLOT.SAV";
    enum { KEPT, TOUCHED, SAME_MODE, LINKED_HARD, COPY_BACK, REMOVED, READ_ONLY, WRITTEN, LAID,
           RENAMED_OVER, LINKED, ELSEWHERE, ELSEWHERE_EMPTY };
    static const struct {
        const char* what;
        int change;
        int nothing;          // the save judged the name to hold nothing, not "ours"
        int result;
        const char* kept;     // what stands at the name after, unchanged, below the game folder
    } cases[] = {
        {"left as it was", KEPT, 0, 1, nullptr},
        {"its times touched", TOUCHED, 0, 1, nullptr},
        {"given the mode it has", SAME_MODE, 0, 1, nullptr},
        {"given a second name", LINKED_HARD, 0, 1, "ASSTS/ZVDB/BACKUP.SAV"},
        {"an identical copy put in its place", COPY_BACK, 0, 1, nullptr},
        {"removed", REMOVED, 0, DOS_SAVE_OTHER_FILE, nullptr},
        {"made read-only", READ_ONLY, 0, DOS_SAVE_OTHER_FILE, "ASSTS/ZVDB/SLOT.SAV"},
        {"written in place with bytes of its length", WRITTEN, 0, DOS_SAVE_OTHER_FILE,
         "ASSTS/ZVDB/SLOT.SAV"},
        {"another file laid after it was removed", LAID, 0, DOS_SAVE_OTHER_FILE,
         "ASSTS/ZVDB/SLOT.SAV"},
        {"another file renamed over it", RENAMED_OVER, 0, DOS_SAVE_OTHER_FILE, "ASSTS/ZVDB/SLOT.SAV"},
        {"a link to it", LINKED, 0, DOS_SAVE_OTHER_FILE, "ASSTS/ZVDB/KEPT.SAV"},
        {"its folder a link to another with a file at the name", ELSEWHERE, 0, DOS_SAVE_OTHER_FILE,
         "OTHER/SLOT.SAV"},
        {"nothing judged, nothing there", REMOVED, 1, 1, nullptr},
        {"nothing judged, its folder a link to another with nothing at the name", ELSEWHERE_EMPTY,
         1, 1, nullptr},
        {"nothing judged, the file there", KEPT, 1, DOS_SAVE_OTHER_FILE, "ASSTS/ZVDB/SLOT.SAV"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(dos_save_file(name, "ours", 4), 1);
        switch (c.change) {
        case TOUCHED:
            ASSERT_EQ(utimensat(AT_FDCWD, ours.c_str(), nullptr, 0), 0);
            break;
        case SAME_MODE:
            ASSERT_EQ(chmod(ours.c_str(), 0644), 0);
            break;
        case LINKED_HARD:
            ASSERT_EQ(link(ours.c_str(), (zvdb + "/BACKUP.SAV").c_str()), 0);
            break;
        case COPY_BACK:
            put("root/game/ASSTS/ZVDB/COPY.TMP", "ours");
            ASSERT_EQ(rename((zvdb + "/COPY.TMP").c_str(), ours.c_str()), 0);
            break;
        case REMOVED:
            ASSERT_EQ(unlink(ours.c_str()), 0);
            break;
        case READ_ONLY:
            ASSERT_EQ(chmod(ours.c_str(), 0444), 0);
            break;
        case WRITTEN: {
            FILE* f = fopen(ours.c_str(), "r+b");
            ASSERT_NE(f, nullptr);
            ASSERT_GE(fputs("OURS", f), 0);
            ASSERT_EQ(fclose(f), 0);
            break;
        }
        case LAID:
            ASSERT_EQ(unlink(ours.c_str()), 0);
            put("root/game/ASSTS/ZVDB/SLOT.SAV", "theirs");
            break;
        case RENAMED_OVER:
            put("root/game/ASSTS/ZVDB/THEIRS.TMP", "theirs");
            ASSERT_EQ(rename((zvdb + "/THEIRS.TMP").c_str(), ours.c_str()), 0);
            break;
        case LINKED:
            ASSERT_EQ(rename(ours.c_str(), (zvdb + "/KEPT.SAV").c_str()), 0);
            ASSERT_EQ(symlink("KEPT.SAV", ours.c_str()), 0);
            break;
        case ELSEWHERE:
        case ELSEWHERE_EMPTY:
            ASSERT_EQ(mkdir((game + "/OTHER").c_str(), 0755), 0);
            if (c.change == ELSEWHERE)
                put("root/game/OTHER/SLOT.SAV", "another game's");
            ASSERT_EQ(rename(zvdb.c_str(), (game + "/ASSTS/ZVDB.OLD").c_str()), 0);
            ASSERT_EQ(symlink((game + "/OTHER").c_str(), zvdb.c_str()), 0);
            break;
        }
        test_kept_file kept;
        if (c.kept)
            kept = test_keep(game + "/" + c.kept);
        testing::internal::CaptureStderr();
        const dos_save_judged judged = {!c.nothing, "ours", c.nothing ? 0u : 4u};
        int result = dos_save_file_as(name, "again", 5, &judged);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(result, c.result);
        EXPECT_STREQ(dos_save_error(), "");
        if (c.kept) {
            EXPECT_TRUE(test_left_alone(kept));
        }
        if (c.result == 1) {
            EXPECT_EQ(slurp(name), "again");
        } else if (!c.kept) {
            EXPECT_FALSE(dos_exists(name));
        }
        dos_find f;
        EXPECT_FALSE(dos_findfirst("ASSTS\\ZVDB\\*.tmp*", &f)) << "a temporary file was left";
        if (c.change == ELSEWHERE || c.change == ELSEWHERE_EMPTY) {
            ASSERT_EQ(unlink(zvdb.c_str()), 0);
            ASSERT_EQ(rename((game + "/ASSTS/ZVDB.OLD").c_str(), zvdb.c_str()), 0);
            ASSERT_TRUE(test_remove_tree(game + "/OTHER"));
            EXPECT_EQ(slurp(name), "ours") << "the folder it left holds the first save";
        }
        unlink((zvdb + "/KEPT.SAV").c_str());
        unlink((zvdb + "/BACKUP.SAV").c_str());
        ASSERT_EQ(unlink(ours.c_str()) == 0 || errno == ENOENT, true);
    }
}

// The save judging its name fails as any other save for what is wrong beside the name: a full
// disk keeps the old file and says so, and so does a folder made read-only.
TEST_F(DosFiles, ASaveJudgingItsNameStillFailsForItsFolderOrItsWrite)
{
    ASSERT_EQ(dos_save_file("Pics\\slot.sav", "old", 3), 1);
    const dos_save_judged judged = {1, "old", 3};
    static char big[4096];
    int result;
    std::string said;
    {
        file_size_limit full(1000);
        testing::internal::CaptureStderr();
        result = dos_save_file_as("Pics\\slot.sav", big, sizeof big, &judged);
        said = testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(said, "Pics\\slot.sav: not saved, DISK FULL (File too large)\n");
    EXPECT_EQ(slurp("Pics\\slot.sav"), "old");
    // Its folder made read-only: that is the folder's refusal, not another file at the name.
    if (geteuid() != 0)
        return;
    ASSERT_EQ(chmod(base.c_str(), 0755), 0);
    ASSERT_EQ(chmod((game + "/Pics").c_str(), 0555), 0);
    int code = test_as_nobody([&judged] {
        testing::internal::CaptureStderr();
        int done = dos_save_file_as("Pics\\slot.sav", "new", 3, &judged);
        std::string words = testing::internal::GetCapturedStderr();
        if (done != 0 || strcmp(dos_save_error(), "READ-ONLY FOLDER") != 0)
            return 1;
        return words.find("Pics\\slot.sav: not saved, READ-ONLY FOLDER (") == 0 ? 0 : 2;
    });
    ASSERT_EQ(chmod((game + "/Pics").c_str(), 0755), 0);
    EXPECT_EQ(code, 0) << "1: another result or reason, 2: not said, 3: no ordinary user";
    EXPECT_EQ(slurp("Pics\\slot.sav"), "old");
}

// What stands at the name when the save puts its file there is what the save judged, or it is
// kept: a file laid, renamed over, made read-only, a link or a folder put there at the last
// moment before the rename (through the save's test hook) is left as it was, and no temporary
// file stays. A save of the program's other files fails and says so; one that judged its name
// by bytes or nothing says nothing and tells its caller.
static std::string laid_at;
static void (*lay_what)(const std::string& host);
static test_kept_file laid;
static void lay_once(const char*)
{
    dos_set_save_hook(nullptr);
    lay_what(laid_at);
    laid = test_keep(laid_at);
}

TEST_F(DosFiles, WhatIsPutAtTheNameJustBeforeTheRenameIsNeverReplaced)
{
    enum { FILE_LAID, RENAMED_OVER, MADE_READ_ONLY, A_LINK, A_FOLDER };
    static const struct {
        const char* what;
        int existing;         // an old file stood at the name when the save looked
        int judged;           // dos_save_file_as with what it looked at, not dos_save_file
        int lay;
    } cases[] = {
        {"a file laid at a new name", 0, 0, FILE_LAID},
        {"a file laid at a new name, nothing judged", 0, 1, FILE_LAID},
        {"another file renamed over the old one", 1, 0, RENAMED_OVER},
        {"another file of its length renamed over the old one, its bytes judged", 1, 1, RENAMED_OVER},
        {"the old file made read-only", 1, 0, MADE_READ_ONLY},
        {"a link put in the old file's place", 1, 0, A_LINK},
        {"a folder put in the old file's place", 1, 1, A_FOLDER},
    };
    const std::string host = game + "/Pics/slot.sav";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.existing) {
            ASSERT_EQ(dos_save_file("Pics\\slot.sav", "old", 3), 1);
        }
        laid_at = host;
        laid = test_kept_file{};
        switch (c.lay) {
        case FILE_LAID:
            lay_what = [](const std::string& at) {
                FILE* f = fopen(at.c_str(), "wbx");
                ASSERT_NE(f, nullptr);
                ASSERT_GE(fputs("theirs", f), 0);
                ASSERT_EQ(fclose(f), 0);
            };
            break;
        case RENAMED_OVER:
            lay_what = [](const std::string& at) {
                FILE* f = fopen((at + ".THEIRS").c_str(), "wb");
                ASSERT_NE(f, nullptr);
                ASSERT_GE(fputs("THR", f), 0);
                ASSERT_EQ(fclose(f), 0);
                ASSERT_EQ(rename((at + ".THEIRS").c_str(), at.c_str()), 0);
            };
            break;
        case MADE_READ_ONLY:
            lay_what = [](const std::string& at) { ASSERT_EQ(chmod(at.c_str(), 0444), 0); };
            break;
        case A_LINK:
            lay_what = [](const std::string& at) {
                ASSERT_EQ(rename(at.c_str(), (at + ".KEPT").c_str()), 0);
                ASSERT_EQ(symlink("slot.sav.KEPT", at.c_str()), 0);
            };
            break;
        case A_FOLDER:
            lay_what = [](const std::string& at) {
                ASSERT_EQ(unlink(at.c_str()), 0);
                ASSERT_EQ(mkdir(at.c_str(), 0755), 0);
            };
            break;
        }
        dos_set_save_hook(lay_once);
        testing::internal::CaptureStderr();
        const dos_save_judged judged = {c.existing, "old", c.existing ? 3u : 0u};
        int result = c.judged ? dos_save_file_as("Pics\\slot.sav", "new", 3, &judged)
                              : dos_save_file("Pics\\slot.sav", "new", 3);
        std::string said = testing::internal::GetCapturedStderr();
        dos_set_save_hook(nullptr);
        ASSERT_EQ(laid.path, host) << "the hook was not called";
        EXPECT_TRUE(test_left_alone(laid));
        if (c.judged) {
            EXPECT_EQ(result, DOS_SAVE_OTHER_FILE);
            EXPECT_STREQ(dos_save_error(), "");
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_STREQ(dos_save_error(), "NAME IS TAKEN");
            EXPECT_EQ(said, "Pics\\slot.sav: not saved, NAME IS TAKEN (something else was put "
                            "there while it was written)\n");
        }
        struct stat st;
        ASSERT_EQ(lstat(host.c_str(), &st), 0);
        switch (c.lay) {
        case FILE_LAID:
            EXPECT_EQ(slurp("Pics\\slot.sav"), "theirs");
            break;
        case RENAMED_OVER:
            EXPECT_EQ(slurp("Pics\\slot.sav"), "THR");
            break;
        case MADE_READ_ONLY:
            EXPECT_EQ(slurp("Pics\\slot.sav"), "old");
            EXPECT_EQ(st.st_mode & 0777, 0444u);
            break;
        case A_LINK:
            EXPECT_TRUE(S_ISLNK(st.st_mode));
            EXPECT_EQ(slurp_host(host + ".KEPT"), "old");
            break;
        case A_FOLDER:
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            break;
        }
        dos_find f;
        EXPECT_FALSE(dos_findfirst("Pics\\*.tmp*", &f)) << "a temporary file was left";
        if (S_ISDIR(st.st_mode)) {
            ASSERT_EQ(rmdir(host.c_str()), 0);
        } else {
            ASSERT_EQ(unlink(host.c_str()), 0);
        }
        unlink((host + ".KEPT").c_str());
    }
}

// An undo takes away only the save's own file. When what came out of the exchange is not what
// the save judged, the names are exchanged back, and whatever else then stands at the temporary
// name is kept: another program's file Y put at the name just before the save read what came
// out stays, beside the name under a name no save removes (said), and X, what came out, is back
// at the name. An undo the system refuses leaves the new file at the name: the save has saved,
// says so, and keeps X beside it. A name emptied between the look and the exchange holds
// nothing and is saved to; one emptied just before the undo gets X back. What is kept stays
// when every file of the folder is two minutes old and the name is saved again.
static std::string undo_at;
static int undo_lay;               // what the exchange hook does
static int undo_error;
static test_kept_file undo_x, undo_y;
enum { UNDO_NOTHING, UNDO_LAY_Y, UNDO_EMPTY_THE_NAME };

static void undo_put(const std::string& at, const char* text, test_kept_file* laid)
{
    FILE* f = fopen((at + ".THEIRS").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_GE(fputs(text, f), 0);
    ASSERT_EQ(fclose(f), 0);
    ASSERT_EQ(rename((at + ".THEIRS").c_str(), at.c_str()), 0);
    *laid = test_keep(at);
}

static void undo_lay_x(const char*)
{
    dos_set_save_hook(nullptr);
    undo_put(undo_at, "XXX", &undo_x);
}

static void undo_empty_before_exchange(const char*)
{
    dos_set_save_hook(nullptr);
    ASSERT_EQ(unlink(undo_at.c_str()), 0);
}

static void undo_before_read()
{
    if (undo_lay == UNDO_LAY_Y)
        undo_put(undo_at, "Y", &undo_y);
    if (undo_lay == UNDO_EMPTY_THE_NAME) {
        ASSERT_EQ(unlink(undo_at.c_str()), 0);
    }
}

static int undo_exchanged(const char*)
{
    dos_set_exchange_hook(nullptr);
    undo_before_read();
    return undo_error;
}

TEST_F(DosFiles, AnUndoTakesAwayOnlyTheSavesOwnFileAndAFailedUndoSaysTheSaveWasMade)
{
    enum { LAY_X, EMPTY };
    static const struct {
        const char* what;
        int before_exchange;
        int before_read;
        int error;            // the undo's, given by the system
        int judged;           // dos_save_file_as with the bytes it looked at
        int result;
        const char* at_name;  // after the save
        const char* kept;     // beside it, "" none
        const char* said;     // standard error after the name, @ for where it is kept
    } cases[] = {
        {"X, then Y", LAY_X, UNDO_LAY_Y, 0, 0, 0, "XXX", "Y",
         ": another file was put there while it was saved, it is kept as @\n"
         "Pics\\slot.sav: not saved, NAME IS TAKEN (something else was put there while it was "
         "written)\n"},
        {"X, then Y, its bytes judged", LAY_X, UNDO_LAY_Y, 0, 1, DOS_SAVE_OTHER_FILE, "XXX", "Y",
         ": another file was put there while it was saved, it is kept as @\n"},
        {"X, the undo refused", LAY_X, UNDO_NOTHING, EIO, 0, 1, "new", "XXX",
         ": saved, but what stood there could not be put back (Input/output error), it is kept "
         "as @\n"},
        {"X, the undo refused, its bytes judged", LAY_X, UNDO_NOTHING, EIO, 1, 1, "new", "XXX",
         ": saved, but what stood there could not be put back (Input/output error), it is kept "
         "as @\n"},
        {"X, then Y, the undo refused", LAY_X, UNDO_LAY_Y, EIO, 0, 0, "Y", "XXX",
         ": what stood there could not be put back (Input/output error), it is kept as @\n"
         "Pics\\slot.sav: not saved, NAME IS TAKEN (something else was put there while it was "
         "written)\n"},
        {"X, then the name emptied", LAY_X, UNDO_EMPTY_THE_NAME, 0, 0, 0, "XXX", "",
         ": not saved, NAME IS TAKEN (something else was put there while it was written)\n"},
        {"the name emptied before the exchange", EMPTY, UNDO_NOTHING, 0, 0, 1, "new", "", ""},
        {"the name emptied before the exchange, its bytes judged", EMPTY, UNDO_NOTHING, 0, 1, 1,
         "new", "", ""},
    };
    const std::string pics = game + "/Pics";
    undo_at = pics + "/slot.sav";
    char real[PATH_MAX];
    ASSERT_NE(realpath(pics.c_str(), real), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(dos_save_file("Pics\\slot.sav", "old", 3), 1);
        undo_x = undo_y = test_kept_file{};
        undo_lay = c.before_read;
        undo_error = c.error;
        dos_set_save_hook(c.before_exchange == LAY_X ? undo_lay_x : undo_empty_before_exchange);
        dos_set_exchange_hook(undo_exchanged);
        const dos_save_judged judged = {1, "old", 3};
        testing::internal::CaptureStderr();
        int result = c.judged ? dos_save_file_as("Pics\\slot.sav", "new", 3, &judged)
                              : dos_save_file("Pics\\slot.sav", "new", 3);
        std::string said = testing::internal::GetCapturedStderr();
        dos_set_save_hook(nullptr);
        dos_set_exchange_hook(nullptr);
        if (c.before_exchange == LAY_X) {
            ASSERT_EQ(undo_x.path, undo_at) << "the save hook was not called";
        }
        if (c.before_read == UNDO_LAY_Y) {
            ASSERT_EQ(undo_y.path, undo_at) << "the exchange hook was not called";
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(slurp("Pics\\slot.sav"), c.at_name);
        std::vector<std::string> kept = test_names_from(pics, "slot.sav.kept");
        EXPECT_EQ(kept.size(), *c.kept ? 1u : 0u) << said;
        std::string want = *c.said ? std::string("Pics\\slot.sav") + c.said : "";
        if (*c.kept && kept.size() == 1) {
            want.replace(want.find('@'), 1, std::string(real) + "/" + kept[0]);
            const test_kept_file& aside = std::string(c.kept) == "Y" ? undo_y : undo_x;
            EXPECT_EQ(test_keep(pics + "/" + kept[0]).inode, aside.inode);
            EXPECT_EQ(slurp_host(pics + "/" + kept[0]), c.kept);
        }
        EXPECT_EQ(said, want);
        EXPECT_TRUE(test_names_from(pics, "slot.sav.tmp").empty()) << "a temporary file was left";
        if (*c.kept && kept.size() == 1) {
            // Two minutes on, the name saved again: a stale temporary goes, what is kept stays.
            const std::string path = pics + "/" + kept[0];
            const test_kept_file before = test_keep(path);
            put("root/game/Pics/slot.sav.tmpSTALE1", "stale");
            ASSERT_NO_FATAL_FAILURE(test_age_folder(pics, 120));
            ASSERT_EQ(dos_save_file("Pics\\slot.sav", "later", 5), 1);
            ASSERT_EQ(dos_save_file("Pics\\slot.sav", "later again", 11), 1);
            EXPECT_EQ(access((pics + "/slot.sav.tmpSTALE1").c_str(), F_OK), -1) << "no sweep";
            EXPECT_TRUE(test_left_alone(before));
        }
        for (const std::string& name : test_folder_names(pics)) {
            if (name.compare(0, 8, "slot.sav") == 0) {
                ASSERT_EQ(unlink((pics + "/" + name).c_str()), 0) << name;
            }
        }
    }
}

// Copies of the game take turns at a folder. A save, a save that judged its name, and a
// delete wait while another process holds the folder (as another copy of the game does from
// its look to its rename) and go on once it lets go; held past the bound, each fails within
// the bound and a margin, a save with FOLDER BUSY named on standard error, and nothing is
// changed. A process never waits for its own hold: what it saves inside it goes through at once.
TEST_F(DosFiles, ASaveTakesItsTurnAtItsFolderAndNeverWaitsForItself)
{
    enum { SAVE, SAVE_JUDGED, REMOVE };
    enum { OWN, ANOTHERS_SHORT, ANOTHERS_PAST_THE_BOUND };
    static const struct {
        const char* what;
        int action;
        int holder;
        int result;
    } cases[] = {
        {"a save inside this process's own hold", SAVE, OWN, 1},
        {"a delete inside this process's own hold", REMOVE, OWN, 1},
        {"a save while another holds the folder a moment", SAVE, ANOTHERS_SHORT, 1},
        {"a judged save while another holds the folder a moment", SAVE_JUDGED, ANOTHERS_SHORT, 1},
        {"a delete while another holds the folder a moment", REMOVE, ANOTHERS_SHORT, 1},
        {"a save while another holds the folder past the bound", SAVE, ANOTHERS_PAST_THE_BOUND, 0},
        {"a judged save while another holds the folder past the bound", SAVE_JUDGED,
         ANOTHERS_PAST_THE_BOUND, 0},
        {"a delete while another holds the folder past the bound", REMOVE,
         ANOTHERS_PAST_THE_BOUND, 0},
    };
    const int short_ms = 400;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(dos_save_file("Pics\\slot.sav", "old", 3), 1);
        const test_kept_file old = test_keep(game + "/Pics/slot.sav");
        int own = -1;
        pid_t holder = -1;
        int go[2] = {-1, -1};
        if (c.holder == OWN) {
            own = dos_lock_folder("Pics\\other.sav", nullptr);
            ASSERT_GE(own, 0);
        } else {
            // The other process holds the folder, says so, and lets go after a moment, or, past
            // the bound, once this one is done (its end of `go` closed).
            int held[2];
            ASSERT_EQ(pipe(held), 0);
            ASSERT_EQ(pipe(go), 0);
            holder = fork();
            ASSERT_GE(holder, 0) << strerror(errno);
            if (holder == 0) {
                close(held[0]);
                close(go[1]);
                if (dos_lock_folder("Pics\\other.sav", nullptr) < 0 || write(held[1], "h", 1) != 1)
                    _exit(1);
                char done;
                const timespec hold = {0, short_ms * 1000000L};
                if (c.holder == ANOTHERS_SHORT)
                    nanosleep(&hold, nullptr);
                else
                    while (read(go[0], &done, 1) < 0 && errno == EINTR) {
                    }
                _exit(0);
            }
            ASSERT_EQ(close(held[1]), 0);
            ASSERT_EQ(close(go[0]), 0);
            char h = 0;
            ASSERT_EQ(read(held[0], &h, 1), 1) << "the other process did not take the folder";
            ASSERT_EQ(close(held[0]), 0);
        }
        timespec start, end;
        ASSERT_EQ(clock_gettime(CLOCK_MONOTONIC, &start), 0);
        const dos_save_judged judged = {1, "old", 3};
        testing::internal::CaptureStderr();
        int result = c.action == REMOVE        ? dos_remove("Pics\\slot.sav")
                     : c.action == SAVE_JUDGED ? dos_save_file_as("Pics\\slot.sav", "new", 3, &judged)
                                               : dos_save_file("Pics\\slot.sav", "new", 3);
        std::string said = testing::internal::GetCapturedStderr();
        ASSERT_EQ(clock_gettime(CLOCK_MONOTONIC, &end), 0);
        long long ms = (end.tv_sec - start.tv_sec) * 1000LL + (end.tv_nsec - start.tv_nsec) / 1000000;
        if (own >= 0)
            dos_unlock_folder(own);
        if (holder > 0) {
            ASSERT_EQ(close(go[1]), 0);
            int status = 0;
            ASSERT_EQ(waitpid(holder, &status, 0), holder);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        EXPECT_EQ(result, c.result);
        if (c.holder == OWN) {
            EXPECT_LT(ms, DOS_FOLDER_WAIT_MS) << "it waited for itself";
        } else if (c.holder == ANOTHERS_SHORT) {
            EXPECT_GE(ms, short_ms / 2) << "it did not wait";
        } else {
            EXPECT_GE(ms, DOS_FOLDER_WAIT_MS);
            EXPECT_LT(ms, DOS_FOLDER_WAIT_MS + 2000);
            EXPECT_TRUE(test_left_alone(old));
            EXPECT_EQ(said, c.action == REMOVE ? ""
                                               : "Pics\\slot.sav: not saved, FOLDER BUSY (another copy "
                                                 "of the game is saving there)\n");
        }
        if (c.result == 1 && c.action == REMOVE) {
            EXPECT_FALSE(dos_exists("Pics\\slot.sav"));
        } else if (c.result == 1) {
            EXPECT_EQ(slurp("Pics\\slot.sav"), "new");
        }
        if (c.result == 1) {
            EXPECT_STREQ(dos_save_error(), "");
        } else if (c.action != REMOVE) {
            EXPECT_STREQ(dos_save_error(), "FOLDER BUSY");
        }
        unlink((game + "/Pics/slot.sav").c_str());
    }
}

// A file or folder marked append-only or immutable is refused by the question beforehand, as
// a read-only one is, so that nothing that asks first chooses it: the rename could not take
// such a file away, nor any name out of such a folder. A new name in such a folder stays new
// and its save fails before it writes, leaving nothing behind.
TEST_F(DosFiles, WhatIsMarkedAppendOnlyOrImmutableIsRefusedBeforehand)
{
    static const struct {
        const char* what;
        int on_folder;        // the mark is the folder's, not the file's
        int flags;
        const char* dos;
        int verdict;
        const char* reason;   // the question's
        const char* said;     // the save's standard error after its name
    } cases[] = {
        {"an append-only file", 0, FS_APPEND_FL, "MARKED\\OLD.SAV", DOS_SAVE_REFUSED,
         "READ-ONLY FILE", ": not saved, READ-ONLY FILE (marked append-only)\n"},
        {"an immutable file", 0, FS_IMMUTABLE_FL, "MARKED\\OLD.SAV", DOS_SAVE_REFUSED,
         "READ-ONLY FILE", ": not saved, READ-ONLY FILE (marked immutable)\n"},
        {"a file in an append-only folder", 1, FS_APPEND_FL, "MARKED\\OLD.SAV", DOS_SAVE_REFUSED,
         "READ-ONLY FOLDER", ": not saved, READ-ONLY FOLDER (@ may not be written (marked append-only))\n"},
        {"a file in an immutable folder", 1, FS_IMMUTABLE_FL, "MARKED\\OLD.SAV", DOS_SAVE_REFUSED,
         "READ-ONLY FOLDER", ": not saved, READ-ONLY FOLDER (@ may not be written (marked immutable))\n"},
        {"a new name in an append-only folder", 1, FS_APPEND_FL, "MARKED\\NEW.SAV", DOS_SAVE_NEW, "",
         ": not saved, READ-ONLY FOLDER (@ may not be written (marked append-only))\n"},
        {"a new name in an immutable folder", 1, FS_IMMUTABLE_FL, "MARKED\\NEW.SAV", DOS_SAVE_NEW, "",
         ": not saved, READ-ONLY FOLDER (@ may not be written (marked immutable))\n"},
    };
    const std::string folder = game + "/MARKED";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir("root/game/MARKED");
        put("root/game/MARKED/OLD.SAV", "old");
        const test_kept_file old = test_keep(folder + "/OLD.SAV");
        std::string said;
        int verdict;
        int saved;
        dos_save_answer answer;
        {
            test_file_mark mark;
            std::string refused = mark.set(c.on_folder ? folder : folder + "/OLD.SAV", c.flags);
            if (!refused.empty())
                GTEST_SKIP() << refused;
            verdict = dos_save_may_replace(c.dos, &answer);
            testing::internal::CaptureStderr();
            saved = dos_save_file(c.dos, "new", 3);
            said = testing::internal::GetCapturedStderr();
        }
        EXPECT_EQ(verdict, c.verdict);
        EXPECT_STREQ(answer.reason, c.reason);
        EXPECT_EQ(answer.of_folder, c.on_folder && c.verdict == DOS_SAVE_REFUSED);
        EXPECT_EQ(saved, 0);
        std::string want = std::string(c.dos) + c.said;
        size_t at = want.find('@');
        if (at != std::string::npos)
            want.replace(at, 1, folder);
        EXPECT_EQ(said, want);
        EXPECT_TRUE(test_left_alone(old));
        EXPECT_FALSE(dos_exists("MARKED\\NEW.SAV"));
        dos_find f;
        EXPECT_FALSE(dos_findfirst("MARKED\\*.tmp*", &f)) << "a temporary file was left";
        ASSERT_TRUE(test_remove_tree(folder));
    }
}

// What a rename would refuse is refused by the question beforehand, so that nothing that asks
// first chooses a name its save then fails on: in a shared folder (sticky, as made with mode
// 1777) another user's file that the player may write but owns neither it nor the folder, and
// any file in a folder he may not write. A new name in either stays new: the shared folder
// takes it, the read-only one says why. Run as an ordinary user, with files the superuser owns.
TEST_F(DosFiles, WhatTheRenameCannotReplaceIsRefusedBeforehand)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs files and folders owned by another user";
    static const struct {
        const char* dos;
        int verdict;
        const char* asked;   // the question's reason
        const char* failed;  // the save's
        const char* said;    // standard error of the save after the file's name, "" none
    } cases[] = {
        {"SHARED\\ROOTS.SAV", DOS_SAVE_REFUSED, "READ-ONLY FILE", "READ-ONLY FILE",
         ": not saved, READ-ONLY FILE (another user's file in a shared folder)\n"},
        {"SHARED\\MINE.SAV", DOS_SAVE_REPLACES, "", "", ""},
        {"SHARED\\NEW.SAV", DOS_SAVE_NEW, "", "", ""},
        {"HIS\\ROOTS.SAV", DOS_SAVE_REPLACES, "", "", ""},
        {"LOCKED\\ROOTS.SAV", DOS_SAVE_REFUSED, "READ-ONLY FOLDER", "READ-ONLY FOLDER",
         ": not saved, READ-ONLY FOLDER (" },
        {"LOCKED\\NEW.SAV", DOS_SAVE_NEW, "", "READ-ONLY FOLDER",
         ": not saved, READ-ONLY FOLDER (Permission denied)\n"},
    };
    ASSERT_EQ(chmod(base.c_str(), 0755), 0);
    for (const char* folder : {"SHARED", "HIS", "LOCKED"}) {
        const std::string path = game + "/" + folder;
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
        put("root/game/" + std::string(folder) + "/ROOTS.SAV", "the superuser's");
        ASSERT_EQ(chmod((path + "/ROOTS.SAV").c_str(), 0666), 0);
    }
    ASSERT_EQ(chmod((game + "/SHARED").c_str(), 01777), 0);
    ASSERT_EQ(chown((game + "/HIS").c_str(), TEST_NOBODY, TEST_NOBODY), 0);
    ASSERT_EQ(chmod((game + "/HIS").c_str(), 01777), 0);
    ASSERT_EQ(chmod((game + "/LOCKED").c_str(), 0555), 0);
    put("root/game/SHARED/MINE.SAV", "his own");
    ASSERT_EQ(chown((game + "/SHARED/MINE.SAV").c_str(), TEST_NOBODY, TEST_NOBODY), 0);
    const test_kept_file kept[] = {test_keep(game + "/SHARED/ROOTS.SAV"),
                                   test_keep(game + "/LOCKED/ROOTS.SAV")};
    std::string said;
    int code = test_as_nobody_said(base, &said, [] {
        for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
            const auto& c = cases[i];
            dos_save_answer answer;
            if (dos_save_may_replace(c.dos, &answer) != c.verdict || strcmp(answer.reason, c.asked) != 0 ||
                answer.of_folder != (strstr(c.asked, "FOLDER") != nullptr)) {
                fprintf(stderr, "row %zu asked: %d %s\n", i, answer.verdict, answer.reason);
                return (int)i + 10;
            }
            if (dos_save_file(c.dos, "x", 1) != !*c.failed || strcmp(dos_save_error(), c.failed) != 0) {
                fprintf(stderr, "row %zu saved: %s\n", i, dos_save_error());
                return (int)i + 20;
            }
        }
        return 0;
    });
    ASSERT_EQ(chmod((game + "/LOCKED").c_str(), 0755), 0);
    EXPECT_EQ(code, 0) << "10+row: asked otherwise, 20+row: saved otherwise, 3: no ordinary user\n"
                       << said;
    for (const auto& c : cases) {
        if (*c.said) {
            EXPECT_NE(said.find(c.dos + std::string(c.said)), std::string::npos) << c.dos << "\n" << said;
        }
    }
    for (const auto& k : kept)
        EXPECT_TRUE(test_left_alone(k));
    EXPECT_EQ(slurp("SHARED\\MINE.SAV"), "x");
    EXPECT_EQ(slurp("SHARED\\NEW.SAV"), "x");
    EXPECT_EQ(slurp("HIS\\ROOTS.SAV"), "x");
}

// A link planted where a temporary file might go, pointing out of the tree, is never written
// through nor installed as the saved file.
TEST_F(DosFiles, PlantedTemporaryLinkIsNeitherFollowedNorInstalled)
{
    const std::string folder = game + "/ASSTS/ZVDB/";
    ASSERT_EQ(symlink((base + "/outside/secret.txt").c_str(), (folder + "ZV_OPTS.CFG.tmp").c_str()), 0);
    ASSERT_EQ(symlink((base + "/outside/secret.txt").c_str(), (folder + "ZV_OPTS.CFG.tmp.1").c_str()), 0);
    put("root/game/ASSTS/ZVDB/ZV_OPTS.CFG.tmp2", "a file that is not ours");
    ASSERT_TRUE(dos_save_file("ASSTS\\ZVDB\\ZV_OPTS.CFG", "options", 7));
    FILE* f = fopen((base + "/outside/secret.txt").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char text[32] = {0};
    EXPECT_EQ(fread(text, 1, sizeof text - 1, f), 6u);
    EXPECT_EQ(fclose(f), 0);
    EXPECT_STREQ(text, "secret");
    struct stat st;
    ASSERT_EQ(lstat((folder + "ZV_OPTS.CFG").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the saved file is a file, not a link";
    EXPECT_EQ(slurp("ASSTS\\ZVDB\\ZV_OPTS.CFG"), "options");
    ASSERT_EQ(lstat((folder + "ZV_OPTS.CFG.tmp").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the planted link is left alone";
    EXPECT_EQ(slurp("ASSTS\\ZVDB\\ZV_OPTS.CFG.tmp2"), "a file that is not ours");
}

TEST_F(DosFiles, SaveThroughALinkOutOfTheTreeIsRefused)
{
    ASSERT_EQ(symlink((base + "/outside/secret.txt").c_str(), (game + "/ASSTS/ZVDB/ZV_OPTS.CFG").c_str()), 0);
    EXPECT_FALSE(dos_save_file("ASSTS\\ZVDB\\ZV_OPTS.CFG", "options", 7));
    EXPECT_STREQ(dos_save_error(), "BAD FILE NAME");
    FILE* f = fopen((base + "/outside/secret.txt").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char text[32] = {0};
    EXPECT_EQ(fread(text, 1, sizeof text - 1, f), 6u);
    EXPECT_EQ(fclose(f), 0);
    EXPECT_STREQ(text, "secret");
}

// A folder the program may not write to: the save fails with the reason and the old file
// stays. Run in a child as an ordinary user, since the superuser writes anywhere.
TEST_F(DosFiles, ReadOnlyFolderFailsWithItsReason)
{
    ASSERT_TRUE(dos_save_file("Pics\\slot.sav", "old", 3));
    ASSERT_EQ(chmod(base.c_str(), 0755), 0);
    ASSERT_EQ(chmod((game + "/Pics").c_str(), 0555), 0);
    int code = test_as_nobody([] {
        int ok = dos_save_file("Pics\\slot.sav", "new", 3);
        return ok ? 1 : strcmp(dos_save_error(), "READ-ONLY FOLDER") == 0 ? 0 : 2;
    });
    EXPECT_EQ(chmod((game + "/Pics").c_str(), 0755), 0);
    EXPECT_EQ(code, 0) << "1: saved anyway, 2: another reason, 3: no ordinary user, -1: no exit";
    EXPECT_EQ(slurp("Pics\\slot.sav"), "old");
}

// Links are listed as what they lead to, wherever that is; one that leads nowhere or round in a
// loop is no entry, and keeps none of the others from the listing.
TEST_F(DosFiles, ScansListLinksAsWhatTheyLeadTo)
{
    ASSERT_EQ(symlink((base + "/gone").c_str(), (game + "/dangling").c_str()), 0);
    ASSERT_EQ(symlink("round", (game + "/round").c_str()), 0);
    dos_find f;
    int links = 0, folders = 0;
    for (int more = dos_findfirst("*.*", &f); more; more = dos_findnext(&f)) {
        if (strcmp(f.name, "inside") == 0 || strcmp(f.name, "esc") == 0) {
            EXPECT_TRUE(f.is_directory);
            links++;
        }
        if (strcmp(f.name, "Pics") == 0) {
            EXPECT_TRUE(f.is_directory);
            folders++;
        }
        EXPECT_STRNE(f.name, "dangling");
        EXPECT_STRNE(f.name, "round");
    }
    EXPECT_STREQ(dos_find_error(), "");
    EXPECT_EQ(links, 2);
    EXPECT_EQ(folders, 1);
    ASSERT_TRUE(dos_findfirst("esc\\*.TXT", &f));
    EXPECT_STREQ(f.name, "secret.txt");
    dos_findclose(&f);
}

TEST_F(DosFiles, MkdirMakesOneFolderInsideTheTree)
{
    EXPECT_TRUE(dos_mkdir("NEW"));
    EXPECT_TRUE(dos_is_directory("new"));
    EXPECT_TRUE(dos_mkdir("new"));          // already there
    EXPECT_FALSE(dos_mkdir("A\\B"));        // parent missing
    EXPECT_FALSE(dos_mkdir("Data.TXT"));    // a file of that name
    EXPECT_FALSE(dos_mkdir("..\\..\\x"));   // outside the tree
    struct stat st;
    EXPECT_NE(stat((base + "/x").c_str(), &st), 0);
}

// Whatever stands in a data file's place that is no file (a named pipe, a socket, a
// terminal, a device, a folder) is refused at once by every open, and said on standard error
// naming the file and what it is. Tried in a child under an alarm, since an open that waits on
// a pipe would never return.
TEST_F(DosFiles, NonFilesAreRefusedWithoutWaitingAndNamedForWhatTheyAre)
{
    ASSERT_EQ(mkfifo((game + "/ASSTS/ZVDB/PIPE.PAL").c_str(), 0644), 0);
    ASSERT_NO_FATAL_FAILURE(socket_at(game + "/ASSTS/ZVDB/SOCK.PAL"));
    ASSERT_EQ(symlink("/dev/tty", (game + "/ASSTS/ZVDB/TTY.PAL").c_str()), 0);
    ASSERT_EQ(symlink("/dev/null", (game + "/ASSTS/ZVDB/NULL.PAL").c_str()), 0);
    static const struct {
        const char* name;
        const char* kind;
    } cases[] = {
        {"ASSTS\\ZVDB\\PIPE.PAL", "a named pipe, not a file"},
        {"ASSTS\\zvdb\\Pipe.pal", "a named pipe, not a file"},
        {"ASSTS\\ZVDB\\SOCK.PAL", "a socket, not a file"},
        {"ASSTS\\ZVDB\\TTY.PAL", "a terminal, not a file"},
        {"ASSTS\\ZVDB\\NULL.PAL", "a device, not a file"},
        {"Pics", "a folder, not a file"},
    };
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        alarm(5);
        for (const auto& c : cases)
            if (dos_fopen_limited(c.name, 1 << 20, nullptr) || dos_fopen_start(c.name, 16, nullptr) ||
                dos_fopen_seekable(c.name) || dos_can_open(c.name))
                _exit(1);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_FALSE(WIFSIGNALED(status)) << "an open waited";
    ASSERT_EQ(WEXITSTATUS(status), 0) << "something that is no file was opened as one";
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(dos_fopen_limited(c.name, 1 << 20, nullptr), nullptr) << c.name;
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, std::string(c.name) + ": not used, it is " + c.kind + "\n") << c.name;
        EXPECT_STREQ(dos_open_error(), c.kind) << c.name;
    }
    // The ordinary files beside them still open.
    EXPECT_EQ(slurp("ASSTS\\ZVDB\\WORLD.VDB"), "world");
}

// A file may report one size and hold another: one that says 0 and never ends (a link to the
// kernel's page map) is read no further than its kind may hold and refused at once, as too
// large, or, where it refuses a read of the length asked, as a system file. Of a kind read
// only at its start just that start is read, and of a kind with a largest size one byte more.
// A file whose read would wait is refused, never waited on.
TEST_F(DosFiles, FilesAreReadNoFurtherThanTheirKindWhateverSizeTheyReport)
{
    struct stat st;
    ASSERT_EQ(stat("/proc/self/pagemap", &st), 0);
    ASSERT_EQ(st.st_size, 0) << "the page map no longer reports size 0";
    static const struct {
        const char* name;
        long long max;
        const char* reason;
    } endless[] = {
        {"ENDLESS.VDB", (4 << 20) - 1, "more than 4194303 bytes, larger than any valid file of its kind"},
        {"PAGEMAP.VDB", 4 << 20, "a system file that refuses plain reads, not a plain file"},
    };
    for (const auto& c : endless) {
        ASSERT_EQ(symlink("/proc/self/pagemap", (game + "/ASSTS/ZVDB/" + c.name).c_str()), 0);
        const std::string dos = std::string("ASSTS\\ZVDB\\") + c.name;
        time_t start = time(nullptr);
        testing::internal::CaptureStderr();
        long size = -1;
        long long before = test_bytes_read();
        EXPECT_EQ(dos_fopen_limited(dos.c_str(), c.max, &size), nullptr);
        long long after = test_bytes_read();
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_LE(time(nullptr) - start, 2);
        EXPECT_LE(after - before, c.max + 1 + 1024) << "no more than one byte past the largest";
        EXPECT_EQ(size, -1);
        EXPECT_EQ(said, dos + ": not used, it is " + c.reason + "\n");
        EXPECT_STREQ(dos_open_error(), c.reason);
    }

    long size = -1;
    FILE* f = dos_fopen_start("ASSTS\\ZVDB\\ENDLESS.VDB", 16, &size);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(size, 16);
    ASSERT_EQ(fseek(f, 0, SEEK_END), 0);
    EXPECT_EQ(ftell(f), 16) << "the stream ends where the read stopped";
    EXPECT_EQ(fclose(f), 0);

    // A long plain file: of its start just the bytes asked for are read.
    const std::string longer = game + "/ASSTS/ZVDB/LONG.CFG";
    FILE* make = fopen(longer.c_str(), "wb");
    ASSERT_NE(make, nullptr);
    ASSERT_EQ(ftruncate(fileno(make), 1 << 20), 0);
    ASSERT_EQ(fclose(make), 0);
    for (long long bytes : {44LL, 200000LL}) {
        long long before = test_bytes_read();
        ASSERT_GE(before, 0);
        f = dos_fopen_start("ASSTS\\ZVDB\\LONG.CFG", bytes, &size);
        long long after = test_bytes_read();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(fclose(f), 0);
        EXPECT_EQ(size, bytes);
        // Reading the count itself adds a little.
        EXPECT_GE(after - before, bytes);
        EXPECT_LT(after - before, bytes + 1024) << bytes;
    }

    // A file that holds fewer bytes than it reports (the system's attribute files say a page
    // and hold a line): the stream holds what was there.
    const char* attribute = "/sys/devices/system/cpu/online";
    if (stat(attribute, &st) == 0 && st.st_size == 4096) {
        ASSERT_EQ(symlink(attribute, (game + "/ASSTS/ZVDB/SHORT.VDB").c_str()), 0);
        f = dos_fopen_limited("ASSTS\\ZVDB\\SHORT.VDB", 4096, &size);
        ASSERT_NE(f, nullptr);
        EXPECT_GT(size, 0);
        EXPECT_LT(size, 4096);
        char buf[4097] = {0};
        EXPECT_EQ(fread(buf, 1, sizeof buf, f), (size_t)size);
        EXPECT_EQ(buf[size - 1], '\n');
        EXPECT_EQ(fclose(f), 0);
    }

    // A read that would wait refuses the file, on the stream on the file itself too.
    dos_set_read_fault("ASSTS\\ZVDB\\WORLD.VDB", EAGAIN);
    testing::internal::CaptureStderr();
    EXPECT_EQ(dos_fopen_limited("ASSTS\\ZVDB\\WORLD.VDB", 5, nullptr), nullptr);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "ASSTS\\ZVDB\\WORLD.VDB: not used, it is a file that makes its reader wait, not a "
                    "plain file\n");
    dos_set_read_fault(nullptr, 0);
    put("root/game/ASSTS/ZVDB/BALL.ZMS", "mesh");
    dos_set_read_fault("ASSTS\\ZVDB\\BALL.ZMS", EAGAIN);
    f = dos_fopen_seekable("ASSTS\\ZVDB\\BALL.ZMS");
    ASSERT_NE(f, nullptr);
    char buf[8];
    testing::internal::CaptureStderr();
    EXPECT_EQ(fread(buf, 1, sizeof buf, f), 0u);
    said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ferror(f));
    EXPECT_EQ(fclose(f), 0);
    dos_set_read_fault(nullptr, 0);
    EXPECT_EQ(said, "ASSTS\\ZVDB\\BALL.ZMS: not used, it is a file that makes its reader wait, not a "
                    "plain file\n");
}

// A file larger than the largest of its kind is refused before a byte of it is read; a
// sparse 4 GB file costs no disk.
TEST_F(DosFiles, FilesLargerThanTheirKindAreRefusedUnread)
{
    const std::string path = game + "/ASSTS/ZVDB/HUGE.BIN";
    FILE* make = fopen(path.c_str(), "wb");
    ASSERT_NE(make, nullptr);
    ASSERT_EQ(ftruncate(fileno(make), 4LL << 30), 0);
    ASSERT_EQ(fclose(make), 0);
    long size = -1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dos_fopen_limited("ASSTS\\ZVDB\\HUGE.BIN", 1 << 20, &size), nullptr);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("ASSTS\\ZVDB\\HUGE.BIN"), std::string::npos) << said;
    EXPECT_NE(std::string(dos_open_error()).find("4294967296 bytes"), std::string::npos) << dos_open_error();
    EXPECT_EQ(size, -1);
    FILE* f = dos_fopen_limited("ASSTS\\ZVDB\\WORLD.VDB", 5, &size);
    ASSERT_NE(f, nullptr) << "a file of exactly the largest size is taken";
    EXPECT_EQ(fclose(f), 0);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(dos_fopen_limited("ASSTS\\ZVDB\\WORLD.VDB", 4, nullptr), nullptr);
    EXPECT_EQ(dos_fopen_limited("ASSTS\\ZVDB\\NONE.BIN", 4, nullptr), nullptr);
    EXPECT_STREQ(dos_open_error(), "not found");
}

// A read that fails is never a short file: the open fails and says the file is unreadable,
// and standard error names it with the system's reason. /proc/self/mem fails every read at
// its start with EIO; a read fault does the same to a plain file, as on a failing disk.
TEST_F(DosFiles, AReadThatFailsRefusesTheFileWithTheSystemsReason)
{
    ASSERT_EQ(symlink("/proc/self/mem", (game + "/ASSTS/ZVDB/MEM.VDB").c_str()), 0);
    put("root/game/ASSTS/ZVDB/DISK.VDB", "bytes on a failing disk");
    static const struct {
        const char* dos;
        int fault;   // the error every read of it gives, 0 for none
        int start;   // read through dos_fopen_start rather than dos_fopen_limited
    } cases[] = {
        {"ASSTS\\ZVDB\\MEM.VDB", 0, 0},
        {"ASSTS\\ZVDB\\DISK.VDB", EIO, 0},
        {"ASSTS\\ZVDB\\MEM.VDB", 0, 1},
        {"ASSTS\\ZVDB\\DISK.VDB", EIO, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dos) + (c.start ? " from its start" : " whole"));
        dos_set_read_fault(c.fault ? c.dos : nullptr, c.fault);
        long size = -1;
        testing::internal::CaptureStderr();
        FILE* f = c.start ? dos_fopen_start(c.dos, 64, &size) : dos_fopen_limited(c.dos, 64, &size);
        std::string said = testing::internal::GetCapturedStderr();
        dos_set_read_fault(nullptr, 0);
        EXPECT_EQ(f, nullptr);
        if (f) {
            EXPECT_EQ(fclose(f), 0);
        }
        EXPECT_EQ(size, -1);
        EXPECT_EQ(said, std::string(c.dos) + ": not read, " + strerror(EIO) + "\n");
        EXPECT_EQ(std::string(dos_open_error()), std::string("unreadable, ") + strerror(EIO));
    }
    EXPECT_EQ(slurp("ASSTS\\ZVDB\\DISK.VDB"), "bytes on a failing disk");
}

// Every open leaves its reason as a value beside its words, and whether it named the file on
// standard error itself: what is refused for what it is or holds, a read that fails and a way
// that cannot be followed are named by the file layer (once, not again when asked again at
// once); nothing there, and a file that does not open, are left to the caller. As the ordinary
// user nobody, for whom a file or folder at mode 000 does not open.
TEST_F(DosFiles, EveryOpenGivesItsReasonAsAValue)
{
    put("root/game/ASSTS/ZVDB/BIG.VDB", "123456");
    put("root/game/ASSTS/ZVDB/LOCKED.VDB", "locked");
    ASSERT_EQ(chmod((game + "/ASSTS/ZVDB/LOCKED.VDB").c_str(), 0), 0);
    ASSERT_EQ(symlink((base + "/gone").c_str(), (game + "/ASSTS/ZVDB/GONE.VDB").c_str()), 0);
    ASSERT_EQ(symlink("round", (game + "/round").c_str()), 0);
    ASSERT_EQ(mkdir((game + "/Closed").c_str(), 0755), 0);
    put("root/game/Closed/IN.VDB", "in");
    ASSERT_EQ(chmod((game + "/Closed").c_str(), 0), 0);
    ASSERT_EQ(chmod(base.c_str(), 0755), 0);
    static const struct {
        const char* dos;
        int fault;      // every read of it fails with this error
        int why;
        const char* words;
        int named;
    } cases[] = {
        {"ASSTS\\ZVDB\\WORLD.VDB", 0, DOS_OPEN_DONE, "", 0},
        {"ASSTS\\ZVDB\\NONE.VDB", 0, DOS_OPEN_NOT_FOUND, "not found", 0},
        {"Gone\\NONE.VDB", 0, DOS_OPEN_NOT_FOUND, "not found", 0},
        {"ASSTS\\ZVDB\\GONE.VDB", 0, DOS_OPEN_NOT_FOUND, "not found", 0},
        {"ASSTS\\ZVDB\\BIG.VDB", 0, DOS_OPEN_TOO_LARGE,
         "6 bytes, larger than any valid file of its kind (5)", 1},
        {"Pics\\a.raw", EIO, DOS_OPEN_UNREADABLE, "unreadable, Input/output error", 1},
        {"Pics", 0, DOS_OPEN_REFUSED, "a folder, not a file", 1},
        {"Pics", 0, DOS_OPEN_REFUSED, "a folder, not a file", 0},
        {"ASSTS\\ZVDB\\LOCKED.VDB", 0, DOS_OPEN_UNREADABLE, "unreadable, no read permission", 0},
        {"Closed\\IN.VDB", 0, DOS_OPEN_FOLDER_UNREADABLE, "not read, its folder cannot be entered or read", 1},
        {"round\\IN.VDB", 0, DOS_OPEN_TOO_MANY_LINKS, "not read, its way is a loop of links", 1},
    };
    std::string said;
    int code = test_as_nobody_said(base, &said, [] {
        for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
            const auto& c = cases[i];
            dos_set_read_fault(c.fault ? c.dos : nullptr, c.fault);
            FILE* f = dos_fopen_limited(c.dos, 5, nullptr);
            dos_set_read_fault(nullptr, 0);
            int opened = f != nullptr;
            if (f && fclose(f) != 0)
                return 99;
            if (opened != (c.why == DOS_OPEN_DONE) || dos_open_reason() != c.why ||
                strcmp(dos_open_error(), c.words) != 0 || dos_open_named() != c.named) {
                fprintf(stderr, "row %zu: %d \"%s\" named %d\n", i + 1, dos_open_reason(), dos_open_error(),
                        dos_open_named());
                return 10 + (int)i;
            }
        }
        return 0;
    });
    ASSERT_EQ(chmod((game + "/Closed").c_str(), 0755), 0);
    EXPECT_EQ(code, 0) << "3: no ordinary user, 10 + row: another reason, -1: no exit\n" << said;
}

// A listing that fails is never an empty folder: it keeps its reason, while an empty or a
// missing folder lists nothing with none. So does a folder that can be listed but not entered,
// whose entries cannot be looked at (where nothing matches, nothing is hidden), and one holding
// a link into a folder that cannot be entered. The folders without read or enter permission
// are tried as an ordinary user, the one without a descriptor left in a child of its own.
TEST_F(DosFiles, AListingThatFailsKeepsItsReason)
{
    dir("root/game/Empty");
    ASSERT_EQ(mkdir((game + "/Shut").c_str(), 0311), 0);
    put("root/game/Shut/INSIDE.RAW", "x");
    dir("root/game/Unentered");
    put("root/game/Unentered/INSIDE.RAW", "x");
    put("root/game/Unentered/OTHER.RAW", "y");
    ASSERT_EQ(chmod((game + "/Unentered").c_str(), 0644), 0);
    dir("root/game/Pointing");
    ASSERT_EQ(symlink("../Unentered/OTHER.RAW", (game + "/Pointing/OTHER.RAW").c_str()), 0);
    ASSERT_EQ(chmod(base.c_str(), 0755), 0);
    static const struct {
        const char* pattern;
        const char* why;
        int descriptors;   // 1 when no descriptor is left
    } cases[] = {
        {"Empty\\*.*", "", 0},
        {"Gone\\*.*", "", 0},
        {"Data.TXT\\*.*", "a file, not a folder", 0},
        {"Shut\\*.*", "no read permission", 0},
        {"Unentered\\*.*", "its entries cannot be looked at, no permission to enter it", 0},
        {"Unentered\\*.ZZZ", "", 0},
        {"Pointing\\*.*", "OTHER.RAW cannot be looked at (Permission denied)", 0},
        {"Pics\\*.*", nullptr, 1},   // the system's words for EMFILE
    };
    int row = 0;
    for (const auto& c : cases) {
        row++;
        int code = test_as_nobody([&c, row] {
            if (c.descriptors) {
                int next = dup(0);
                struct rlimit none = {(rlim_t)next, (rlim_t)next};
                if (next < 0 || close(next) != 0 || setrlimit(RLIMIT_NOFILE, &none) != 0)
                    return 100;
            }
            dos_find f;
            int found = dos_findfirst(c.pattern, &f);
            dos_findclose(&f);
            return found || strcmp(dos_find_error(), c.why ? c.why : strerror(EMFILE)) != 0 ? 10 + row : 0;
        });
        EXPECT_EQ(code, 0) << c.pattern << ": 3: no ordinary user, 100: no limit set, 10 + row: found or "
                                           "another reason";
    }
    // A folder on the way that cannot be entered hides what lies past it: its detail is kept.
    ASSERT_EQ(mkdir((game + "/Closed").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((game + "/Closed/Sub").c_str(), 0755), 0);
    int closed = test_as_nobody([] {
        dos_find f;
        int found = dos_findfirst("Closed\\Sub\\*.*", &f);
        dos_findclose(&f);
        return found || !strstr(dos_find_error(), "/Closed cannot be entered or read") ? 10 : 0;
    });
    EXPECT_EQ(closed, 0) << "3: no ordinary user, 10: found or another reason";
    ASSERT_EQ(chmod((game + "/Shut").c_str(), 0755), 0);
    ASSERT_EQ(chmod((game + "/Unentered").c_str(), 0755), 0);
    dos_find f;
    ASSERT_TRUE(dos_findfirst("Pics\\*.*", &f));
    EXPECT_STREQ(dos_find_error(), "");
    dos_findclose(&f);
}

// A save killed before its rename leaves its temporary file; the next save of that same file
// removes such leftovers, and only those: plain files of that save's own naming, not fresh.
// A file of another name is the player's, however much it looks like one of ours.
TEST_F(DosFiles, SaveRemovesOnlyItsOwnStaleTemporaries)
{
    const std::string folder = game + "/ASSTS/ZVDB/";
    static const struct {
        const char* name;
        int is_link;
        int old;
        int removed;
    } cases[] = {
        {"slot.sav.tmpAB12CD", 0, 1, 1},    {"slot.sav.tmpBACKUP", 0, 1, 1},
        {"slot.sav.tmpAB12CE", 0, 0, 0},    // another save may have it in flight
        {"OTHER.CFG.tmp0Z9Y8X", 0, 1, 0},   {"Taxes 2024.tmpBACKUP", 0, 1, 0},
        {"PLAYERS.VDB.tmpBACKUP", 0, 1, 0}, {"SLOT.SAV.tmpAB12CD", 0, 1, 0},
        {"xslot.sav.tmpAB12CD", 0, 1, 0},   {"sav.tmpAB12CD", 0, 1, 0},
        {"slot.sav.tmpab12cd", 0, 1, 0},    {"slot.sav.tmpAB12C", 0, 1, 0},
        {"slot.sav.tmpAB12CDE", 0, 1, 0},   {"slot.sav.tmp-B12CD", 0, 1, 0},
        {"slot.sav.tmpLINK01", 1, 1, 0},    {".tmpAB12CD", 0, 1, 0},
        {"slot.sav.keptAB12CD", 0, 1, 0},   // what an undo kept
    };
    for (const auto& c : cases) {
        std::string path = folder + c.name;
        if (c.is_link) {
            ASSERT_EQ(symlink("WORLD.VDB", path.c_str()), 0);
        } else {
            put(std::string("root/game/ASSTS/ZVDB/") + c.name, "left over");
        }
        if (c.old) {
            timespec times[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
            ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
        }
    }
    ASSERT_TRUE(dos_save_file("ASSTS\\ZVDB\\slot.sav", "saved", 5));
    for (const auto& c : cases) {
        struct stat st;
        EXPECT_EQ(lstat((folder + c.name).c_str(), &st) != 0, c.removed != 0) << c.name;
    }
    EXPECT_EQ(slurp("ASSTS\\ZVDB\\slot.sav"), "saved");
    EXPECT_EQ(slurp("ASSTS\\ZVDB\\WORLD.VDB"), "world");
}

// A replaced file keeps its permissions, always with the owner's read, so the game can load
// what it saved. One without the owner's write bit was made read-only on purpose: it is never
// replaced, by the superuser neither, stays as it was, and the refusal is named.
TEST_F(DosFiles, SaveKeepsTheFilesPermissionsAndNeverReplacesAReadOnlyFile)
{
    const std::string path = game + "/ASSTS/ZVDB/slot.sav";
    static const struct {
        mode_t mode;
        mode_t after;   // 0: refused
    } cases[] = {
        {0600, 0600}, {0640, 0640}, {0664, 0664}, {0200, 0600}, {0220, 0620},
        {0444, 0}, {0400, 0}, {0000, 0}, {0066, 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(dos_save_file("ASSTS\\ZVDB\\slot.sav", "first", 5));
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        testing::internal::CaptureStderr();
        int ok = dos_save_file("ASSTS\\ZVDB\\slot.sav", "second", 6);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, c.after ? "" : "ASSTS\\ZVDB\\slot.sav: not saved, READ-ONLY FILE\n")
            << std::oct << c.mode;
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        ASSERT_EQ(chmod(path.c_str(), 0600), 0);
        EXPECT_EQ(ok, c.after != 0) << std::oct << c.mode;
        EXPECT_EQ(st.st_mode & 07777, c.after ? c.after : c.mode) << std::oct << c.mode;
        EXPECT_EQ(slurp("ASSTS\\ZVDB\\slot.sav"), c.after ? "second" : "first") << std::oct << c.mode;
        EXPECT_STREQ(dos_save_error(), c.after ? "" : "READ-ONLY FILE") << std::oct << c.mode;
        ASSERT_EQ(unlink(path.c_str()), 0);
        dos_find f;
        EXPECT_FALSE(dos_findfirst("ASSTS\\ZVDB\\slot.sav.tmp*", &f)) << std::oct << c.mode;
        dos_findclose(&f);
    }
}

// A file this user may not write, in a folder he may: the rename could replace it, but the
// save refuses. Run in a child as an ordinary user that owns the folder, not the file.
TEST_F(DosFiles, AFileThisUserMayNotWriteIsNotReplaced)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs a file owned by another user";
    ASSERT_TRUE(dos_save_file("Pics\\slot.sav", "old", 3));
    ASSERT_EQ(chmod(base.c_str(), 0755), 0);
    ASSERT_EQ(chown((game + "/Pics").c_str(), TEST_NOBODY, TEST_NOBODY), 0);
    int code = test_as_nobody([] {
        int ok = dos_save_file("Pics\\slot.sav", "new", 3);
        return ok ? 1 : strcmp(dos_save_error(), "READ-ONLY FILE") == 0 ? 0 : 2;
    });
    EXPECT_EQ(code, 0) << "1: replaced anyway, 2: another reason, 3: no ordinary user, -1: no exit";
    EXPECT_EQ(slurp("Pics\\slot.sav"), "old");
}

// A replaced file keeps its owner and group besides its mode: the superuser's save leaves a
// player's private file his, and readable by him. An ordinary user's save over his own file
// whose group he does not belong to still works, the file staying his.
TEST_F(DosFiles, SaveKeepsTheFilesOwnerAndGroup)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs a file owned by another user";
    const uid_t player = TEST_NOBODY;
    const std::string path = game + "/ASSTS/ZVDB/ZV_OPTS.CFG";
    ASSERT_TRUE(dos_save_file("ASSTS\\ZVDB\\ZV_OPTS.CFG", "first", 5));
    ASSERT_EQ(chown(path.c_str(), player, player), 0);
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    ASSERT_TRUE(dos_save_file("ASSTS\\ZVDB\\ZV_OPTS.CFG", "second", 6));
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, player);
    EXPECT_EQ(st.st_gid, player);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(slurp("ASSTS\\ZVDB\\ZV_OPTS.CFG"), "second");

    // The player, in a child, reads it and saves over it once its group is one he is not in.
    ASSERT_EQ(chmod(base.c_str(), 0755), 0);
    ASSERT_EQ(chown((game + "/ASSTS/ZVDB").c_str(), player, player), 0);
    ASSERT_EQ(chown(path.c_str(), player, 0), 0);
    ASSERT_EQ(chmod(path.c_str(), 0660), 0);
    int code = test_as_nobody([] {
        FILE* f = dos_fopen_start("ASSTS\\ZVDB\\ZV_OPTS.CFG", 64, nullptr);
        if (!f)
            return 1;
        if (fclose(f) != 0)
            return 5;
        // The save goes on, and says what it could not keep.
        testing::internal::CaptureStderr();
        int saved = dos_save_file("ASSTS\\ZVDB\\ZV_OPTS.CFG", "third", 5);
        std::string said = testing::internal::GetCapturedStderr();
        if (!saved)
            return 2;
        return said == "ASSTS\\ZVDB\\ZV_OPTS.CFG: saved, but its group could not be kept\n" ? 0 : 4;
    });
    EXPECT_EQ(code, 0) << "1: unreadable, 2: not saved, 3: no ordinary user, -1: no exit, 4: not said";
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, player);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    EXPECT_EQ(slurp("ASSTS\\ZVDB\\ZV_OPTS.CFG"), "third");
}

// A link at the save name is refused wherever it leads, inside the tree too: the file it
// points at is not replaced and the link stays a link.
TEST_F(DosFiles, SaveToALinkInsideTheTreeIsRefused)
{
    static const char* const names[] = {"link.sav", "LINK.SAV", "ASSTS\\..\\link.sav"};
    ASSERT_EQ(symlink("Pics/a.raw", (game + "/link.sav").c_str()), 0);
    ASSERT_EQ(symlink((game + "/ASSTS/ZVDB/WORLD.VDB").c_str(), (game + "/Pics/world.lnk").c_str()), 0);
    for (const char* name : names) {
        EXPECT_FALSE(dos_save_file(name, "x", 1)) << name;
        EXPECT_STREQ(dos_save_error(), "BAD FILE NAME") << name;
    }
    EXPECT_FALSE(dos_save_file("Pics\\world.lnk", "x", 1));
    EXPECT_EQ(slurp("Pics\\a.raw"), "aa");
    EXPECT_EQ(slurp("ASSTS\\ZVDB\\WORLD.VDB"), "world");
    struct stat st;
    ASSERT_EQ(lstat((game + "/link.sav").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(lstat((game + "/Pics/world.lnk").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}
