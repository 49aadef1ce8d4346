#pragma once
// A fresh folder under the test home, removed when the test ends.
#include <filesystem>
#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Path of a file inside the folder, as text.
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // The folder as text, ending in the separator.
    std::string folder() const;
    // Writes bytes to a file inside the folder and returns its path.
    std::string write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

// The whole file as bytes ("" when missing).
std::string ReadAll(const std::string& path);
