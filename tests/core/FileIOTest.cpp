/*
 * Checks whole-file reading and replacing against real files, folders and symbolic links in a
 * temporary folder.
 */
#include "core/FileIO.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ReadFile, GivesTheBytesOfAFileAndNothingForAFolder) {
    TempDir dir;
    // The explicit length of 10 keeps the zero byte and what follows it, where a plain literal
    // would be cut short.
    const std::string bytes("one\r\ntwo\0\xff", 10);
    EXPECT_EQ(bytes, fileio::ReadFile(dir.write("a.deh", bytes)).value());
    EXPECT_EQ("", fileio::ReadFile(dir.write("empty.deh", "")).value());
    // No value means the read failed, which differs from the empty text of an empty file.
    EXPECT_FALSE(fileio::ReadFile(dir.file("missing.deh")));

    std::filesystem::create_directories(dir.file("folder.deh"));
    EXPECT_FALSE(fileio::ReadFile(dir.file("folder.deh")));
    EXPECT_FALSE(fileio::ReadFile(dir.folder()));
}

TEST(WriteFileAtomic, WritesThroughALinkAndKeepsTheLink) {
    TempDir dir;
    namespace fs = std::filesystem;
    const std::string real = dir.write("dotfiles/zembrak3.cfg", "old");
    // A relative target is resolved from the link's own folder, not the current one. The second
    // link points to this one, so the write must follow two steps.
    fs::create_symlink("dotfiles/zembrak3.cfg", dir.file("relative.cfg"));
    fs::create_symlink(dir.file("relative.cfg"), dir.file("chained.cfg"));

    ASSERT_TRUE(fileio::WriteFileAtomic(dir.file("relative.cfg"), "first"));
    EXPECT_TRUE(fs::is_symlink(dir.file("relative.cfg")));
    EXPECT_EQ("first", ReadAll(real));

    ASSERT_TRUE(fileio::WriteFileAtomic(dir.file("chained.cfg"), "second"));
    EXPECT_TRUE(fs::is_symlink(dir.file("chained.cfg")));
    EXPECT_TRUE(fs::is_symlink(dir.file("relative.cfg")));
    EXPECT_EQ("second", ReadAll(real));
}

} // namespace
