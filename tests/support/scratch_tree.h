// scratch_tree.h -- a test's scratch folder made in the system's temporary folder and removed
// again without a shell, for the tests and the fuzz targets alike. The tests run as root, so the
// removal takes only a tree that lies inside the temporary folder, reached by no link at its
// top; a link inside is removed itself, never what it leads to; every entry that stays is named
// with its reason.
#pragma once
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// The system's temporary folder with every link in its path resolved, or "" with *why set. The
// temporary folder is the removal's fence, so one that resolves to the root of the disk (TMPDIR=/)
// is refused: inside it would be everything.
inline std::string test_tree_temp(std::string* why)
{
    std::error_code ec;
    std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    if (!ec)
        tmp = std::filesystem::canonical(tmp, ec);
    if (ec) {
        *why = "no temporary folder: " + ec.message();
        return "";
    }
    if (tmp == tmp.root_path()) {
        *why = "refused the temporary folder " + tmp.string() + ": it is the whole disk";
        return "";
    }
    return tmp.string();
}

// A fresh folder in the temporary folder, its name begun with tag; its path, with no link in it,
// in *made. 1 on success, else 0 with *why.
inline int test_tree_make(const char* tag, std::string* made, std::string* why)
{
    std::string tmp = test_tree_temp(why);
    if (tmp.empty())
        return 0;
    std::string name = tmp + "/" + tag + "XXXXXX";
    if (!mkdtemp(name.data())) {
        *why = name + ": " + strerror(errno);
        return 0;
    }
    *made = name;
    return 1;
}

// Removes what stands at path (a folder after everything in it), a link as itself. What could
// not be listed or removed is added to *left with the reason; a folder with something left in it
// is not tried itself, its contents already tell why it stays.
inline void test_tree_take(const std::filesystem::path& path, int keep, std::vector<std::string>* left)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::file_status st = fs::symlink_status(path, ec);
    if (ec) {
        left->push_back(path.string() + ": " + ec.message());
        return;
    }
    if (st.type() == fs::file_type::directory) {
        size_t before = left->size();
        std::vector<fs::path> names;
        fs::directory_iterator it(path, ec), end;
        for (; !ec && it != end; it.increment(ec))
            names.push_back(it->path());
        if (ec)
            left->push_back(path.string() + ": not listed, " + ec.message());
        for (const fs::path& name : names)
            test_tree_take(name, 0, left);
        if (keep || left->size() != before)
            return;
    } else if (keep) {
        left->push_back(path.string() + ": not a folder to empty");
        return;
    }
    if (!fs::remove(path, ec) && ec)
        left->push_back(path.string() + ": " + ec.message());
}

// Removes everything below root, and root itself unless keep_top. root must be a full path whose
// resolved form lies inside the temporary folder and is not that folder itself; a root that is
// a link is refused, since what it leads to is no scratch folder of the test's. A root that is
// not there is nothing to remove. 1 when nothing is left, else 0 with *why naming the refusal
// or every entry left and why.
inline int test_tree_remove(const std::string& root, int keep_top, std::string* why)
{
    namespace fs = std::filesystem;
    why->clear();
    if (root.empty() || root[0] != '/') {
        *why = "refused to remove '" + root + "': not a full path";
        return 0;
    }
    std::string tmp = test_tree_temp(why);
    if (tmp.empty())
        return 0;
    std::error_code ec;
    fs::file_status st = fs::symlink_status(root, ec);
    int absent = st.type() == fs::file_type::not_found;
    if (ec && !absent) {
        *why = root + ": " + ec.message();
        return 0;
    }
    if (st.type() == fs::file_type::symlink) {
        *why = "refused to remove '" + root + "': it is a link";
        return 0;
    }
    fs::path real = fs::weakly_canonical(root, ec);
    if (ec) {
        *why = root + ": " + ec.message();
        return 0;
    }
    std::string r = real.string();
    size_t n = tmp.size();
    if (r.size() <= n + 1 || r.compare(0, n, tmp, 0, n) != 0 || r[n] != '/') {
        *why = "refused to remove '" + root + "': " + r + " is not inside the temporary folder " + tmp;
        return 0;
    }
    if (absent)
        return 1;
    // The resolved path names the same entry with no link on the way.
    std::vector<std::string> left;
    test_tree_take(real, keep_top, &left);
    if (left.empty())
        return 1;
    *why = "left below " + root + ":";
    const size_t shown = 8;
    for (size_t i = 0; i < left.size() && i < shown; i++)
        *why += "\n  " + left[i];
    if (left.size() > shown)
        *why += "\n  and " + std::to_string(left.size() - shown) + " more";
    return 0;
}
