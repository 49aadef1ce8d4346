/*
 * Gives a test its own folder under the system's temporary directory, deletes that folder when the
 * object is destroyed, and reads and writes whole files as raw bytes.
 */
#include "support/TempDir.h"

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "z3";
    // Parameterized tests have slashes in their names, which would otherwise split the folder name
    // into nested folders.
    for (char& c : name)
        if (c == '/' || c == '\\' || c == ' ') c = '_';
    // The random number keeps apart processes that run the same test; the counter keeps apart
    // several folders made within one process.
    path_ = fs::temp_directory_path() / ("z3-" + name + "-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    // The overloads that take an error code report failures there instead of throwing, which a
    // destructor must not do.
    std::error_code ec;
    // Restore write permission on anything a test made read-only, so removal works.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string TempDir::folder() const {
    std::string s = path_.string();
    if (s.empty() || s.back() != '/') s.push_back('/');
    return s;
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    const fs::path p = path_ / name;
    // Lets `name` hold subfolders, such as "config/a.cfg".
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p.string();
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
