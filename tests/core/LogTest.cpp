/*
 * Writes logs into a temporary folder, closes them and checks the resulting text line by line.
 * Lines splits the file and insists on CR LF ends, and ExpectHeader checks the five lines that
 * StartLog puts before the messages. Clock times are matched by pattern, as they differ from run
 * to run.
 */
#include "core/Version.h"
#include "core/clsLog.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

// Splits at CR LF; fails the test on a line end of any other kind.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) break;
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    // After the loop, start is just past the last line end, so it equals the size only if the text
    // finishes with CR LF.
    EXPECT_EQ(text.size(), start) << "text after the last CR LF";
    for (const auto& line : lines) EXPECT_EQ(std::string::npos, line.find_first_of("\r\n")) << line;
    return lines;
}

void ExpectHeader(const std::vector<std::string>& lines, size_t at) {
    // A failed ASSERT leaves just this helper, not the calling test, but it keeps the accesses
    // below within the list.
    ASSERT_GE(lines.size(), at + 5);
    EXPECT_EQ("", lines[at]);
    EXPECT_EQ(std::string(70, '-'), lines[at + 1]);
    EXPECT_TRUE(
        std::regex_match(lines[at + 2], std::regex(R"(Append log at \d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")))
        << lines[at + 2];
    const std::string version = "Zembrak3 version " + std::to_string(kVersionMajor) + "." +
                                std::to_string(kVersionMinor) + " build " + std::to_string(kVersionRevision);
    EXPECT_TRUE(
        std::regex_match(lines[at + 3], std::regex(R"(\[([01]\d|2[0-3]):[0-5]\d:[0-5]\d\]  )" + version)))
        << lines[at + 3];
    // The stamp takes 10 characters and two blanks follow, so 58 dashes bring this line to the 70
    // of the rule above.
    EXPECT_TRUE(std::regex_match(lines[at + 4], std::regex(R"(\[\d\d:\d\d:\d\d\]  -{58})"))) << lines[at + 4];
}

TEST(Log, StartWritesTheHeaderAndAddStampsEachLine) {
    TempDir dir;
    const std::string file = dir.file("zembrak3.log");
    clsLog log;
    ASSERT_TRUE(log.StartLog(file, false));
    log.Add("Loading forms...");
    log.Add("  Loaded 3 configuration files");
    log.CloseLog();

    const auto lines = Lines(ReadAll(file));
    // Five header lines plus the two added messages.
    ASSERT_EQ(7u, lines.size());
    ExpectHeader(lines, 0);
    EXPECT_TRUE(std::regex_match(lines[5], std::regex(R"(\[\d\d:\d\d:\d\d\]  Loading forms\.\.\.)")))
        << lines[5];
    // Skips the 12 characters of stamp and gap; the message's own two leading blanks must remain.
    EXPECT_EQ("  Loaded 3 configuration files", lines[6].substr(12));
}

TEST(Log, NewLogReplacesTheOldOneAndAppendKeepsIt) {
    TempDir dir;
    const std::string file = dir.write("zembrak3.log", "old content\r\n");

    clsLog log;
    // With true the old line stays in front, giving 1 + 5 lines, and the header starts at index 1.
    // With false, further below, the file starts over with just the header.
    ASSERT_TRUE(log.StartLog(file, true));
    log.CloseLog();
    auto lines = Lines(ReadAll(file));
    ASSERT_EQ(6u, lines.size());
    EXPECT_EQ("old content", lines[0]);
    ExpectHeader(lines, 1);

    ASSERT_TRUE(log.StartLog(file, false));
    log.CloseLog();
    lines = Lines(ReadAll(file));
    EXPECT_EQ(5u, lines.size());
    ExpectHeader(lines, 0);
}

TEST(Log, StartingAgainClosesTheFirstFile) {
    TempDir dir;
    clsLog log;
    ASSERT_TRUE(log.StartLog(dir.file("first.log"), false));
    log.Add("one");
    // No CloseLog comes before this call, so StartLog itself has to finish the first file. Each
    // file then holds its header and one message.
    ASSERT_TRUE(log.StartLog(dir.file("second.log"), false));
    log.Add("two");
    log.CloseLog();
    const auto first = Lines(ReadAll(dir.file("first.log")));
    const auto second = Lines(ReadAll(dir.file("second.log")));
    ASSERT_EQ(6u, first.size());
    EXPECT_EQ("one", first[5].substr(12));
    ASSERT_EQ(6u, second.size());
    EXPECT_EQ("two", second[5].substr(12));
}

TEST(Log, AddWhileClosedDoesNothing) {
    TempDir dir;
    clsLog log;
    log.Add("before any file");
    EXPECT_FALSE(log.isOpen());

    // A failed start must leave the log closed, so that the following Add has no effect, as before
    // the first start.
    EXPECT_FALSE(log.StartLog(dir.file("no such folder/zembrak3.log"), false));
    log.Add("into nowhere");
    EXPECT_FALSE(log.isOpen());

    const std::string file = dir.file("zembrak3.log");
    ASSERT_TRUE(log.StartLog(file, false));
    log.CloseLog();
    // The file still exists at this point, so its text can show that nothing was added after
    // closing.
    log.Add("after closing");
    EXPECT_EQ(std::string::npos, ReadAll(file).find("after closing"));
}

} // namespace
