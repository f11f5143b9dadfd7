// The tests' scratch-tree removal: a root that is a link, that resolves to the temporary folder
// itself or to a place outside it is refused and nothing changes, and so is every root when the
// temporary folder is the whole disk; a link inside a tree goes without what it leads to; a tree
// that cannot be removed whole is a failure that names every entry left, whether the top is kept
// or not.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/as_nobody.h"
#include "tests/support/remove_tree.h"

namespace {

int stands(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The removal works inside a temporary folder of the test's own (TMPDIR), so a removal that goes
// wrong reaches no more than that folder; outside is a folder beside it in the real one.
struct RemoveTree : ::testing::Test {
    std::string tmp, outside, saved_tmpdir;
    int had_tmpdir = 0;

    void SetUp() override
    {
        ASSERT_TRUE(test_make_scratch("zv_rmtree_tmp", &tmp));
        ASSERT_TRUE(test_make_scratch("zv_rmtree_out", &outside));
        ASSERT_EQ(chmod(tmp.c_str(), 0755), 0);
        ASSERT_NO_FATAL_FAILURE(put(outside + "/keep.txt"));
        const char* was = getenv("TMPDIR");
        had_tmpdir = was != nullptr;
        saved_tmpdir = was ? was : "";
        ASSERT_EQ(setenv("TMPDIR", tmp.c_str(), 1), 0);
    }
    void TearDown() override
    {
        EXPECT_EQ(had_tmpdir ? setenv("TMPDIR", saved_tmpdir.c_str(), 1) : unsetenv("TMPDIR"), 0);
        for (const std::string& made : {tmp, outside}) {
            if (!made.empty()) {
                EXPECT_TRUE(test_remove_tree(made));
            }
        }
    }
    static void put(const std::string& path)
    {
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr) << path << ": " << strerror(errno);
        ASSERT_EQ(fclose(f), 0) << path;
    }
    static void dir(const std::string& path, mode_t mode = 0755)
    {
        ASSERT_EQ(mkdir(path.c_str(), mode), 0) << path << ": " << strerror(errno);
    }
};

TEST_F(RemoveTree, ARootThatIsALinkOrLiesOutsideTheTemporaryFolderIsRefusedAndNothingChanges)
{
    const std::string tree = tmp + "/tree";
    const struct {
        const char* what;
        std::string root;
        const char* said;
    } cases[] = {
        {"a link to a folder", tree + "/link", "it is a link"},
        {"the temporary folder by way of ..", tmp + "/tree/..", "is not inside the temporary folder"},
        {"the temporary folder by way of a missing name and ..", tmp + "/none/..",
         "is not inside the temporary folder"},
        {"the temporary folder itself", tmp, "is not inside the temporary folder"},
        {"a folder outside it", outside, "is not inside the temporary folder"},
        {"outside through a link on the way", tree + "/out/keep.txt", "is not inside the temporary folder"},
        {"a relative name", "tree", "not a full path"},
        {"no name", "", "not a full path"},
    };
    ASSERT_NO_FATAL_FAILURE(dir(tree));
    ASSERT_NO_FATAL_FAILURE(dir(tree + "/target"));
    ASSERT_NO_FATAL_FAILURE(put(tree + "/target/kept.txt"));
    ASSERT_EQ(symlink((tree + "/target").c_str(), (tree + "/link").c_str()), 0);
    ASSERT_EQ(symlink(outside.c_str(), (tree + "/out").c_str()), 0);
    const std::string everything[] = {tree + "/target/kept.txt", tree + "/link", tree + "/out",
                                      outside + "/keep.txt"};
    for (const auto& c : cases) {
        for (int keep_top = 0; keep_top < 2; keep_top++) {
            std::string why;
            EXPECT_EQ(test_tree_remove(c.root, keep_top, &why), 0) << c.what << ", keep_top " << keep_top;
            EXPECT_NE(why.find(c.said), std::string::npos) << c.what << ": " << why;
            for (const std::string& path : everything)
                ASSERT_TRUE(stands(path)) << c.what << ", keep_top " << keep_top << ": " << path << " went";
        }
    }
}

// The temporary folder is the fence, so one that is the root of the disk, however it is spelt,
// fences nothing and is refused: no root is accepted and no scratch folder made. A root that
// would be accepted is either the test's own folder outside or a name that is not there, so a
// broken fence shows as a removal that worked, never as a lost system file.
TEST_F(RemoveTree, ATemporaryFolderThatIsTheWholeDiskIsRefused)
{
    for (const char* top : {"/", "//", "/tmp/..", "/./"}) {
        ASSERT_EQ(setenv("TMPDIR", top, 1), 0);
        for (const std::string& root : {outside, outside + "/keep.txt", std::string("/usr/zv_never_there")}) {
            for (int keep_top = 0; keep_top < 2; keep_top++) {
                std::string why;
                EXPECT_EQ(test_tree_remove(root, keep_top, &why), 0) << "TMPDIR " << top << ": " << root;
                EXPECT_NE(why.find("it is the whole disk"), std::string::npos) << why;
            }
        }
        std::string made, why;
        EXPECT_EQ(test_tree_make("zv_rmtree_top", &made, &why), 0) << "TMPDIR " << top << " made " << made;
        EXPECT_NE(why.find("it is the whole disk"), std::string::npos) << why;
        EXPECT_TRUE(stands(outside + "/keep.txt"));
    }
    ASSERT_EQ(setenv("TMPDIR", tmp.c_str(), 1), 0);
}

// A link inside the tree goes as itself; a name that is not there is nothing to remove.
TEST_F(RemoveTree, ALinkInsideGoesWithoutWhatItLeadsTo)
{
    for (int keep_top = 0; keep_top < 2; keep_top++) {
        const std::string tree = tmp + "/tree";
        ASSERT_NO_FATAL_FAILURE(dir(tree));
        ASSERT_NO_FATAL_FAILURE(dir(tree + "/sub"));
        ASSERT_NO_FATAL_FAILURE(put(tree + "/sub/f"));
        ASSERT_EQ(symlink(outside.c_str(), (tree + "/sub/out").c_str()), 0);
        ASSERT_EQ(symlink((outside + "/keep.txt").c_str(), (tree + "/file_link").c_str()), 0);
        ASSERT_TRUE(test_remove_below(tree, keep_top)) << keep_top;
        EXPECT_EQ(stands(tree), keep_top);
        EXPECT_FALSE(stands(tree + "/sub"));
        EXPECT_FALSE(stands(tree + "/file_link"));
        EXPECT_TRUE(stands(outside + "/keep.txt"));
        if (keep_top) {
            ASSERT_EQ(rmdir(tree.c_str()), 0);
        }
    }
    EXPECT_TRUE(test_remove_tree(tmp + "/never_made"));
}

// A read-only folder keeps its file from an ordinary user and a shut one cannot be listed: the
// removal goes on with the rest, fails, and names both.
TEST_F(RemoveTree, ATreeThatCannotBeRemovedWholeFailsAndNamesWhatWasLeft)
{
    const std::string tree = tmp + "/tree";
    for (int keep_top = 0; keep_top < 2; keep_top++) {
        ASSERT_NO_FATAL_FAILURE(dir(tree));
        ASSERT_NO_FATAL_FAILURE(dir(tree + "/ro"));
        ASSERT_NO_FATAL_FAILURE(put(tree + "/ro/f"));
        ASSERT_NO_FATAL_FAILURE(dir(tree + "/shut"));
        ASSERT_NO_FATAL_FAILURE(put(tree + "/shut/s"));
        ASSERT_NO_FATAL_FAILURE(dir(tree + "/other"));
        ASSERT_NO_FATAL_FAILURE(put(tree + "/other/g"));
        if (geteuid() == 0) {
            for (const char* p : {"", "/ro", "/ro/f", "/shut", "/shut/s", "/other", "/other/g"})
                ASSERT_EQ(chown((tree + p).c_str(), TEST_NOBODY, TEST_NOBODY), 0) << p;
        }
        ASSERT_EQ(chmod((tree + "/ro").c_str(), 0555), 0);
        ASSERT_EQ(chmod((tree + "/shut").c_str(), 0), 0);
        int pipe_ends[2];
        ASSERT_EQ(pipe(pipe_ends), 0);
        int code = test_as_nobody([&] {
            std::string why;
            int removed = test_tree_remove(tree, keep_top, &why);
            int sent = write(pipe_ends[1], why.data(), why.size()) == (ssize_t)why.size();
            return removed ? 1 : sent ? 0 : 2;
        });
        ASSERT_EQ(close(pipe_ends[1]), 0);
        std::string why;
        char buf[4096];
        ssize_t n;
        while ((n = read(pipe_ends[0], buf, sizeof buf)) > 0)
            why.append(buf, (size_t)n);
        ASSERT_EQ(close(pipe_ends[0]), 0);
        ASSERT_NE(code, TEST_NO_ORDINARY_USER) << "cannot become nobody";
        EXPECT_EQ(code, 0) << "keep_top " << keep_top << ": 1 reported as removed";
        EXPECT_NE(why.find(tree + "/ro/f: Permission denied"), std::string::npos) << why;
        EXPECT_NE(why.find(tree + "/shut: not listed, Permission denied"), std::string::npos) << why;
        EXPECT_FALSE(stands(tree + "/other")) << "the rest is removed";
        EXPECT_TRUE(stands(tree + "/ro/f"));
        ASSERT_EQ(chmod((tree + "/ro").c_str(), 0755), 0);
        ASSERT_EQ(chmod((tree + "/shut").c_str(), 0755), 0);
        ASSERT_TRUE(test_remove_tree(tree));
    }
}

} // namespace
