// shell_step.h -- a test's set-up or tidy-up step done by the shell, and the return from a
// scratch folder to the source tree, the folder removed without a shell; a step that fails is
// named with its command, so a test never goes on in a folder it did not make.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dos/dosfile.h"
#include "tests/support/remove_tree.h"

// Success when cmd ran and exited with 0; otherwise a failure naming cmd and how it ended, for
// ASSERT_TRUE in a set-up and EXPECT_TRUE in a tear-down.
inline testing::AssertionResult test_shell(const std::string& cmd)
{
    int status = std::system(cmd.c_str());
    if (status == 0)
        return testing::AssertionSuccess();
    if (status > 0 && WIFEXITED(status))
        return testing::AssertionFailure() << cmd << " ended with exit code " << WEXITSTATUS(status);
    return testing::AssertionFailure() << cmd << " did not run to its end (status " << status << ")";
}

// Back in the source folder, the DOS tree again, with the scratch folder root removed. A
// tear-down's steps: each failure is named and the rest still done.
inline void test_leave_scratch(const std::string& root)
{
    EXPECT_EQ(chdir(ZV_SOURCE_DIR), 0) << "cannot return to " ZV_SOURCE_DIR;
    EXPECT_TRUE(dos_set_tree(ZV_SOURCE_DIR "/..")) << ZV_SOURCE_DIR "/..";
    if (!root.empty()) {
        EXPECT_TRUE(test_remove_tree(root));
    }
}
