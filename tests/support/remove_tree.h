// remove_tree.h -- a scratch folder's tree removed without a shell: a link removed itself and
// never what it leads to, every failure named. The tests run as root, so a root that is empty,
// relative or the file system's own top is refused outright.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

// Removes everything below root, and root itself unless keep_top; ASSERT_TRUE in a set-up,
// EXPECT_TRUE in a tear-down. A failure names what was left and why.
inline testing::AssertionResult test_remove_below(const std::string& root, int keep_top)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path real = root.empty() || root[0] != '/' ? fs::path() : fs::canonical(root, ec);
    if (ec)
        return testing::AssertionFailure() << root << ": " << ec.message();
    if (real.empty() || real == real.root_path())
        return testing::AssertionFailure() << "refused to remove the tree at '" << root << "'";
    if (!keep_top) {
        fs::remove_all(root, ec);
    } else {
        for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
            fs::remove_all(it->path(), ec);
    }
    if (ec)
        return testing::AssertionFailure() << root << ": " << ec.message();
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
