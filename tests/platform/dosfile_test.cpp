// DOS-style names on the host: resolution, matching, scans, the tree fence and saves.
#include "platform/dos/dosfile.h"

#include <gtest/gtest.h>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

class DosFiles : public ::testing::Test {
protected:
    std::string base, root, game;
    char saved_cwd[PATH_MAX];

    void put(const std::string& rel, const char* text)
    {
        FILE* f = fopen((base + "/" + rel).c_str(), "wb");
        ASSERT_NE(f, nullptr) << rel;
        fputs(text, f);
        fclose(f);
    }
    void dir(const std::string& rel) { ASSERT_EQ(mkdir((base + "/" + rel).c_str(), 0755), 0) << rel; }

    void SetUp() override
    {
        ASSERT_NE(getcwd(saved_cwd, sizeof saved_cwd), nullptr);
        char tmpl[] = "/tmp/zv_dosfile_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        char real[PATH_MAX];
        ASSERT_NE(realpath(tmpl, real), nullptr);
        base = real;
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
        std::string cmd = "rm -rf '" + base + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }

    std::string slurp(const char* dos)
    {
        FILE* f = dos_fopen(dos, "rb");
        if (!f)
            return "<none>";
        char buf[256] = {0};
        size_t n = fread(buf, 1, sizeof buf - 1, f);
        fclose(f);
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
        {"esc\\secret.txt", nullptr},
        {"esc", nullptr},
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
        std::string want = *c.host ? root + "/" + c.host : root;
        EXPECT_EQ(std::string(host), want) << c.dos;
    }
}

TEST_F(DosFiles, DirectoriesAreNeverOpenedAsFiles)
{
    EXPECT_EQ(dos_fopen("pics", "rb"), nullptr);
    EXPECT_EQ(dos_fopen("ASSTS", "r"), nullptr);
    EXPECT_TRUE(dos_is_directory("pics"));
    EXPECT_FALSE(dos_exists("pics"));
    EXPECT_EQ(dos_file_size("pics"), -1);
    EXPECT_EQ(dos_file_size("pics\\b.raw"), 3);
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
        {"*", "ASSTS DATA.txt Data.TXT Pics assts inside"},   // the escaping link is left out
        {"data.*", "DATA.txt Data.TXT"},
        {"nope\\*", ""},
    };
    for (const auto& c : cases) {
        std::string got;
        dos_find f;
        for (int ok = dos_findfirst(c.pattern, &f); ok; ok = dos_findnext(&f))
            got += (got.empty() ? "" : " ") + std::string(f.name);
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
    EXPECT_FALSE(dos_save_file("esc\\secret.txt", "x", 1));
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
    int ok = dos_save_file("slot.sav", big, sizeof big);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(ok);
    EXPECT_EQ(slurp("slot.sav"), "old contents");
    dos_find f;
    EXPECT_FALSE(dos_findfirst("*.tmp", &f));
}

TEST_F(DosFiles, ScansMarkLinksInsideTheTree)
{
    dos_find f;
    int links = 0, folders = 0;
    for (int more = dos_findfirst("*.*", &f); more; more = dos_findnext(&f)) {
        if (strcmp(f.name, "inside") == 0) {
            EXPECT_TRUE(f.is_link);
            EXPECT_TRUE(f.is_directory);
            links++;
        }
        if (strcmp(f.name, "Pics") == 0) {
            EXPECT_FALSE(f.is_link);
            folders++;
        }
        EXPECT_STRNE(f.name, "esc");   // leads out of the tree: never listed
    }
    EXPECT_EQ(links, 1);
    EXPECT_EQ(folders, 1);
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
