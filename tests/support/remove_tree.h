// remove_tree.h -- a scratch folder's tree removed without a shell: deepest entries first, a
// link removed itself and never what it leads to, every removal checked. The tests run as
// root, so a root that is empty, relative or the file system's own top is refused outright.
#pragma once
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <string>
#include <unistd.h>

// The walk's callback takes no context of its own: whether the top folder stays, and the first
// entry that could not be removed with why.
inline int remove_tree_keep_top;
inline std::string remove_tree_failure;

inline int remove_tree_entry(const char* path, const struct stat*, int kind, struct FTW* at)
{
    if (at->level == 0 && remove_tree_keep_top)
        return 0;
    int gone;
    if (kind == FTW_DP || kind == FTW_DNR) {
        // A folder that could not be listed still goes when it is empty.
        gone = rmdir(path) == 0;
    } else if (kind == FTW_F || kind == FTW_SL || kind == FTW_SLN) {
        gone = unlink(path) == 0;
    } else {
        remove_tree_failure = std::string(path) + ": cannot be looked at";
        return 1;
    }
    if (!gone) {
        remove_tree_failure = std::string(path) + ": " + strerror(errno);
        return 1;
    }
    return 0;
}

// Removes everything below root, and root itself unless keep_top; ASSERT_TRUE in a set-up,
// EXPECT_TRUE in a tear-down. A failure names the first entry left and why.
inline testing::AssertionResult test_remove_below(const std::string& root, int keep_top)
{
    char real[PATH_MAX];
    if (root.empty() || root[0] != '/')
        return testing::AssertionFailure() << "refused to remove the tree at '" << root << "'";
    if (!realpath(root.c_str(), real))
        return testing::AssertionFailure() << root << ": " << strerror(errno);
    if (strcmp(real, "/") == 0)
        return testing::AssertionFailure() << "refused to remove the tree at '" << root << "'";
    remove_tree_keep_top = keep_top;
    remove_tree_failure.clear();
    // Depth first, links not followed, never onto another file system.
    int walked = nftw(root.c_str(), remove_tree_entry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
    if (walked == 0)
        return testing::AssertionSuccess();
    if (walked < 0 && remove_tree_failure.empty())
        return testing::AssertionFailure() << root << ": " << strerror(errno);
    return testing::AssertionFailure() << remove_tree_failure;
}

// The scratch folder root and everything in it.
inline testing::AssertionResult test_remove_tree(const std::string& root)
{
    return test_remove_below(root, 0);
}

// Everything in root, root itself kept.
inline testing::AssertionResult test_empty_tree(const std::string& root)
{
    return test_remove_below(root, 1);
}
