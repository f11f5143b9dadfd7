// remove_tree.h -- a test's scratch folder made in the system's temporary folder and removed
// without a shell, as test results: the removal refuses a root that is a link or lies outside
// the temporary folder, removes a link inside as itself and never what it leads to, and a
// failure names every entry left and why.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "tests/support/scratch_tree.h"

// A fresh folder in the temporary folder, its name begun with tag, its path with no link in it
// in *made; ASSERT_TRUE in a set-up.
inline testing::AssertionResult test_make_scratch(const char* tag, std::string* made)
{
    std::string why;
    if (!test_tree_make(tag, made, &why))
        return testing::AssertionFailure() << why;
    return testing::AssertionSuccess();
}

// Removes everything below root, and root itself unless keep_top; ASSERT_TRUE in a set-up,
// EXPECT_TRUE in a tear-down.
inline testing::AssertionResult test_remove_below(const std::string& root, int keep_top)
{
    std::string why;
    if (!test_tree_remove(root, keep_top, &why))
        return testing::AssertionFailure() << why;
    return testing::AssertionSuccess();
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
