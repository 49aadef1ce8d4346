#include "core/FileIO.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ReadFile, GivesTheBytesOfAFileAndNothingForAFolder) {
    TempDir dir;
    const std::string bytes("one\r\ntwo\0\xff", 10);
    EXPECT_EQ(bytes, fileio::ReadFile(dir.write("a.deh", bytes)).value());
    EXPECT_EQ("", fileio::ReadFile(dir.write("empty.deh", "")).value());
    EXPECT_FALSE(fileio::ReadFile(dir.file("missing.deh")));

    std::filesystem::create_directories(dir.file("folder.deh"));
    EXPECT_FALSE(fileio::ReadFile(dir.file("folder.deh")));
    EXPECT_FALSE(fileio::ReadFile(dir.folder()));
}

} // namespace
