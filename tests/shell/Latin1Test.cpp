#include "shell/Latin1.h"

#include <gtest/gtest.h>

TEST(Latin1, TextKeepsEveryByteAndPathsUseFileSystemNames) {
    std::string all;
    for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
    EXPECT_EQ(all, latin1::fromQt(latin1::toQt(all)));

    // A name the file dialog returns must come back as the bytes the file system holds.
    const QString name = QString::fromUtf8("/tmp/\xC3\x9C" "ber.deh");
    EXPECT_EQ("/tmp/\xC3\x9C" "ber.deh", latin1::pathFromQt(name));
    EXPECT_EQ(name, latin1::pathToQt("/tmp/\xC3\x9C" "ber.deh"));
}
